#include "guitest.h"

#include "startoptions.h"

#include <QPixmap>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWidget>

namespace GuiTest {

void prepareApplication()
{
    prepareWebEngine();
}

QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning("script did not answer: %s", qPrintable(script));
    return result;
}

bool saveArtefact(QWidget* widget, const QString& fileName)
{
    return saveArtefact(widget->grab().toImage(), fileName);
}

int unusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

ScratchSettings::ScratchSettings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    // The window loads help from the maker's site: here a loopback port where nothing listens.
    QSettings(QStringLiteral("Brenvik Devices"), QStringLiteral("Tunelo"))
        .setValue(QStringLiteral("MakerSiteAddress"), unreachableSite);
    // A drive read asks the message server: the same unreachable loopback address.
    QSettings(QStringLiteral("Brenvik Devices"), QStringLiteral("Tunelo"))
        .setValue(QStringLiteral("MessageServerAddress"), unreachableSite);
}

}
