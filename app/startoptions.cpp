/*
 * Reads the developer switch and readies Qt for web views.
 */
#include "startoptions.h"

#include <QCoreApplication>
#include <QWebEngineUrlScheme>

bool hasDeveloperModeSwitch(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("-developermode"), Qt::CaseSensitive);
}

// Must run before the application object is created; Qt needs both settings by then.
void prepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QWebEngineUrlScheme::registerScheme(QWebEngineUrlScheme("bvext"));
}
