// The whole program against the simulated drive, as an engineer uses it: the program's own start on
// a real X server (Xvfb), the simulated drive as its own program behind its TCP/IP gateway on
// 127.0.0.1 with wire-time emulation at 460800 baud. The steps run in order on one window and one
// drive; each checks what the window shows and what the drive received (its traffic log).
#include "busfloor.h"
#include "eventloopwait.h"
#include "filedialoganswerer.h"
#include "firmwarebuilder.h"
#include "guitest.h"
#include "helpsitestub.h"
#include "modalanswerer.h"
#include "mwtestaccess.h"
#include "nodedialoganswerer.h"
#include "pagefloor.h"
#include "timingreport.h"
#include "trafficlog.h"
#include "xvfbserver.h"

#include "mw.h"
#include "programstart.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QErrorMessage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// Leaves the step when the helper just called has failed.
#define CHECKED(call)                                                                                                  \
    do {                                                                                                               \
        call;                                                                                                          \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

namespace {

constexpr long wireBaud = 460800;
constexpr int driveNode = 1;
constexpr const char *driveProfile = "pexa-pro";

// A laptop's screen; a run on another screen size keeps its screenshots and timing report in a folder
// named after that size.
const QSize defaultScreen(1366, 768);
QString outputFolder = QStringLiteral(TUNELO_E2E_OUTPUT_DIR);

// Distinct colours and the share of the commonest one (the background) at most maxPercent: a blank
// or single-colour picture fails.
bool looksDrawn(const QImage &picture, QString *why, int maxPercent = 90)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = 0; x < picture.width(); x += 2)
            ++counts[picture.pixel(x, y)];
    }
    int commonest = 0;
    for (int n : std::as_const(counts))
        commonest = std::max(commonest, n);
    const qsizetype total = qsizetype(picture.width() / 2 + 1) * (picture.height() / 2 + 1);
    *why = QStringLiteral("%1 colours, the commonest on %2% of the picture")
               .arg(counts.size())
               .arg(total ? 100 * commonest / total : 0);
    return !picture.isNull() && counts.size() >= 16 && commonest * 100 < total * maxPercent;
}

// Closes a message box that no step answers within 20 s and remembers it: a prompt the scenario does
// not expect fails the step instead of holding the test until its time-out.
class UnexpectedBoxGuard : public QObject
{
public:
    UnexpectedBoxGuard()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box != watched) {
                watched = box;
                since.start();
            } else if (box && since.hasExpired(20000)) {
                seen << box->text();
                box->reject();
            }
        });
        timer.start(100);
    }
    QStringList seen;

private:
    QTimer timer;
    QPointer<QMessageBox> watched;
    QElapsedTimer since;
};

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

public:
    explicit EndToEndTest(QString xserverError)
        : xserverError(std::move(xserverError))
    {
    }

