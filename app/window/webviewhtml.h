#pragma once

#include <QString>
#include <QUrl>

class QWebEngineView;

// Shows an HTML text in a web view, relative links resolved against baseUrl. The web engine takes
// a text only as a data: address of at most 2 MB; a longer page goes through a temporary file that
// the view owns until the next long page replaces it.
void showHtml(QWebEngineView *view, const QString &html, const QUrl &baseUrl);
