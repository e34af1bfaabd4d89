#pragma once

#include <QSize>
#include <QString>
#include <QUrl>

// The least time the web engine on this machine takes to show a page, whatever the program around
// it does: the page is set into a fresh view of the given size that first shows previousAddress (as
// the program's view did before), and timed from the text handed over until drawnScript answers
// true, asked as the test asks the program's view. The least of `tries` fresh views, in
// microseconds; -1 when the page was not drawn within timeoutMs in any of them.
qint64 pageLoadFloorUs(const QString &html, const QUrl &baseUrl, const QUrl &previousAddress, QSize size,
                       const QString &drawnScript, int tries = 3, int timeoutMs = 20000);
