#include "programstart.h"

#include "mw.h"
#include "startoptions.h"
#include "tracecategories.h"

#ifdef Q_OS_WIN
#include "qtwin.h"
#endif

#include <QApplication>

std::unique_ptr<MW> startMainWindow(const QStringList &arguments)
{
    const bool developerMode = hasDeveloperModeSwitch(arguments);
    // Before the window exists: its worker sets the bus library's trace level when it is created.
    if (developerMode)
        QLoggingCategory::setFilterRules(QLatin1String(kAllTracesRule));
    auto window = std::make_unique<MW>(nullptr, developerMode);

#ifdef Q_OS_WIN
    if (QtWin::isCompositionEnabled()) {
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
