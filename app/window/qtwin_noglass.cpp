// Outside Windows there is no window glass: nothing is ever done, and the colour is the palette's.
#include "qtwin.h"

#include <QApplication>
#include <QPalette>

bool QtWin::isCompositionEnabled()
{
    return false;
}

bool QtWin::enableBlurBehindWindow(QWidget *, bool)
{
    return false;
}

bool QtWin::extendFrameIntoClientArea(QWidget *, int, int, int, int)
{
    return false;
}

QColor QtWin::colorizatinColor()
{
    return QApplication::palette().color(QPalette::Window);
}
