#pragma once

#include <QString>

// Full address of a page of the maker's web site; path begins with "/wiki/". The site's address is
// the program setting "MakerSiteAddress".
QString makerWebPage(const QString &path);

// A rich text whose links to the maker's public web site (as the forms hold them) go to the site of
// the setting "MakerSiteAddress" instead, as the help does.
QString withMakerSiteLinks(const QString &richText);

// Whether help comes from the offline copy from the start, without trying the maker's site: the
// program setting "OfflineHelp" (false unless set; the run command sets it, its site being a
// loopback port where nothing listens).
bool offlineHelpFromStart();
