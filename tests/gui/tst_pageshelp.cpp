#include "filedialoganswerer.h"
#include "guitest.h"
#include "helpsitestub.h"
#include "nodedialoganswerer.h"

#include "mwtestaccess.h"
#include "ui_mw.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <memory>

namespace {

const QString appDir = QStringLiteral(TUNELO_APP_DIR);

using GuiTest::evaluate;

void setMakerSite(const QString &address)
{
    QSettings(QStringLiteral("Brenvik Devices"), QStringLiteral("Tunelo"))
        .setValue(QStringLiteral("MakerSiteAddress"), address);
}

// The addresses of the links in a label's rich text.
QStringList linkAddresses(const QString &richText)
{
    QStringList addresses;
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (const QRegularExpressionMatch &m : href.globalMatch(richText))
        addresses << m.captured(1);
    return addresses;
}

QStringList linkAddresses(const QList<QLabel *> &labels)
{
    QStringList addresses;
    for (const QLabel *label : labels)
        addresses << linkAddresses(label->text());
    return addresses;
}

QUrl offlinePage(const QString &file)
{
    return QUrl::fromLocalFile(appDir + QStringLiteral("/help/") + file);
}

} // namespace

class PagesHelpLogTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GuiTest::ScratchSettings> settings;
    QString startFolder;

    // Developer mode skips the start-up notice; the guard is short so that tests run quickly.
    std::unique_ptr<MW> startWindow(int guardMs = 60000)
    {
        auto w = std::make_unique<MW>(nullptr, true);
        inside(w).helpLoadGuardMs = guardMs;
        w->show();
        return w;
    }

    static void selectPage(MW &w, int row) { inside(w).ui->pageSelector->setCurrentRow(row); }

    static QUrl shownAddress(MW &w) { return inside(w).ui->helpView->page()->url(); }

    static bool waitForLoad(MW &w)
    {
        // A load stopped by the page change may still report its end first: wait for a good one.
        QSignalSpy loaded(inside(w).ui->helpView, &QWebEngineView::loadFinished);
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (loaded.wait(int(qMax<qint64>(1, deadline.remainingTime()))) && loaded.last().at(0).toBool())
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        startFolder = QDir::currentPath();
        // The window finds its program files (flot, help) in the current folder when it holds "flot".
        QVERIFY(QDir::setCurrent(appDir));
    }
    void cleanupTestCase() { QDir::setCurrent(startFolder); }
    void init() { settings = std::make_unique<GuiTest::ScratchSettings>(); }

    void pageTable_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("applyShown");
        QTest::addColumn<QString>("onlinePath");
        QTest::newRow("Welcome") << 0 << false << "/wiki/Tunelo_user_guide";
        QTest::newRow("Connect") << 1 << false << "/wiki/Tunelo_user_guide/Connect";
        QTest::newRow("Goals") << 2 << true << "/wiki/Tunelo_user_guide/Goals";
        QTest::newRow("Machine") << 3 << true << "/wiki/Tunelo_user_guide/Machine";
        QTest::newRow("Tuning") << 4 << true << "/wiki/Tunelo_user_guide/Tuning";
        QTest::newRow("Fault limits") << 5 << true << "/wiki/Tunelo_user_guide/Fault_limits";
        QTest::newRow("Testing") << 6 << false << "/wiki/Tunelo_user_guide/Testing";
    }
    // The page follows the selector, the Apply controls show on the settings pages, the help view
    // loads the page's chapter, and the Connect page lists the interfaces afresh on entry.
    void pageTable()
    {
        QFETCH(int, row);
        QFETCH(bool, applyShown);
        QFETCH(QString, onlinePath);
        HelpSiteStub site;
        setMakerSite(site.address());
        auto w = startWindow();
        int listings = 0;
        inside(w).detectInterfaces = [&listings] {
            ++listings;
            return DetectedInterfaces{};
        };

        selectPage(*w, row);
        QCOMPARE(inside(w).ui->pages->currentIndex(), row);
        QCOMPARE(inside(w).ui->applyGroup->isVisible(), applyShown);
        QCOMPARE(listings, row == 1 ? 1 : 0);
        QVERIFY(inside(w).helpLoadTimer->isActive());
        QVERIFY(waitForLoad(*w));
        QCOMPARE(shownAddress(*w), QUrl(site.address() + onlinePath));
        QVERIFY(!inside(w).helpLoadTimer->isActive());
        QVERIFY(inside(w).ui->offlineHelpNotification->isHidden());
    }

    // A selection change that leaves no row selected changes nothing.
    void noSelectedRowKeepsThePage()
    {
        HelpSiteStub site;
        setMakerSite(site.address());
        auto w = startWindow();
        selectPage(*w, 3);
        QVERIFY(waitForLoad(*w));
        inside(w).ui->pageSelector->clearSelection();
        QCOMPARE(inside(w).ui->pages->currentIndex(), 3);
        QVERIFY(inside(w).ui->applyGroup->isVisible());
        QVERIFY(!inside(w).helpLoadTimer->isActive());
        QCOMPARE(inside(w).ui->helpView->url(), QUrl(site.address() + "/wiki/Tunelo_user_guide/Machine"));
    }

    // With a plot shown, page changes switch only the pages; "Switch to help browser" brings the help.
    void plotStaysUntilHelpIsAskedFor()
    {
        HelpSiteStub site;
        setMakerSite(site.address());
        auto w = startWindow();
        QVERIFY(waitForLoad(*w));
        int listings = 0;
        inside(w).detectInterfaces = [&listings] {
            ++listings;
            return DetectedInterfaces{};
        };
        inside(w).plotCapture({});
        QVERIFY(waitForLoad(*w));
        const QUrl plotPage = shownAddress(*w);

        selectPage(*w, 1);
        QCOMPARE(inside(w).ui->pages->currentIndex(), 1);
        QCOMPARE(listings, 0);
        QVERIFY(!inside(w).helpLoadTimer->isActive());
        QCOMPARE(shownAddress(*w), plotPage);

        // Clicked as a person clicks it: through the page, the action scheme and the link handler.
        evaluate(inside(w).ui->helpView->page(), "document.querySelector('a[href=\"bvext://showhelp\"]').click(); 0");
        QTRY_VERIFY(inside(w).helpShown);
        QTRY_COMPARE(inside(w).ui->helpView->url(), QUrl(site.address() + "/wiki/Tunelo_user_guide/Connect"));
        QCOMPARE(listings, 1);
    }

    // Four guarded loads that time out switch to the offline copy for good, with the notice.
    void fourTimeoutsGoOffline()
    {
        HelpSiteStub site;
        site.setAnswering(false);
        setMakerSite(site.address());
        auto w = startWindow(200);
        selectPage(*w, 1);
        QTRY_VERIFY_WITH_TIMEOUT(inside(w).offlineHelp, 10000);
        QCOMPARE(inside(w).helpLoadFailures, 4);
        QTRY_COMPARE(shownAddress(*w), offlinePage("Connect tab.htm"));
        QVERIFY(inside(w).ui->offlineHelpNotification->isVisible());
        QVERIFY(!inside(w).helpLoadTimer->isActive());

        // The site answering again changes nothing.
        site.setAnswering(true);
        selectPage(*w, 4);
        QVERIFY(waitForLoad(*w));
        QCOMPARE(shownAddress(*w), offlinePage("Tuning tab.htm"));
        QVERIFY(!inside(w).helpLoadTimer->isActive());
        QVERIFY(inside(w).ui->offlineHelpNotification->isVisible());
    }

    // With the setting "OfflineHelp" (the run command's) the very first page shows the offline copy,
    // without trying the site; without it the welcome page's online help is tried first.
    void offlineHelpFromTheStart()
    {
        HelpSiteStub site;
        setMakerSite(site.address());
        QSettings("Brenvik Devices", "Tunelo").setValue("OfflineHelp", true);
        auto w = startWindow();
        QVERIFY(inside(w).offlineHelp);
        QVERIFY(!inside(w).helpLoadTimer->isActive());
        QVERIFY(inside(w).ui->offlineHelpNotification->isVisible());
        QVERIFY(waitForLoad(*w));
        QCOMPARE(shownAddress(*w), offlinePage("Tunelo.htm"));
        QCOMPARE(evaluate(inside(w).ui->helpView->page(), "document.title").toString(), QString("Tunelo user guide"));
        selectPage(*w, 1);
        QVERIFY(waitForLoad(*w));
        QCOMPARE(shownAddress(*w), offlinePage("Connect tab.htm"));

        QSettings("Brenvik Devices", "Tunelo").remove("OfflineHelp");
        auto user = startWindow();
        QVERIFY(!inside(user).offlineHelp);
        QVERIFY(inside(user).helpLoadTimer->isActive());
        QVERIFY(waitForLoad(*user));
        QCOMPARE(shownAddress(*user), QUrl(site.address() + "/wiki/Tunelo_user_guide"));
    }

    // A success in between starts the count afresh.
    void successResetsTheCount()
    {
        HelpSiteStub site;
        site.setAnswering(false);
        setMakerSite(site.address());
        auto w = startWindow(300);
        selectPage(*w, 1); // the first load ran under the full guard
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).helpLoadFailures, 3, 10000);
        site.setAnswering(true);
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).helpLoadFailures, 0, 10000);
        QVERIFY(!inside(w).helpLoadTimer->isActive());

        site.setAnswering(false);
        selectPage(*w, 2);
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).helpLoadFailures, 3, 10000);
        QVERIFY(!inside(w).offlineHelp);
        site.setAnswering(true);
        QVERIFY(waitForLoad(*w));
        QCOMPARE(inside(w).helpLoadFailures, 0);
        QVERIFY(!inside(w).offlineHelp);
        QCOMPARE(shownAddress(*w), QUrl(site.address() + "/wiki/Tunelo_user_guide/Goals"));
    }

    // A load refused at once is retried once, unguarded: each page change counts one failure, and
    // the fourth goes offline.
    void refusedLoadCountsOncePerPageChange()
    {
        auto w = startWindow();
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).helpLoadFailures, 1, 10000);
        QTRY_VERIFY(!inside(w).helpLoadTimer->isActive());
        QTest::qWait(300); // the unguarded retry fails too, uncounted
        QCOMPARE(inside(w).helpLoadFailures, 1);
        QVERIFY(!inside(w).offlineHelp);

        for (int row : {2, 3}) {
            selectPage(*w, row);
            QTRY_COMPARE_WITH_TIMEOUT(inside(w).helpLoadFailures, row, 10000);
        }
        selectPage(*w, 6);
        QTRY_VERIFY_WITH_TIMEOUT(inside(w).offlineHelp, 10000);
        QTRY_COMPARE(shownAddress(*w), offlinePage("Testing tab.htm"));
        QVERIFY(inside(w).ui->offlineHelpNotification->isVisible());
    }

    // Every offline chapter opens with its style sheet, and its links lead to files that exist.
    void offlinePagesAreComplete()
    {
        auto w = startWindow();
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).helpLoadFailures, 1, 10000); // the first online load, refused
        QTest::qWait(300);
        inside(w).offlineHelp = true;
        for (int row : {1, 2, 3, 4, 5, 6, 0}) { // Welcome last: it is selected already
            selectPage(*w, row);
            QVERIFY2(waitForLoad(*w), qPrintable(inside(w).ui->helpView->url().toString()));
            QWebEnginePage *page = inside(w).ui->helpView->page();
            QCOMPARE(shownAddress(*w).scheme(), QString("file"));
            QVERIFY(evaluate(page, "document.styleSheets.length === 1 && document.styleSheets[0].cssRules.length > 0")
                        .toBool());
            const QStringList links =
                evaluate(page, "Array.from(document.querySelectorAll('a')).map(a => a.href)").toStringList();
            QVERIFY(!links.isEmpty());
            for (const QString &link : links)
                QVERIFY2(QFileInfo::exists(QUrl(link).toLocalFile()), qPrintable(link));
        }

        // The artefact: the window with the offline help of the Connect page.
        selectPage(*w, 1);
        QVERIFY(waitForLoad(*w));
        QTest::qWait(500);
        QVERIFY(GuiTest::saveArtefact(w.get(), "offline-help-connect.png"));
    }

    // A link inside a help page to another site goes to the link handler, which loads it.
    void otherLinksAreLoaded()
    {
        HelpSiteStub site;
        auto w = startWindow();
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).helpLoadFailures, 1, 10000); // the first online load, refused
        QTest::qWait(300);
        inside(w).offlineHelp = true;
        selectPage(*w, 1);
        QVERIFY(waitForLoad(*w));
        // A file link is followed by the view itself. The address changes as the load starts, before
        // the new page has a body to add a link to: wait for its end.
        QSignalSpy loaded(inside(w).ui->helpView, &QWebEngineView::loadFinished);
        evaluate(inside(w).ui->helpView->page(), "document.querySelector('a[href=\"Goals tab.htm\"]').click(); 0");
        QTRY_VERIFY(!loaded.isEmpty() && loaded.last().at(0).toBool());
        QCOMPARE(shownAddress(*w), offlinePage("Goals tab.htm"));

        const QString external = site.address() + "/elsewhere";
        evaluate(
            inside(w).ui->helpView->page(),
            QString("var a = document.createElement('a'); a.href = '%1'; document.body.appendChild(a); a.click(); 0")
                .arg(external));
        QTRY_COMPARE(shownAddress(*w), QUrl(external));
        QVERIFY(inside(w).helpShown);
    }

    // A page from the web never runs the window's actions, whatever its links' addresses hold: a web
    // link is loaded like any other, an action link does nothing. Clicked with the mouse.
    void webPageLinksRunNoActions_data()
    {
        QTest::addColumn<QString>("path"); // below the web site; empty: an action link
        QTest::addColumn<QString>("actionLink");
        QTest::newRow("log export keyword in a web address") << "/wiki/exportlog"
                                                             << "";
        QTest::newRow("plot export keyword in a web address") << "/exportpdf.htm"
                                                              << "";
        QTest::newRow("log export action link") << ""
                                                << "bvext://exportlog";
        QTest::newRow("plot export action link") << ""
                                                 << "bvext://exportpdf";
    }
    void webPageLinksRunNoActions()
    {
        QFETCH(QString, path);
        QFETCH(QString, actionLink);

        HelpSiteStub site;
        setMakerSite(site.address());
        auto w = startWindow();
        QVERIFY(waitForLoad(*w));
        const QUrl webPage = shownAddress(*w);
        QCOMPARE(webPage.host(), QString("127.0.0.1"));

        const QString link = path.isEmpty() ? actionLink : site.address() + path;
        evaluate(inside(w).ui->helpView->page(),
                 QString("var a = document.createElement('a'); a.id = 'tested'; a.href = '%1'; a.textContent = 'link';"
                         " document.body.appendChild(a); 0")
                     .arg(link));
        FileDialogAnswerer noDialog{QString()};
        QVERIFY(GuiTest::clickElement(inside(w).ui->helpView, "#tested"));
        if (path.isEmpty()) {
            QTest::qWait(500);
            QCOMPARE(shownAddress(*w), webPage);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(shownAddress(*w), QUrl(link), 10000);
        }
        QTest::qWait(200);
        QVERIFY(!noDialog.answered);
    }

    // The links of the window and of the node dialog to the maker's web site go where the help
    // goes: the site of the setting "MakerSiteAddress", also after a language change.
    void formLinksFollowTheMakerSite()
    {
        auto w = startWindow();
        const QString site = GuiTest::unreachableSite;
        // All of them on the site of the setting, the given page among them.
        const auto onSite = [&site](const QStringList &links, const QString &wikiPage) {
            return links.contains(site + wikiPage) && std::none_of(links.begin(), links.end(), [](const QString &link) {
                       return link.contains("brenvikdevices");
                   });
        };
        QStringList links = linkAddresses(w->findChildren<QLabel *>());
        QVERIFY2(onSite(links, "/wiki/Main_Page") && onSite(links, "/wiki/Stepping_motor_with_Pexa"),
                 qPrintable(links.join(' ')));

        QEvent languageChange(QEvent::LanguageChange);
        QCoreApplication::sendEvent(w.get(), &languageChange);
        links = linkAddresses(w->findChildren<QLabel *>());
        QVERIFY2(onSite(links, "/wiki/Extending_CAL_and_CVL_range"), qPrintable(links.join(' ')));

        QStringList dialogLinks;
        NodeDialogAnswerer answerer([&dialogLinks](QListWidget *nodes, QDialogButtonBox *buttons) {
            dialogLinks = linkAddresses(nodes->window()->findChildren<QLabel *>());
            NodeDialogAnswerer::cancel(nodes, buttons);
        });
        inside(w).availableBusNodesListReceived({});
        QVERIFY(answerer.seen);
        QVERIFY2(onSite(dialogLinks, "/wiki/Device_connection_troubleshooting"), qPrintable(dialogLinks.join(' ')));
    }

    // The Connect page's help names the buttons of the node dialog as the dialog shows them.
    void connectHelpNamesTheNodeDialogButtons()
    {
        auto w = startWindow();
        QStringList buttons;
        NodeDialogAnswerer answerer([&buttons](QListWidget *nodes, QDialogButtonBox *box) {
            for (const QAbstractButton *button : box->buttons())
                buttons << button->text().remove('&');
            NodeDialogAnswerer::cancel(nodes, box);
        });
        inside(w).availableBusNodesListReceived({});
        QVERIFY(buttons.contains("Open"));

        QFile help(appDir + "/help/Connect tab.htm");
        QVERIFY(help.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(help.readAll());
        int named = 0;
        for (const QRegularExpressionMatch &m : QRegularExpression("press (\\w+)").globalMatch(text)) {
            QVERIFY2(buttons.contains(m.captured(1)), qPrintable(m.captured(0)));
            ++named;
        }
        QVERIFY(named > 0);
    }

    // The log: its opening line, the worker's lines shown at once and scrolled to the end.
    void logShowsTheWorkersLines()
    {
        auto w = startWindow();
        QCOMPARE(inside(w).logHtml.count("<div"), 1);
        QVERIFY(QRegularExpression(
                    "^<div class=\"logdate\">Log opened at \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d</div>\n$")
                    .match(inside(w).logHtml)
                    .hasMatch());
        QVERIFY(!inside(w).ui->helpView->url().toString().contains("Tunelo log"));

        for (int i = 0; i < 80; ++i)
            emit inside(w).connection.logMessage(QString("<b>Step</b> %1").arg(i), "logline", true);
        emit inside(w).connection.logMessage("Tunelo %HTMLLOG done", "finish", true);
        QWebEnginePage *page = inside(w).ui->helpView->page();
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "document.querySelectorAll('.main div').length").toInt(), 82, 10000);
        QCOMPARE(evaluate(page, "document.title").toString(), QString("Tunelo log"));
        QCOMPARE(evaluate(page, "document.querySelector('.finish').textContent").toString(),
                 QString("Tunelo %HTMLLOG done"));
        QCOMPARE(evaluate(page, "document.querySelectorAll('.logline b').length").toInt(), 80);
        // The style sheet of the flot folder is found.
        QCOMPARE(evaluate(page, "getComputedStyle(document.querySelector('.error, .finish')).fontWeight").toString(),
                 QString("700"));
        QTRY_VERIFY_WITH_TIMEOUT(page->scrollPosition().y() > 0, 10000);
        QTRY_VERIFY(evaluate(page, "window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1")
                        .toBool());
        QVERIFY(inside(w).helpShown);

        // "View log" in the status bar shows it too.
        selectPage(*w, 2);
        QTRY_VERIFY(!shownAddress(*w).toString().contains("flot"));
        emit inside(w).viewLogLabel->linkActivated("viewlog");
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "document.querySelectorAll('.main div').length").toInt(), 82, 10000);
    }

    // The log, shown while a help page is still loading, replaces it for good: the guard of that help
    // load, running out while the log page loads, does not bring the help back over it.
    void logOutlastsTheHelpLoadItReplaces()
    {
        auto w = startWindow(); // its first help page has just begun to load, under its guard
        QVERIFY(inside(w).helpLoadTimer->isActive());
        inside(w).helpLoadTimer->start(0); // the guard runs out at the next pass of the event loop
        w->logMessage("Shown", "finish", true);
        QWebEnginePage *page = inside(w).ui->helpView->page();
        GuiTest::waitUntil([&] { return evaluate(page, "document.querySelectorAll('.finish').length").toInt() == 1; },
                           20000);
        QCOMPARE(evaluate(page, "document.querySelector('.finish').textContent").toString(), QString("Shown"));
        QCOMPARE(inside(w).helpLoadFailures, 0);
    }

    // Saving: the page link opens the dialog; ".html" in any case is written, other endings are not
    // but are offered next time, and a name without an ending gets ".html".
    void saveLog()
    {
        QTemporaryDir dir;
        auto w = startWindow();
        w->logMessage("<i>measured</i>", "task", true);
        QVERIFY(waitForLoad(*w));

        const QString upper = dir.filePath("run.HTML");
        {
            FileDialogAnswerer answerer(upper);
            evaluate(inside(w).ui->helpView->page(),
                     "document.querySelector('a[href=\"bvext://exportlog\"]').click(); 0");
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(upper), 10000);
            QCOMPARE(answerer.caption, QString("Save log to file"));
            QCOMPARE(answerer.filters, QStringList("HTML (*.html)"));
            QCOMPARE(answerer.startName, QString("Tunelo log.html"));
        }
        QFile saved(upper);
        QVERIFY(saved.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(saved.readAll());
        QCOMPARE(text, inside(w).eventLogPageText());
        QVERIFY(text.contains("<div class=\"task\"><i>measured</i></div>"));
        QVERIFY(text.contains("href=\"bvext://exportlog\"") && text.contains("href=\"../css/plotlayout.css\""));

        const QString plain = dir.filePath("run.txt");
        {
            FileDialogAnswerer answerer(plain);
            inside(w).saveLog_clicked();
            QVERIFY(answerer.answered);
        }
        QVERIFY(!QFile::exists(plain));
        {
            FileDialogAnswerer answerer{QString()};
            inside(w).saveLog_clicked();
            QCOMPARE(answerer.startName, QString("run.txt"));
        }

        // A name typed without an ending is saved with ".html", as the other save dialogs add theirs.
        {
            FileDialogAnswerer answerer(dir.filePath("run"));
            inside(w).saveLog_clicked();
            QVERIFY(answerer.answered);
        }
        QVERIFY(!QFile::exists(dir.filePath("run")));
        QFile completed(dir.filePath("run.html"));
        QVERIFY(completed.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(QString::fromUtf8(completed.readAll()), inside(w).eventLogPageText());
    }
};

TUNELO_GUI_TEST_MAIN(PagesHelpLogTest)

#include "tst_pageshelp.moc"
