#include "guitest.h"

#include "startoptions.h"

#include <QDir>
#include <QPixmap>
#include <QSettings>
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
    const QDir folder(QStringLiteral(TUNELO_BUILD_DIR "/artefacts"));
    return folder.mkpath(QStringLiteral(".")) && widget->grab().save(folder.filePath(fileName));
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
