#include "startoptions.h"

#include <QCoreApplication>
#include <QWebEngineUrlScheme>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

bool hasDeveloperModeSwitch(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("-developermode"), Qt::CaseSensitive);
}

void prepareWebEngine()
{
#ifdef Q_OS_UNIX
    // The web engine refuses to start its sandbox for root and would end the program.
    if ((getuid() == 0 || geteuid() == 0) && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qWarning("Tunelo runs as root: the web engine's sandbox is turned off.");
    }
#endif
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QWebEngineUrlScheme::registerScheme(QWebEngineUrlScheme("bvext"));
}
