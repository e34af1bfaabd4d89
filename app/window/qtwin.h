// Window glass: the translucent frame of the desktop window manager. The Windows build talks to the
// window manager (win/qtwin_win.cpp); elsewhere there is no glass and every function says so.
#pragma once

#include <QColor>

class QWidget;

class QtWin
{
public:
    static bool isCompositionEnabled();
    // Margins of -1 extend the frame over the whole client area.
    static bool extendFrameIntoClientArea(QWidget *widget, int leftWidth, int rightWidth, int topHeight,
                                          int bottomHeight);
    static bool enableBlurBehindWindow(QWidget *widget, bool enable);
    // The window manager's colorization colour, or the application palette's window colour.
    static QColor colorizatinColor();
};
