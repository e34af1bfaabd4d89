/*
 * Checks the rules behind the help and log pages: what a clicked link does, which pages count as
 * the program's own, which chapter an index opens, how the screen resolution sets the zoom, and
 * how log lines become a page and a file. No window is needed, since the tests call free functions
 * and compare what they return. The link rules take the page's standing as a flag, and the page
 * rules decide that standing from a URL. Only the test that writes a log file touches the disk, in
 * a temporary folder.
 */
#include "coretest.h"
#include "eventlog.h"
#include "helppages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestHelpAndLog : public QObject
{
    Q_OBJECT

private slots:
    void linkActions_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("onProgramPage");
        QTest::addColumn<int>("action");
        // The action is stored as an int because a row's values must have the types its columns
        // were declared with.
        const auto row = [](const char *name, const char *address, bool own, HelpLinkAction action) {
            QTest::newRow(name) << QString::fromLatin1(address) << own << int(action);
        };
        row("plot export", "bvext://exportpdf", true, HelpLinkAction::ExportPlot);
        row("log export", "bvext://exportlog", true, HelpLinkAction::ExportLog);
        row("restore zoom", "bvext://reloadplots", true, HelpLinkAction::ReloadPlots);
        row("show help", "bvext://showhelp", true, HelpLinkAction::ShowHelp);
        // Found anywhere in the address, tested in a fixed order, case-sensitive.
        row("keyword in a web address", "http://127.0.0.1/wiki/showhelp_page", true, HelpLinkAction::ShowHelp);
        // exportpdf comes last in this address and still wins: the order of the tests decides, not
        // the position in the text.
        row("first keyword wins", "bvext://showhelp/exportlog/exportpdf", true, HelpLinkAction::ExportPlot);
        row("log before zoom", "bvext://reloadplots?exportlog", true, HelpLinkAction::ExportLog);
        // No keyword fits, and on a program page such an address is followed like an ordinary
        // link.
        row("other case", "bvext://ShowHelp", true, HelpLinkAction::Follow);
        row("web link", "http://127.0.0.1/wiki/Tunelo_user_guide", true, HelpLinkAction::Follow);
        // A page from the web runs no action: its web links are followed, its action links ignored.
        row("web page: keyword in a web address", "http://127.0.0.1/wiki/exportlog", false, HelpLinkAction::Follow);
        row("web page: action link", "bvext://exportlog", false, HelpLinkAction::Ignore);
        // The scheme is recognised in capitals too, unlike the keywords, so this link is ignored
        // and not followed.
        row("web page: action link in capitals", "BVEXT://showhelp", false, HelpLinkAction::Ignore);
        row("web page: web link", "http://127.0.0.1/wiki/Tunelo_user_guide", false, HelpLinkAction::Follow);
    }
    void linkActions()
    {
        QFETCH(QString, address);
        QFETCH(bool, onProgramPage);
        QFETCH(int, action);
        QCOMPARE(int(helpLinkAction(address, onProgramPage)), action);
    }

    // The program's own pages: those it sets as text and local files. Pages from the web are not.
    void programPages_data()
    {
        QTest::addColumn<QUrl>("page");
        QTest::addColumn<bool>("own");
        QTest::newRow("offline help") << QUrl::fromLocalFile("/opt/tunelo/help/Connect tab.htm") << true;
        // A folder's address counts as well as a file's.
        QTest::newRow("plot page base") << QUrl::fromLocalFile("/opt/tunelo/flot/css/") << true;
        QTest::newRow("page set as text") << QUrl("data:text/html;charset=UTF-8,%3Cp%3E") << true;
        QTest::newRow("online help") << QUrl("https://www.example.com/wiki/Tunelo_user_guide") << false;
        // Being served from this machine does not make a page the program's own; http pages count
        // as web pages whatever their host.
        QTest::newRow("loopback web page") << QUrl("http://127.0.0.1:8080/wiki/exportlog") << false;
        QTest::newRow("nothing shown yet") << QUrl("about:blank") << false;
    }
    void programPages()
    {
        QFETCH(QUrl, page);
        QFETCH(bool, own);
        QCOMPARE(isProgramPage(page), own);
    }

    void chaptersOutsideTheTableAreTheWelcomePage()
    {
        QCOMPARE(helpChapter(1).offlineFile.source, "/help/Connect tab.htm");
        QCOMPARE(helpChapter(5).onlinePath.source, "/wiki/Tunelo_user_guide/Fault_limits");
        // An index outside the table is no error: negative, zero and too large ones give the same
        // usable chapter.
        for (int index : {-1, 0, 7, 100}) {
            QCOMPARE(helpChapter(index).offlineFile.source, "/help/Tunelo.htm");
            QCOMPARE(helpChapter(index).onlinePath.source, "/wiki/Tunelo_user_guide");
        }
    }

    void zoom_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("factor");
        QTest::newRow("96") << 96.0 << 1.0;
        // 104 / 96 is about 1.08, close enough to 1 that the page is not scaled. At 72 the factor
        // is 0.75, well outside that band.
        QTest::newRow("within ten percent") << 104.0 << 1.0;
        QTest::newRow("double") << 192.0 << 2.0;
        QTest::newRow("low") << 72.0 << 0.75;
        // 960 / 96 would be 10, which is held at 5.
        QTest::newRow("beyond the engine's range") << 960.0 << 5.0;
    }
    void zoom()
    {
        QFETCH(double, dpi);
        QFETCH(double, factor);
        QCOMPARE(helpZoomFactor(dpi), factor);
    }

    void logPageKeepsTheLinesAsLogged()
    {
        // The second line carries markup and the page's own placeholder, and both have to come
        // through unchanged.
        const QString lines = eventLogLine("Log opened at 05.03.2024 14:07:09", "logdate")
                              + eventLogLine("<b>Tunelo</b> %HTMLLOG", "task");
        QCOMPARE(lines, "<div class=\"logdate\">Log opened at 05.03.2024 14:07:09</div>\n"
                        "<div class=\"task\"><b>Tunelo</b> %HTMLLOG</div>\n");
        // Branding touches the template alone: the title and heading say Brand, while the logged
        // line keeps Tunelo. The %HTMLLOG inside that line is not filled in again.
        const QString page =
            eventLogPage("<title>Tunelo log</title><h1>Tunelo log</h1><div>%HTMLLOG</div>", "Brand", lines);
        QCOMPARE(page, "<title>Brand log</title><h1>Brand log</h1><div>" + lines + "</div>");
    }

    void logFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("written");
        QTest::newRow("html") << "/tmp/run.html" << true;
        QTest::newRow("capitals") << "/tmp/run.HTML" << true;
        QTest::newRow("text") << "/tmp/run.txt" << false;
        // Only the full .html ending counts, in either case, so neither .htm nor a name with .html
        // in the middle is accepted.
        QTest::newRow("htm") << "/tmp/run.htm" << false;
        QTest::newRow("html inside") << "/tmp/run.html.txt" << false;
    }
    void logFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, written);
        QCOMPARE(isEventLogFileName(name), written);
    }

    void logFileIsUtf8AndReplacesTheOldOne()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("log.html");
        // The first page is much longer than the second, so any remains of it would show in the
        // comparison.
        QVERIFY(writeEventLogFile(name, QString(1000, 'x')));
        // The ohm sign is outside Latin-1, so a file written in that encoding could not give it
        // back.
        const QString page = QStringLiteral("<p>Mäßig \u2126</p>\n");
        QVERIFY(writeEventLogFile(name, page));
        QFile file(name);
        // Text mode reads a CR LF pair as a single line feed, so the comparison holds with either
        // line ending.
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(QString::fromUtf8(file.readAll()), page);

        // A missing folder is reported through the return value.
        QVERIFY(!writeEventLogFile(dir.filePath("missing/log.html"), page));
    }
};

CORE_TEST(TestHelpAndLog)
#include "tst_helplog.moc"
