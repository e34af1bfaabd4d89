/*
 * Creates the main window, applies the platform's look before showing it, and hands ownership to
 * the caller.
 */
#include "programstart.h"

#include "mw.h"
#include "startoptions.h"

#ifdef Q_OS_WIN
#include "qtwin.h"
#endif

#include <QApplication>

std::unique_ptr<MW> startMainWindow(const QStringList& arguments)
{
    auto window = std::make_unique<MW>(nullptr, hasDeveloperModeSwitch(arguments));

#ifdef Q_OS_WIN
    if (QtWin::isCompositionEnabled()) {
        // Margins of -1 extend the frame over the whole client area.
        QtWin::extendFrameIntoClientArea(window.get(), -1, -1, -1, -1);
        window->setContentsMargins(0, 0, 0, 0);
        window->applyTransparentStyleSheet();
    }
#else
    QApplication::setStyle(QStringLiteral("Fusion"));
#endif

    window->show();
    return window;
}
