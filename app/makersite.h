#pragma once

#include <QString>

// Full address of a page of the maker's web site; path begins with "/wiki/". The site's address is
// the program setting "MakerSiteAddress".
QString makerWebPage(const QString &path);
