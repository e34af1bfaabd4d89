// Window glass of the Windows build, over the window manager's entry points of dwmfunctions.
#include "qtwin.h"

#include "dwmfunctions.h"
#include "windownotifier.h"

#include <QApplication>
#include <QPalette>

namespace {

// Created on first use and never destroyed: it must outlive every registered widget's last update.
WindowNotifier *sharedWindowNotifier()
{
    static WindowNotifier *notifier = new WindowNotifier;
    return notifier;
}

HWND windowOf(QWidget *widget)
{
    return reinterpret_cast<HWND>(widget->winId());
}

} // namespace

WindowNotifier::WindowNotifier()
    : QWidget(nullptr, Qt::WindowFlags())
{
    winId(); // a native window receives the broadcasts without ever being shown
}

bool WindowNotifier::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    const MSG *msg = eventType == "windows_generic_MSG" ? static_cast<const MSG *>(message) : nullptr;
    if (msg && msg->message == WM_DWMCOMPOSITIONCHANGED)
        glassWidgets.applyComposition(QtWin::isCompositionEnabled());
    return QWidget::nativeEvent(eventType, message, result);
}

bool QtWin::isCompositionEnabled()
{
    return dwmIsCompositionEnabled();
}

bool QtWin::extendFrameIntoClientArea(QWidget *widget, int leftWidth, int rightWidth, int topHeight, int bottomHeight)
{
    if (!loadDwmFunctions())
        return false;
    const bool extended =
        dwmExtendFrameIntoClientArea(windowOf(widget), leftWidth, rightWidth, topHeight, bottomHeight);
    if (extended)
        sharedWindowNotifier()->addWidget(widget);
    widget->setAttribute(Qt::WA_TranslucentBackground, extended);
    return extended;
}

bool QtWin::enableBlurBehindWindow(QWidget *widget, bool enable)
{
    if (!loadDwmFunctions())
        return false;
    widget->setAttribute(Qt::WA_TranslucentBackground, enable);
    widget->setAttribute(Qt::WA_NoSystemBackground, enable);
    if (!dwmEnableBlurBehindWindow(windowOf(widget), enable))
        return false;
    sharedWindowNotifier()->addWidget(widget);
    return true;
}

QColor QtWin::colorizatinColor()
{
    QColor color = QApplication::palette().color(QPalette::Window);
    DWORD argb = 0;
    if (dwmColorizationColor(&argb))
        color = QColor(qRed(argb), qGreen(argb), qBlue(argb)); // alpha and opaque blend not used
    return color;
}
