#pragma once

#include <QUrl>
#include <QWebEnginePage>

class QWebEngineProfile;

// The help view's page. Links to local files and resources are followed by the view itself; every
// other clicked link, and any navigation to a "bvext" action link, is handed to linkClicked and not
// followed.
class HelpBrowserPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit HelpBrowserPage(QObject *parent);

signals:
    void linkClicked(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};

// Gives the profile a handler of the "bvext" scheme (once): without one the engine drops action
// links that page scripts click. The handler itself serves nothing: action links never load.
void installActionLinkScheme(QWebEngineProfile *profile);
