#include "mw.h"

#include "helpbrowserpage.h"
#include "helppages.h"
#include "makersite.h"
#include "tracecategories.h"
#include "webviewhtml.h"

#include "ui_mw.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

namespace {

// Chromium's code of a load that was stopped or refused by the page before it began.
constexpr int loadAbortedCode = -3;

QString translated(const HelpChapter::Text &text)
{
    return QCoreApplication::translate("MW", text.source, text.disambiguation);
}

} // namespace

// The help view's page with its link handling, the help load guard and the page selector. Runs
// before the first page is selected, so that the first help load already goes through it all.
void MW::setupHelpBrowser()
{
    auto *page = new HelpBrowserPage(ui->helpView);
    installActionLinkScheme(page->profile());
    ui->helpView->setPage(page);
    connect(page, &HelpBrowserPage::linkClicked, this, &MW::browserLinkClicked);
    // A stopped load and a refused link end as failed loads too; they are no failure of the help.
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            helpViewLoadFinished(true);
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.errorCode() != loadAbortedCode)
            helpViewLoadFinished(false);
    });

    connect(helpLoadTimer, &QTimer::timeout, this, &MW::helpLoadingTimeouted);
    connect(ui->pageSelector, &QListWidget::itemSelectionChanged, this, &MW::pageChanged);
}

void MW::pageChanged()
{
    showSelectedPage(true);
}

// The current page's help loaded again, after a failed or timed-out load or a language change. The
// page is not entered anew, so its entry action does not run again.
void MW::reloadHelp()
{
    showSelectedPage(false);
}

void MW::showSelectedPage(bool entering)
{
    qCDebug(lcWindow) << "PageChanged called";
    for (int i = 0; i < ui->pageSelector->count(); ++i) {
        if (!ui->pageSelector->item(i)->isSelected())
            continue;
        ui->pages->setCurrentIndex(i);
        const bool editsSettings = pageEditsSettings(i);
        ui->applyGroup->setVisible(editsSettings);
        if (editsSettings)
            updateApplyButtonState();

        if (!helpShown)
            continue;
        helpLoadTimer->stop();
        ui->helpView->stop();

        // Entry actions: the Connect page lists the interfaces afresh; the Testing page offers to apply
        // edits first, so that test motions run with the settings the user sees.
        if (entering && i == 1)
            populateConnectionPortList(false);
        else if (entering && i == 6)
            checkIfParamsChangedAndAskUser(AskApplyYesNo);

        const HelpChapter chapter = helpChapter(i);
        const QUrl address = offlineHelp ? QUrl::fromLocalFile(appPath + translated(chapter.offlineFile))
                                         : QUrl(makerWebPage(translated(chapter.onlinePath)));
        qCDebug(lcWindow) << "PageChanged URL" << address.toString();
        ui->helpView->load(address);
        qCDebug(lcWindow) << "   start loading";

        if (offlineHelp) {
            ui->offlineHelpNotification->show();
        } else {
            qCDebug(lcWindow) << "   try online";
            helpLoadTimer->start(helpLoadGuardMs);
            ui->offlineHelpNotification->hide();
        }
    }
}

// The window's own pages (the capture plot, the event log) take the help view's place. The help
// page they replace is no longer awaited, so its guard stops: left running, its time-out, or the
// late report of that load's failure, would stop the new page while it loads.
void MW::showProgramPage(const QString &html, const QUrl &baseUrl)
{
    helpLoadTimer->stop();
    showHtml(ui->helpView, html, baseUrl);
}

void MW::helpLoadingTimeouted()
{
    qCDebug(lcWindow) << "   LOAD TIMEOUTED";
    if (++helpLoadFailures > 3)
        offlineHelp = true;
    ui->helpView->stop();
    reloadHelp();
}

void MW::helpViewLoadFinished(bool ok)
{
    qCDebug(lcWindow) << "   help load finished, success=" << ok;
    if (ok) {
        if (!offlineHelp)
            helpLoadFailures = 0;
        helpLoadTimer->stop();
        return;
    }
    if (offlineHelp || !helpLoadTimer->isActive()) {
        helpLoadTimer->stop();
        return;
    }
    // Retried at once, without a guard: a load that fails straight away counts once.
    helpLoadingTimeouted();
    helpLoadTimer->stop();
}

void MW::browserLinkClicked(QUrl url)
{
    qCDebug(lcWindow) << url.toString();
    // The page the link was clicked on is still the one shown.
    switch (helpLinkAction(url.toString(), isProgramPage(ui->helpView->page()->url()))) {
    case HelpLinkAction::ExportPlot:
        saveTestResults_clicked();
        break;
    case HelpLinkAction::ExportLog:
        saveLog_clicked();
        break;
    case HelpLinkAction::ReloadPlots:
        rebuildPlotPage();
        break;
    case HelpLinkAction::ShowHelp:
        helpShown = true;
        pageChanged();
        break;
    case HelpLinkAction::Follow:
        ui->helpView->load(url);
        break;
    case HelpLinkAction::Ignore:
        break;
    }
}

// Where the plot and log pages find the scripts and style sheet of the "flot" folder.
QUrl MW::helpPageBase() const
{
    return QUrl::fromLocalFile(appPath + QStringLiteral("/flot/examples/"));
}

void MW::applyHelpZoom()
{
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    qCDebug(lcWindow) << "screen DPI" << dpi;
    ui->helpView->setZoomFactor(helpZoomFactor(dpi));
}
