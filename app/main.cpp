#include "mw.h"
#include "startoptions.h"

#ifdef Q_OS_WIN
#include "qtwin.h"
#endif

#include <QApplication>

int main(int argc, char** argv)
{
    prepareWebEngine();

    QApplication app(argc, argv);
    const bool developerMode = hasDeveloperModeSwitch(QApplication::arguments());

    MW window(nullptr, developerMode);

#ifdef Q_OS_WIN
    if (QtWin::isCompositionEnabled()) {
        QtWin::extendFrameIntoClientArea(&window, -1, -1, -1, -1);
        window.setContentsMargins(0, 0, 0, 0);
        window.applyTransparentStyleSheet();
    }
#else
    QApplication::setStyle(QStringLiteral("Fusion"));
#endif

    window.show();
    return app.exec();
}
