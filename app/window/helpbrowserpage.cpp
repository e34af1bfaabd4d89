/*
 * Sorts the help view's navigations into those the engine follows and those handed to the window
 * as a signal, and registers a handler that refuses action links.
 */
#include "helpbrowserpage.h"

#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

namespace {

const QByteArray actionScheme = QByteArrayLiteral("bvext");

class ActionLinkSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

bool isLocal(const QUrl &url)
{
    return url.isLocalFile() || url.scheme() == QLatin1String("qrc");
}

} // namespace

HelpBrowserPage::HelpBrowserPage(QObject *parent)
    : QWebEnginePage(parent)
{
}

bool HelpBrowserPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const bool actionLink = url.scheme().toLatin1() == actionScheme;
    // An action link is caught whatever its navigation type or frame. Other addresses need a real
    // click in the main frame, so reloads, redirects and subframes load normally.
    if (actionLink || (type == NavigationTypeLinkClicked && isMainFrame && !isLocal(url))) {
        emit linkClicked(url);
        return false;
    }
    return true;
}

void installActionLinkScheme(QWebEngineProfile *profile)
{
    // The profile owns the handler, and the test keeps repeated calls from creating another.
    if (!profile->urlSchemeHandler(actionScheme))
        profile->installUrlSchemeHandler(actionScheme, new ActionLinkSchemeHandler(profile));
}