private:
    QString xserverError;
    std::unique_ptr<GuiTest::ScratchSettings> settings;
    std::unique_ptr<HelpSiteStub> helpSite;
    QTemporaryDir work;
    QProcess simdrive;
    int drivePort = 0;
    std::unique_ptr<TrafficLog> traffic;
    std::unique_ptr<MW> window;
    QList<TimedPhase> phases;
    QString startFolder;
    bool stepFailed = false; // the later steps build on the earlier ones
    UnexpectedBoxGuard unexpectedBoxes;

    template<typename T>
    T *find(const char *name)
    {
        auto *widget = window->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("the window has no %s", name);
        return widget;
    }

    // The connection state in the status bar: its first label.
    QString connectionStatus()
    {
        return find<QStatusBar>("statusBar")
            ->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)
            .value(0)
            ->text();
    }

    bool errorShown() { return window->findChild<QErrorMessage *>()->isVisible(); }

    // With released, the time of the release, when a button acts: what the button does when drawn
    // pressed happens while a user's finger is still down and is not part of what the user waits for.
    void click(QWidget *widget, qint64 *released = nullptr)
    {
        QVERIFY2(widget->isVisible() && widget->isEnabled(), qPrintable(widget->objectName()));
        const QPoint at = GuiTest::clickPoint(widget);
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        if (released)
            *released = steadyNowUs();
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    }

    // Replaces the text of an entry field as typed.
    static void typeInto(QWidget *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    // Opens a combo box's list and clicks the item with that text.
    static void chooseItem(QComboBox *combo, const QString &text)
    {
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView *list = combo->view();
        QTRY_VERIFY(list->isVisible());
        // The list takes no release as a choice within a double-click time of its opening.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        const QRect item = list->visualRect(combo->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(combo->currentText(), text);
    }

    // Clicks the page's icon; with helpFollows, waits for the help beside it to load (a plot shown
    // there stays instead).
    void showPage(int row, bool helpFollows = false)
    {
        auto *selector = find<QListWidget>("pageSelector");
        const bool change = helpFollows && selector->currentRow() != row;
        QSignalSpy helpLoaded(find<QWebEngineView>("helpView"), &QWebEngineView::loadFinished);
        QTest::mouseClick(selector->viewport(), Qt::LeftButton, {},
                          selector->visualItemRect(selector->item(row)).center());
        QCOMPARE(selector->currentRow(), row);
        QCOMPARE(find<QStackedWidget>("pages")->currentIndex(), row);
        if (change) {
            QTRY_VERIFY_WITH_TIMEOUT(!helpLoaded.isEmpty(), 20000);
            QVERIFY(helpLoaded.last().at(0).toBool());
        }
    }

    // The window as the X server shows it, saved under name in the screenshot folder.
    void screenshot(const QString &name)
    {
        QTest::qWait(300); // let the web view paint what it has loaded
        const QImage picture = window->screen()->grabWindow(window->winId()).toImage();
        QString why;
        QVERIFY2(looksDrawn(picture, &why), qPrintable(name + ": " + why));
        QVERIFY(picture.save(outputFolder + QStringLiteral("/screenshots/") + name + QStringLiteral(".png")));
    }

    // Presses Connect and chooses the node in the dialog; clicked and answered are the times of the
    // click (its release) and of the choice.
    void connectToNode(const QString &nodeText, qint64 *clicked = nullptr, qint64 *answered = nullptr)
    {
        NodeDialogAnswerer nodes([&](QListWidget *list, QDialogButtonBox *buttons) {
            if (answered)
                *answered = steadyNowUs();
            NodeDialogAnswerer::chooseContaining(nodeText)(list, buttons);
        });
        CHECKED(click(find<QPushButton>("connect_button"), clicked));
        QCOMPARE(find<QPushButton>("connect_button")->text(), QString("Searching devices..."));
        QVERIFY(waitUntil([&] { return nodes.seen.has_value(); }, 20000));
        QCOMPARE(nodes.seen->title, QString("Connect device"));
        QVERIFY2(nodes.seen->items.filter(nodeText).size() == 1, qPrintable(nodes.seen->items.join('\n')));
        QVERIFY2(waitUntil([&] { return connectionStatus() == QLatin1String("Connected"); }, 20000),
                 qPrintable(connectionStatus()));
    }

    // Whether the drive accepted value at address since timeUs.
    bool driveTook(int address, int value, qint64 timeUs)
    {
        for (const TrafficLog::Write &w : traffic->acceptedWritesSince(timeUs)) {
            if (w.address == address && w.value == value)
                return true;
        }
        return false;
    }

    // The end of the drive's busy stretch that began at timeUs: the last reply before the first
    // pause of 100 ms, sent after its bytes' time on the wire (the status poll comes 200 ms after
    // the worker runs out of work).
    qint64 busyUntil(qint64 timeUs)
    {
        QTest::qWait(400);
        traffic->update();
        qint64 end = timeUs;
        for (const TrafficLog::Exchange &x : std::as_const(traffic->exchanges)) {
            if (x.timeUs < timeUs)
                continue;
            if (x.timeUs > end + 100000)
                break;
            end = x.timeUs + (x.bytesOut + x.bytesIn) * 10 * 1000000LL / wireBaud + 100;
        }
        return end;
    }

    // Enables or disables the drive with the soft enable on the Connect page; waits until the drive
    // has taken the control bits.
    void setDriveEnabled(bool on)
    {
        CHECKED(showPage(1));
        auto *box = find<QCheckBox>("soft_enable_checkbox");
        QCOMPARE(box->isChecked(), !on);
        const qint64 clicked = steadyNowUs();
        CHECKED(click(box));
        QCOMPARE(box->isChecked(), on);
        QTRY_VERIFY_WITH_TIMEOUT(driveTook(CONTROL_BITS1, on ? JB_CONTROL_SOFT_ENABLE : 0, clicked), 10000);
    }

    // The number that follows `before` in a label's text ("= 95.4 mm/s", "&plusmn;6.0 A"); NaN
    // when there is none.
    static double numberAfter(const QString &text, const QString &before)
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QRegularExpression::escape(before) + "\\s*(-?[0-9.]+(e[-+]?[0-9]+)?)").match(text);
        return m.hasMatch() ? m.captured(1).toDouble() : qQNaN();
    }

    // The values of the plotted series whose label begins with `label`, as the page's graph holds
    // them.
    QList<double> plotted(QWebEngineView *view, const QString &label)
    {
        const QString script =
            QStringLiteral("JSON.stringify([].concat.apply([], $('.plots > div').toArray().map(function(e) {"
                           " return $(e).data('plot').getData(); })).filter(function(s) {"
                           " return s.label.indexOf('%1') == 0; }).map(function(s) {"
                           " return s.data.map(function(p) { return p[1]; }); })[0] || [])")
                .arg(label);
        QList<double> values;
        for (const QJsonValue &v :
             QJsonDocument::fromJson(GuiTest::evaluate(view->page(), script).toString().toUtf8()).array())
            values << v.toDouble();
        return values;
    }

    QString pageText(QWebEngineView *view)
    {
        return GuiTest::evaluate(view->page(), QStringLiteral("document.body ? document.body.innerText : ''"))
            .toString();
    }

    // Changes the Tuning page's velocity gain by typing; the Apply button tells of the change.
    void typeGain(int value)
    {
        CHECKED(showPage(4));
        typeInto(find<QSpinBox>("KVP"), QString::number(value));
        QCOMPARE(find<QSpinBox>("KVP")->value(), value);
        QTRY_COMPARE_WITH_TIMEOUT(find<QPushButton>("apply_button")->text(),
                                  QString("Apply settings (parameters changed)"), 3000);
    }

    // Stores the settings in the drive's memory from the Connect page; waits until the drive has taken
    // the store command and the worker has ended the task (only then does the window count the
    // settings as saved).
    void storeInDrive()
    {
        CHECKED(showPage(1));
        const qint64 clicked = steadyNowUs();
        CHECKED(click(find<QPushButton>("saveToFlash")));
        QTRY_VERIFY_WITH_TIMEOUT(driveTook(554, 1, clicked), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(find<QStatusBar>("statusBar")->currentMessage(),
                                  QString("Active parameters on device saved on device's memory"), 5000);
        busyUntil(clicked);
    }

private slots:
    void initTestCase()
    {
        if (!xserverError.isEmpty())
            QSKIP(qPrintable(xserverError));
        QVERIFY(QDir().mkpath(outputFolder + QStringLiteral("/screenshots")));
        settings = std::make_unique<GuiTest::ScratchSettings>();
        // The maker's site, where the help view reads the user guide: a stub on 127.0.0.1 that serves
        // the program's own guide.
        helpSite = std::make_unique<HelpSiteStub>(QStringLiteral(TUNELO_APP_DIR "/help"));
        QSettings("Brenvik Devices", "Tunelo").setValue("MakerSiteAddress", helpSite->address());
        // The program finds its plotting scripts and help beside it, as when started from its folder.
        startFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QStringLiteral(TUNELO_APP_DIR)));

        const QString logFile = work.filePath(QStringLiteral("traffic.log"));
        simdrive.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        simdrive.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); }); // ends with the test
        simdrive.start(QStringLiteral(TUNELO_SIMDRIVE),
                       {"--tcp", "127.0.0.1:0", "--node", QStringLiteral("%1:%2").arg(driveNode).arg(driveProfile),
                        "--baud", QString::number(wireBaud), "--log", logFile});
        QVERIFY(simdrive.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(simdrive.canReadLine(), 10000);
        const QString listening = QString::fromLatin1(simdrive.readLine()).trimmed();
        const QRegularExpressionMatch port =
            QRegularExpression("^listening on tcp 127\\.0\\.0\\.1:(\\d+)$").match(listening);
        QVERIFY2(port.hasMatch(), qPrintable(listening));
        drivePort = port.captured(1).toInt();
        traffic = std::make_unique<TrafficLog>(logFile);
    }

    void init()
    {
        if (stepFailed)
            QSKIP("an earlier step failed");
    }
    void cleanup()
    {
        const QStringList unexpected = std::exchange(unexpectedBoxes.seen, {});
        if (!unexpected.isEmpty())
            QFAIL(qPrintable("unexpected message box: " + unexpected.join(" | ")));
        stepFailed = stepFailed || QTest::currentTestFailed();
    }

    void cleanupTestCase()
    {
        window.reset();
        if (traffic && !phases.isEmpty()) {
            traffic->update();
            measureBusFloors(phases, *traffic, driveNode, driveProfile, wireBaud);
            QFile report(outputFolder + QStringLiteral("/timing.txt"));
            QVERIFY(report.open(QIODevice::WriteOnly | QIODevice::Text));
            report.write(timingReport(phases, traffic->exchanges, wireBaud).toUtf8());
        }
        if (simdrive.state() != QProcess::NotRunning) {
            simdrive.terminate();
            QVERIFY(simdrive.waitForFinished(10000));
        }
        if (!startFolder.isEmpty())
            QDir::setCurrent(startFolder);
    }

    // The program starts with its safety notice; agreeing shows the window on the Welcome page.
    void acceptStartUpNotice()
    {
        ModalAnswerer notice({"I Agree"});
        window = startMainWindow({QStringLiteral("tunelo")});
        QCOMPARE(notice.seen.size(), 1);
        QCOMPARE(notice.seen[0].title, QString("Tunelo starting up"));
        QVERIFY(notice.seen[0].text.startsWith("Welcome to Tunelo servo drive configuration software!"));
        QCOMPARE(notice.seen[0].defaultButton, QString("Disagree"));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));

        QCOMPARE(find<QStackedWidget>("pages")->currentWidget()->objectName(), QString("page_welcome"));
        QCOMPARE(connectionStatus(), QString("Not connected"));
        QVERIFY(!find<QPushButton>("disconnect_button")->isEnabled());
        QVERIFY(!find<QWidget>("applyGroup")->isEnabled());
    }

    // The gateway with the drive's address and port; the scan offers the drive, choosing it
    // connects and fills the window with what the drive holds.
    void connectThroughTheGateway()
    {
        CHECKED(showPage(1));
        CHECKED(chooseItem(find<QComboBox>("communicationInterface"), "TCP/IP"));
        QVERIFY(find<QWidget>("TCPconn")->isVisible());
        typeInto(find<QLineEdit>("TCPIP"), "127.0.0.1");
        typeInto(find<QSpinBox>("TCPport"), QString::number(drivePort));
        QCOMPARE(find<QSpinBox>("TCPport")->value(), drivePort);

        qint64 clicked = 0;
        qint64 chosen = 0;
        CHECKED(connectToNode("PEXA", &clicked, &chosen));
        auto *kvp = find<QSpinBox>("KVP");
        QVERIFY(waitUntil([&] { return !find<QLabel>("HWMODEL")->text().isEmpty() && kvp->value() == 2000; }, 20000));
        const qint64 filled = steadyNowUs();
        phases.append({QStringLiteral("connect (click to filled window)"), clicked, filled});
        phases.append({QStringLiteral("  of it, bus scan (click to node list)"), clicked, chosen});
        phases.append({QStringLiteral("  of it, connect and read (node chosen)"), chosen, filled});

        QCOMPARE(find<QLabel>("HWMODEL")->text(), QString("Brenvik Devices PEXA Pro"));
        QCOMPARE(find<QLabel>("BKFWVER")->text(), QString("1104"));
        QCOMPARE(find<QLabel>("BUILDREVISION")->text(), QString("2A"));
        QVERIFY(find<QWidget>("IOFWVERGROUP")->isHidden()); // one firmware on this model
        QCOMPARE(find<QLabel>("HWVER")->text(), QString("11000"));
        QCOMPARE(find<QLabel>("HWSERIAL")->text(), QString("110010001"));
        QVERIFY(find<QPushButton>("disconnect_button")->isEnabled());
        QVERIFY(!find<QPushButton>("connect_button")->isEnabled());
        QVERIFY(find<QWidget>("applyGroup")->isEnabled());
        QVERIFY(!errorShown());
        // The drive was read, and nothing that the read wrote was refused.
        traffic->update();
        QVERIFY(traffic->exchanges.size() > 50);
        for (const TrafficLog::Write &w : traffic->writes)
            QVERIFY2(w.errors == 0, qPrintable(QString::number(w.address)));
    }

    // Every page in turn, each with the drive's values and its help, kept as a screenshot.
    void walkEveryPage_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field"); // a widget the page shows with the drive's value
        QTest::addColumn<QString>("shown");
        QTest::newRow("Welcome") << 0 << "page_welcome"
                                 << ""
                                 << "";
        QTest::newRow("Connect") << 1 << "page_connect"
                                 << "HWSERIAL"
                                 << "110010001";
        QTest::newRow("Goals") << 2 << "page_goals"
                               << "CVL"
                               << "20000";
        QTest::newRow("Machine") << 3 << "page_motor"
                                 << "MMS"
                                 << "3000";
        QTest::newRow("Tuning") << 4 << "page_gains"
                                << "KVI"
                                << "50";
        QTest::newRow("Fault limits") << 5 << "page_fault"
                                      << "FVT"
                                      << "20000";
        QTest::newRow("Testing") << 6 << "page_testing"
                                 << "statusRegister"
                                 << "Initialized";
    }
    void walkEveryPage()
    {
        QFETCH(int, row);
        QFETCH(QString, page);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        CHECKED(showPage(row, true));
        QCOMPARE(find<QStackedWidget>("pages")->currentWidget()->objectName(), page);
        if (!field.isEmpty()) {
            auto *widget = find<QWidget>(qPrintable(field));
            QVERIFY2(widget->isVisible(), qPrintable(field));
            if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
                QCOMPARE(spin->text(), shown);
            else
                QVERIFY2(qobject_cast<QLabel *>(widget)->text().contains(shown), qPrintable(field));
        }
        CHECKED(screenshot(QStringLiteral("%1-%2").arg(row + 1).arg(page)));
    }
    void unitsFollowTheDrive()
    {
        // Velocities in the machine's unit from the drive's control cycle rate and feedback.
        QVERIFY2(!find<QLabel>("FVThvel")->text().startsWith("= 0 "), qPrintable(find<QLabel>("FVThvel")->text()));
        QVERIFY2(!find<QLabel>("CVLrvel")->text().startsWith("= 0 "), qPrintable(find<QLabel>("CVLrvel")->text()));
    }

    // A gain and a limit typed in and applied: the drive takes both.
    void applyAGainAndALimit()
    {
        CHECKED(typeGain(2500));
        CHECKED(showPage(5));
        typeInto(find<QSpinBox>("FVT"), "25000");
        qint64 clicked = 0;
        CHECKED(click(find<QPushButton>("apply_button"), &clicked));
        QCOMPARE(find<QStatusBar>("statusBar")->currentMessage(),
                 QString("Parameters applied on the connected device"));
        QTRY_VERIFY_WITH_TIMEOUT(driveTook(202, 2500, clicked) && driveTook(556, 25000, clicked), 10000);
        phases.append({QStringLiteral("apply (click to the last write)"), clicked, busyUntil(clicked)});
        QTRY_COMPARE_WITH_TIMEOUT(find<QPushButton>("apply_button")->text(), QString("Apply settings [Alt+A]"), 3000);
        QVERIFY(!errorShown());
    }

    // The applied values go into the drive's memory.
    void storeToDriveMemory()
    {
        CHECKED(storeInDrive());
        QVERIFY(!errorShown());
    }

    // The settings saved to a file, a gain changed, the file loaded back and applied: the drive gets
    // the file's value, never the changed one.
    void settingsFileRoundTrip()
    {
        const QString file = work.filePath(QStringLiteral("pexa-pro.drc"));
        {
            FileDialogAnswerer answer(file);
            CHECKED(click(find<QPushButton>("save_settings_to_file")));
            QVERIFY(answer.answered);
            QCOMPARE(answer.caption, QString("Save settings to file"));
            QCOMPARE(answer.filters, QStringList{"Drive settings (*.drc)"});
        }
        QString saved;
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file)
                                     && (saved =
                                             [&] {
                                                 QFile f(file);
                                                 return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll())
                                                                                    : QString();
                                             }())
                                            .contains("size="),
                                 10000);
        const QRegularExpressionMatch kvp = QRegularExpression("(\\d+)\\\\name=KVP\n").match(saved);
        QVERIFY2(kvp.hasMatch(), qPrintable(saved.left(300)));
        QVERIFY(saved.contains(kvp.captured(1) + "\\value=2500\n"));

        CHECKED(typeGain(3000));
        const qint64 loaded = steadyNowUs();
        CHECKED(showPage(1));
        {
            FileDialogAnswerer answer(file);
            CHECKED(click(find<QPushButton>("load_settings_from_file")));
            QVERIFY(answer.answered);
            QCOMPARE(answer.caption, QString("Open settings file"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(find<QSpinBox>("KVP")->value(), 2500, 10000);
        QCOMPARE(find<QSpinBox>("FVT")->value(), 25000);
        CHECKED(showPage(4));
        QTRY_COMPARE_WITH_TIMEOUT(find<QPushButton>("apply_button")->text(),
                                  QString("Apply settings (parameters changed)"), 3000);
        CHECKED(click(find<QPushButton>("apply_button")));
        QTRY_VERIFY_WITH_TIMEOUT(driveTook(202, 2500, loaded), 10000);
        QVERIFY(!traffic->valuesWrittenSince(202, loaded).contains(3000));
        QVERIFY(!errorShown());
        // Stored again, so that what the drive runs is what it keeps.
        CHECKED(storeInDrive());
    }

    // A capture of two signals, plotted in the help view, saved as a picture and as samples.
    void captureAndSaveThePlot()
    {
        CHECKED(showPage(6));
        for (const char *box : {"ScopeTorqRef", "ScopeVelMeas"}) {
            auto *channel = find<QCheckBox>(box);
            if (!channel->isChecked())
                CHECKED(click(channel));
            QVERIFY(channel->isChecked());
        }
        CHECKED(chooseItem(find<QComboBox>("ScopeTriggerChoice"), "Capture instantly"));
        auto *view = find<QWebEngineView>("helpView");
        const QUrl shownBefore = view->url();
        qint64 clicked = 0;
        CHECKED(click(find<QPushButton>("ScopeCaptureNow"), &clicked));
        const QString drawn = QStringLiteral("!!window.jQuery && $('.plots > div').length == 2 && $('.plots > div')"
                                             ".toArray().every(function(e) { var p = $(e).data('plot');"
                                             " return p && p.getData()[0].data.length == 1024; })");
        QVERIFY(waitForScript(view->page(), drawn, 30000));
        const qint64 plotted = steadyNowUs();
        const qsizetype capturePhase = phases.size();
        phases.append({QStringLiteral("capture (click to the plot drawn)"), clicked, plotted});
        // The download begins where the worker points the drive's return value at the sample data.
        qint64 download = 0;
        for (const TrafficLog::Write &w : traffic->acceptedWritesSince(clicked)) {
            if (w.address == 9 && w.value == 5334) {
                download = w.timeUs;
                break;
            }
        }
        QVERIFY(download > 0);
        phases.append({QStringLiteral("  of it, download of 2048 samples"), download, busyUntil(download)});
        const qsizetype plotPhase = phases.size();
        phases.append({QStringLiteral("  of it, download start to plot drawn"), download, plotted});
        QVERIFY(traffic->valuesWrittenSince(5015, clicked).contains(1));          // armed
        QVERIFY(traffic->valuesWrittenSince(5020, clicked).contains(0x2 | 0x10)); // the two channels
        const QString text = pageText(view);
        QVERIFY2(text.contains("Torque setpoint [A peak]") && text.contains("Velocity achieved"), qPrintable(text));
        CHECKED(screenshot(QStringLiteral("8-plot")));

        const QString png = work.filePath(QStringLiteral("capture.png"));
        const QString csv = work.filePath(QStringLiteral("capture.csv"));
        for (const QString &file : {png, csv}) {
            FileDialogAnswerer answer(file);
            GuiTest::evaluate(view->page(), "document.querySelector('a[href=\"bvext://exportpdf\"]').click(); 0");
            QTRY_VERIFY(answer.answered);
            QCOMPARE(answer.caption, QString("Save graphs to file"));
        }
        QImage picture;
        QTRY_VERIFY_WITH_TIMEOUT(picture.load(png, "PNG"), 20000);
        QString why;
        // The whole page: graphs, then the long white list of parameters.
        QVERIFY2(looksDrawn(picture, &why, 98), qPrintable(why));
        // All of the page, at least what the view shows of it.
        const double shownHeight = view->height() / view->zoomFactor();
        QVERIFY2(picture.height() >= shownHeight - 2, qPrintable(QStringLiteral("%1 of %2 (%3 shown)")
                                                                     .arg(picture.height())
                                                                     .arg(view->page()->contentsSize().height())
                                                                     .arg(shownHeight)));
        QFile samples(csv);
        QVERIFY(samples.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(samples.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 1024);
        QVERIFY2(lines[0].startsWith("Time;Torque setpoint [A peak]"), qPrintable(lines[0]));
        QVERIFY(!errorShown());

        // What no master saves: the recording (1024 rounds of the two channels at the drive's
        // 10 kHz) and the web engine's own load of the page in a view like the program's.
        const qint64 pageFloor = pageLoadFloorUs(inside(window).capturePlotPage(), inside(window).capturePlotPageBase(),
                                                 shownBefore, view->size(), drawn);
        QVERIFY(pageFloor > 0);
        constexpr qint64 recordingUs = 1024 * 100;
        phases[capturePhase].offBusUs = recordingUs + pageFloor;
        phases[plotPhase].offBusUs = pageFloor;
    }

    // The stimulus on an enabled drive at the Testing page's two targets, captured at 500 Hz: the
    // velocity setpoint alternates between the targets the page shows, the achieved velocity follows
    // it, and the torque setpoint stays within the current limit the status panel shows, as the
    // velocity feedback there lies within what was captured.
    void captureTheStimulus()
    {
        CHECKED(setDriveEnabled(true));
        CHECKED(showPage(6));
        const double target1 = numberAfter(find<QLabel>("TSR1r")->text(), "=");
        const double target2 = numberAfter(find<QLabel>("TSR2r")->text(), "=");
        QVERIFY2(target1 > 0 && target2 < 0, qPrintable(find<QLabel>("TSR1r")->text()));
        CHECKED(click(find<QCheckBox>("stimulusEnabled")));
        QVERIFY(find<QCheckBox>("stimulusEnabled")->isChecked());
        const QStringList stimulusSetpoints{
            QStringLiteral("Setpoint now: %1").arg(find<QSpinBox>("stimulusTarget1")->value()),
            QStringLiteral("Setpoint now: %1").arg(find<QSpinBox>("stimulusTarget2")->value())};
        QVERIFY(waitUntil([&] { return stimulusSetpoints.contains(find<QLabel>("setpointNow")->text()); }, 10000));

        for (const char *box : {"ScopeTorqRef", "ScopeVelRef", "ScopeVelMeas"}) {
            if (!find<QCheckBox>(box)->isChecked())
                CHECKED(click(find<QCheckBox>(box)));
        }
        CHECKED(chooseItem(find<QComboBox>("ScopeSampleRate"), "500 Hz"));
        auto *view = find<QWebEngineView>("helpView");
        CHECKED(click(find<QPushButton>("ScopeCaptureNow")));
        // 2048 samples of three signals: 682 points of each on the page, 1.4 s of the stimulus.
        const QString drawn = QStringLiteral("!!window.jQuery && $('.plots > div').length == 2 && $('.plots > div')"
                                             ".toArray().every(function(e) { var p = $(e).data('plot');"
                                             " return p && p.getData()[0].data.length == 682; })");
        QVERIFY(waitForScript(view->page(), drawn, 30000));
        const QString readings = find<QLabel>("readings1")->text();
        CHECKED(screenshot(QStringLiteral("9-stimulus")));

        const QList<double> torque = plotted(view, "Torque setpoint");
        const QList<double> setpoint = plotted(view, "Velocity setpoint");
        const QList<double> velocity = plotted(view, "Velocity achieved");
        QCOMPARE(torque.size(), 682);
        QCOMPARE(setpoint.size(), 682);
        QCOMPARE(velocity.size(), 682);
        const double span = target1 - target2;
        const double tolerance = span / 100; // the targets are shown with three digits
        int changes = 0;
        int heldSince = 0;
        for (int i = 0; i < setpoint.size(); ++i) {
            const QByteArray at =
                QByteArray::number(i) + ": " + QByteArray::number(setpoint[i]) + " " + QByteArray::number(velocity[i]);
            QVERIFY2(std::abs(setpoint[i] - target1) <= tolerance || std::abs(setpoint[i] - target2) <= tolerance, at);
            QVERIFY2(velocity[i] >= target2 - tolerance && velocity[i] <= target1 + tolerance, at);
            if (i > 0 && setpoint[i] != setpoint[i - 1]) {
                ++changes;
                // The velocity was there before the change (after 50 ms at one target), and is not
                // at the new target at once.
                if (i - heldSince >= 25)
                    QVERIFY2(std::abs(velocity[i - 1] - setpoint[i - 1]) <= span / 20, at);
                QVERIFY2(std::abs(velocity[i] - setpoint[i]) > span / 2, at);
                heldSince = i;
            }
        }
        QVERIFY2(changes >= 3, qPrintable(QString::number(changes)));

        const double limit = numberAfter(readings, "Actual current limit&nbsp;&nbsp;&plusmn;");
        QVERIFY2(limit > 0, qPrintable(readings));
        double largest = 0;
        for (double t : torque)
            largest = std::max(largest, std::abs(t));
        QVERIFY2(largest <= limit + 0.05 && largest >= limit / 2, qPrintable(QString::number(largest)));
        const double feedback = numberAfter(readings, "Velocity feedback&nbsp;&nbsp;");
        QVERIFY2(feedback >= target2 - tolerance && feedback <= target1 + tolerance, qPrintable(readings));

        CHECKED(click(find<QCheckBox>("stimulusEnabled")));
        QVERIFY(!find<QCheckBox>("stimulusEnabled")->isChecked());
        CHECKED(setDriveEnabled(false));
        QVERIFY(!errorShown());
    }

    // The measurement on the enabled drive holds the window busy, runs in torque control, sets
    // resistance and inductance and says so in the log; the measured values are then stored.
    void measureTheMotor()
    {
        CHECKED(setDriveEnabled(true));
        CHECKED(showPage(3));
        const qint64 clicked = steadyNowUs();
        CHECKED(click(find<QPushButton>("measureRLbutton")));
        QTRY_VERIFY_WITH_TIMEOUT(!window->isEnabled(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(window->isEnabled(), 30000);
        auto *view = find<QWebEngineView>("helpView");
        QTRY_VERIFY_WITH_TIMEOUT(pageText(view).contains("Measurement complete, ML and MR have been set and activated"),
                                 10000);
        QVERIFY(pageText(view).contains("Measuring motor resistance and inductance"));
        QVERIFY(driveTook(554, 0x100, clicked));
        const QList<int> modes = traffic->valuesWrittenSince(559, clicked);
        QCOMPARE(modes.value(0), 3); // torque control for the measurement, the velocity control back
        QCOMPARE(modes.value(1), 2);
        QTRY_COMPARE_WITH_TIMEOUT(find<QDoubleSpinBox>("MR")->text(), QString("1.850"), 10000);
        QCOMPARE(find<QDoubleSpinBox>("ML")->text(), QString("2.400"));
        QVERIFY(!errorShown());

        CHECKED(setDriveEnabled(false));
        CHECKED(storeInDrive());
    }

    // A restart: the window scans again, the drive is chosen anew and comes back with what it stored.
    void restartAndReconnect()
    {
        CHECKED(showPage(1));
        NodeDialogAnswerer nodes(NodeDialogAnswerer::chooseContaining("PEXA Pro at bus address 1"));
        const qint64 clicked = steadyNowUs();
        CHECKED(click(find<QPushButton>("restartDrive")));
        QCOMPARE(connectionStatus(), QString("Restarting device"));
        QVERIFY(!find<QPushButton>("disconnect_button")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(nodes.seen, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(connectionStatus(), QString("Connected"), 20000);
        QVERIFY(driveTook(554, 2, clicked));
        QTRY_COMPARE_WITH_TIMEOUT(find<QSpinBox>("KVP")->value(), 2500, 10000);
        QCOMPARE(find<QSpinBox>("FVT")->value(), 25000);
        QVERIFY(!errorShown());
    }

    // Install firmware: the drive restarts into its bootloader, the dialog takes a firmware file made
    // for the test, the drive receives its image word by word, starts it and is chosen again.
    void flashFirmware()
    {
        FirmwareBuilder firmware;
        firmware.io = FirmwareBuilder::words(512);
        firmware.hasCore = false;
        const QString file = work.filePath(QStringLiteral("new.bvf"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(firmware.bytes()), firmware.bytes().size());
        }

        CHECKED(showPage(1));
        NodeDialogAnswerer bootloader(NodeDialogAnswerer::chooseContaining("in firmware upgrade mode"));
        const qint64 clicked = steadyNowUs();
        CHECKED(click(find<QPushButton>("restartToDFUMode")));
        QTRY_VERIFY_WITH_TIMEOUT(bootloader.seen, 20000);
        QVERIFY(driveTook(554, 0x40, clicked));
        auto *dialog = find<QDialog>("firmwareUpgradeDlg");
        auto *log = dialog->findChild<QPlainTextEdit *>("log");
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 20000);
        QVERIFY(log->toPlainText().startsWith("Connected to device in firmware upgrade mode"));

        NodeDialogAnswerer started(NodeDialogAnswerer::chooseContaining("at bus address 16"));
        const qint64 chosen = steadyNowUs();
        {
            FileDialogAnswerer answer(file);
            CHECKED(click(dialog->findChild<QPushButton *>("openFile")));
            QVERIFY(answer.answered);
            QCOMPARE(answer.caption, QString("Open firmware file"));
        }
        QVERIFY(!dialog->findChild<QPushButton *>("close")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(log->toPlainText().contains("All done with success!"), 60000);
        phases.append({QStringLiteral("firmware flash (file chosen to success)"), chosen, steadyNowUs()});
        QCOMPARE(traffic->valuesWrittenSince(192, chosen), QList<int>(firmware.io.begin(), firmware.io.end()));
        const QList<int> functions = traffic->valuesWrittenSince(191, chosen);
        QVERIFY2(functions.contains(1) && functions.contains(2) && functions.last() == 4,
                 qPrintable(QString::number(functions.size())));

        QTRY_VERIFY_WITH_TIMEOUT(started.seen, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(connectionStatus(), QString("Connected"), 20000);
        QVERIFY(!dialog->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(find<QLabel>("HWMODEL")->text(), QString("Brenvik Devices PEXA Pro"), 10000);
        QCOMPARE(find<QLabel>("BKFWVER")->text(), QString("1104"));
        QVERIFY(!errorShown());
    }

    // Disconnect with a change not applied: the window asks to apply, then to store; both reach the
    // drive before it lets go.
    void disconnectWithThePrompts()
    {
        CHECKED(typeGain(2600));
        CHECKED(showPage(1));
        const qint64 clicked = steadyNowUs();
        ModalAnswerer prompts({"Apply settings", "Save to drive now"});
        CHECKED(click(find<QPushButton>("disconnect_button")));
        QCOMPARE(prompts.seen.size(), 2);
        QVERIFY(prompts.seen[0].text.startsWith("Some paramets have been changed since last Apply."));
        QVERIFY(prompts.seen[1].text.startsWith("Some paramets have been changed since last Save to drive."));
        QCOMPARE(find<QStatusBar>("statusBar")->currentMessage(), QString("Device disconnected"));
        QTRY_COMPARE_WITH_TIMEOUT(connectionStatus(), QString("Disconnected"), 10000);
        QVERIFY(driveTook(202, 2600, clicked));
        QVERIFY(driveTook(554, 1, clicked));
        QVERIFY(find<QPushButton>("connect_button")->isEnabled());
        QVERIFY(!find<QPushButton>("disconnect_button")->isEnabled());
        QVERIFY(find<QLabel>("HWMODEL")->text().isEmpty());
    }

    // Closing with a change not applied asks first; Abort keeps the window, and going on without
    // applying closes it with the drive untouched.
    void closeWithThePrompts()
    {
        CHECKED(connectToNode("at bus address 16"));
        // The drive's values are read anew (the model shows once they are).
        QTRY_COMPARE_WITH_TIMEOUT(find<QLabel>("HWMODEL")->text(), QString("Brenvik Devices PEXA Pro"), 10000);
        QCOMPARE(find<QSpinBox>("KVP")->value(), 2600);
        CHECKED(typeGain(2700));
        const qint64 closing = steadyNowUs();
        {
            ModalAnswerer prompts({"Abort"});
            QVERIFY(!window->close());
            QCOMPARE(prompts.seen.size(), 1);
            QCOMPARE(prompts.seen[0].defaultButton, QString("Apply settings"));
            QVERIFY(window->isVisible());
        }
        {
            // The store made at the disconnect counts, so the window does not ask to store again.
            ModalAnswerer prompts({"Continue without applying"});
            QVERIFY(window->close());
            QCOMPARE(prompts.seen.size(), 1);
            QVERIFY(prompts.seen[0].text.startsWith("Some paramets have been changed since last Apply."));
        }
        QVERIFY(!window->isVisible());
        QTest::qWait(500);
        QVERIFY(!traffic->valuesWrittenSince(202, closing).contains(2700));
        QVERIFY(!driveTook(554, 1, closing));
    }
};

int main(int argc, char **argv)
{
    // "-screen WxH" is this test's own argument; the rest go to QTest.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QSize screenSize = XvfbServer::takeScreenArgument(&arguments, defaultScreen);
    if (screenSize != defaultScreen)
        outputFolder += QStringLiteral("/%1x%2").arg(screenSize.width()).arg(screenSize.height());
    // The X server comes first: the application connects to it when it is created.
    XvfbServer xserver;
    QString error;
    xserver.startForApplication(&error, screenSize); // a reason in error makes the test skip
    // The web engine refuses its sandbox to root, as the run command knows too.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    GuiTest::prepareApplication();
    QApplication app(argc, argv);
    EndToEndTest test(error);
    return QTest::qExec(&test, arguments);
}

#include "tst_endtoend.moc"
