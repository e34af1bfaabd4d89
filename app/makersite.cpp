/*
 * Answers questions about the maker's site and offline help from the stored settings, opened anew
 * at each call, with a default for a setting that is absent.
 */
#include "makersite.h"

#include <QSettings>

QString makerWebPage(const QString &path)
{
    const QSettings settings(QStringLiteral("Brenvik Devices"), QStringLiteral("Tunelo"));
    const QString site =
        settings.value(QStringLiteral("MakerSiteAddress"), QStringLiteral("https://www.brenvikdevices.com"))
            .toString();
    return site + path;
}

bool offlineHelpFromStart()
{
    const QSettings settings(QStringLiteral("Brenvik Devices"), QStringLiteral("Tunelo"));
    return settings.value(QStringLiteral("OfflineHelp"), false).toBool();
}
