/*
 * Each try makes two waits on a new view: the first, untimed, for the previous address to finish
 * loading, the second, timed, for the script to find the page drawn. A try that runs out of time
 * in either is dropped.
 */
#include "pagefloor.h"

#include "eventloopwait.h"
#include "trafficlog.h"
#include "webviewhtml.h"

#include <QWebEngineView>

#include <algorithm>

qint64 pageLoadFloorUs(const QString &html, const QUrl &baseUrl, const QUrl &previousAddress, QSize size,
                       const QString &drawnScript, int tries, int timeoutMs)
{
    qint64 least = -1;
    for (int i = 0; i < tries; ++i) {
        QWebEngineView view;
        view.resize(size);
        view.show();
        bool previousShown = false;
        QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&] { previousShown = true; });
        view.load(previousAddress);
        if (!waitUntil([&] { return previousShown; }, timeoutMs))
            continue;
        const qint64 start = steadyNowUs();
        showHtml(&view, html, baseUrl);
        if (!waitForScript(view.page(), drawnScript, timeoutMs))
            continue;
        const qint64 took = steadyNowUs() - start;
        // The first result replaces -1, which std::min would keep.
        least = least < 0 ? took : std::min(least, took);
    }
    return least;
}
