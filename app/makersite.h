#pragma once

#include <QString>

// Full address of a page of the maker's web site; path begins with "/wiki/". The site's address is
// the program setting "MakerSiteAddress".
QString makerWebPage(const QString &path);

// Whether help comes from the offline copy from the start, without trying the maker's site: the
// program setting "OfflineHelp" (false unless set; the run command sets it, its site being a
// loopback port where nothing listens).
bool offlineHelpFromStart();
