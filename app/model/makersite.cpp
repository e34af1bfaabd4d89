/*
 * Builds addresses on the maker's web site and reads the offline help flag, both from program
 * settings looked up anew on each call.
 */
#include "makersite.h"

#include <QSettings>

namespace {

const QString publicSite = QStringLiteral("https://www.brenvikdevices.com");

QString makerSite()
{
    const QSettings settings(QStringLiteral("Brenvik Devices"), QStringLiteral("Tunelo"));
    return settings.value(QStringLiteral("MakerSiteAddress"), publicSite).toString();
}

} // namespace

QString makerWebPage(const QString &path)
{
    return makerSite() + path;
}

QString withMakerSiteLinks(const QString &richText)
{
    const QString link = QStringLiteral("href=\"");
    // Matching from the opening quote to the slash after the host leaves visible text and longer
    // host names alone.
    return QString(richText).replace(link + publicSite + QLatin1Char('/'), link + makerSite() + QLatin1Char('/'));
}

bool offlineHelpFromStart()
{
    const QSettings settings(QStringLiteral("Brenvik Devices"), QStringLiteral("Tunelo"));
    return settings.value(QStringLiteral("OfflineHelp"), false).toBool();
}
