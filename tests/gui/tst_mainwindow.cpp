/*
 * Checks the main window from its start to its close: the notice, the defaults and stored
 * settings, the widgets each mode hides, the slots bound by name and the reaction to the worker's
 * signals. Tests build real windows on scratch settings that init() renews, and reach their
 * private parts through inside(). Without developer mode the constructor stops at the notice, so a
 * ModalAnswerer has to exist before the window does. Where only the window's reaction matters, the
 * worker's signals are emitted by hand; the trace test connects to a simulated drive over TCP
 * instead. Message handlers installed along the way apply to the whole process and are put back
 * afterwards.
 */
#include "guitest.h"
#include "modalanswerer.h"

#include "mwtestaccess.h"
#include "programstart.h"
#include "qtwin.h"
#include "sim_bus.h"
#include "sim_profiles.h"
#include "sim_tcp.h"
#include "startoptions.h"
#include "ui_mw.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QErrorMessage>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include <memory>
#include <utility>

namespace {

// Global because a Qt message handler is a plain function without an object. construction()
// empties it before each row.
QStringList trappedWarnings;
// Holds the handler that qInstallMessageHandler replaced; trapWarnings() forwards to it and
// construction() puts it back.
QtMessageHandler previousHandler = nullptr;

// Notes the warnings Qt prints when a slot can't be bound by name or a connection names an unknown
// signal or slot. Such a mistake doesn't stop the program, so the warning is the sign to test for.
void trapWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg
        && (message.contains(QLatin1String("connectSlotsByName")) || message.contains(QLatin1String("No such signal"))
            || message.contains(QLatin1String("No such slot"))))
        trappedWarnings << message;
    // Passed on in every case, so the messages still show up in the test's output.
    previousHandler(type, context, message);
}

// Object names in the form. construction() looks each one up, so renaming or removing a widget
// fails the test just as showing it does.
const QStringList hiddenInEveryMode = {
    "offlineHelpNotification",
    "stimuluspresets",
    "CSDracc",
    "CSDl",
    "CSD",
    "AD",
    "ADl",
    "FUVwarning",
    "menuBar",
    "mainToolBar",
    "dualfbgroup",
    "hiddenlabel1",
    "hiddenlabel2",
    "CALCVLrangeTip",
};

// Hidden from users and shown in developer mode; construction() checks both directions.
const QStringList shownOnlyToDevelopers = {
    "loopConnectAttempt", "ScopeDebug", "ScopeDebug2", "scopeFluxCurrent",
    "scopeFluxVoltage",   "scopePWM1",  "scopePWM2",   "scopePWM3",
};

// Collects the trace lines (debug and info messages) written while it lives, with their category.
class TraceTrap
{
public:
    // While the trap is installed, messages aren't passed on to the previous handler: debug and
    // info lines are kept, other kinds are dropped.
    TraceTrap() { previous = qInstallMessageHandler(collect); }
    ~TraceTrap() { qInstallMessageHandler(previous); }
    // Hands out the lines and empties the list in one step under the lock, so the next call
    // returns just what was written since this one.
    static QStringList take()
    {
        QMutexLocker locker(&mutex);
        return std::exchange(lines, {});
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            return;
        // A handler runs on the thread that writes the message, and the worker's thread writes
        // too.
        QMutexLocker locker(&mutex);
        // Gives lines such as "tunelo.worker: text"; the patterns in tracesOnlyInDeveloperMode()
        // are anchored on this form.
        lines << QString::fromLatin1(context.category) + QStringLiteral(": ") + message;
    }
    // Static, like the list below, because the handler has no object to reach. Two traps alive at
    // once would therefore share their lines.
    static inline QMutex mutex;
    static inline QStringList lines;
    QtMessageHandler previous = nullptr;
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GuiTest::ScratchSettings> settings;

    // A window started as the user starts it: the notice accepted unless in developer mode.
    static std::unique_ptr<MW> startWindow(bool developerMode)
    {
        // No answers are prepared in developer mode, where no box is expected. The answerer is
        // needed just while the constructor runs and ends with this function.
        ModalAnswerer answerer(developerMode ? QStringList() : QStringList{"I Agree"});
        auto w = std::make_unique<MW>(nullptr, developerMode);
        return w;
    }

private slots:
    // Tests that expect default values depend on this: a window must not find what an earlier test
    // stored.
    void init() { settings = std::make_unique<GuiTest::ScratchSettings>(); }

    // The switch counts at any place among the arguments, but just as the exact word: other letter
    // case, a second dash or a longer word doesn't turn it on.
    void developerModeSwitch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("developer");
        QTest::newRow("none") << QStringList{"tunelo"} << false;
        QTest::newRow("alone") << QStringList{"tunelo", "-developermode"} << true;
        QTest::newRow("among others") << QStringList{"tunelo", "-x", "-developermode", "file"} << true;
        QTest::newRow("letter case") << QStringList{"tunelo", "-DeveloperMode"} << false;
        QTest::newRow("two dashes") << QStringList{"tunelo", "--developermode"} << false;
        QTest::newRow("part of a word") << QStringList{"tunelo", "-developermodes"} << false;
    }
    void developerModeSwitch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, developer);
        QCOMPARE(hasDeveloperModeSwitch(arguments), developer);
    }

    void construction_data()
    {
        QTest::addColumn<bool>("developerMode");
        QTest::newRow("user") << false;
        QTest::newRow("developer") << true;
    }
    void construction()
    {
        QFETCH(bool, developerMode);
        // The list outlives a row, so warnings from the first would otherwise count against the
        // second.
        trappedWarnings.clear();
        // Installed before the window is built, since the slots are bound by name inside the
        // constructor, and put back right after it.
        previousHandler = qInstallMessageHandler(trapWarnings);
        // Made here rather than through startWindow(), because the boxes it saw are examined
        // below.
        ModalAnswerer answerer(developerMode ? QStringList() : QStringList{"I Agree"});
        MW w(nullptr, developerMode);
        qInstallMessageHandler(previousHandler);
        QCOMPARE(trappedWarnings, QStringList());

        // The notice comes before the window, and only to users.
        QCOMPARE(answerer.seen.size(), developerMode ? 0 : 1);
        if (!developerMode) {
            const ModalAnswerer::SeenBox &notice = answerer.seen.first();
            QCOMPARE(notice.title, QString("Tunelo starting up"));
            QVERIFY(notice.text.startsWith("Welcome to Tunelo servo drive configuration software!"));
            QCOMPARE(notice.informativeText,
                     QString("By clicking <i>I Agree</i> you are agreeing these terms and conditions."));
            QCOMPARE(notice.defaultButton, QString("Disagree"));
            QVERIFY(notice.buttons.contains("I Agree"));
        }

        for (const QString &name : hiddenInEveryMode) {
            auto *widget = w.findChild<QWidget *>(name);
            QVERIFY2(widget, qPrintable(name));
            // isHidden() rather than !isVisible(): the window itself is never shown here, so every
            // widget in it is invisible, while isHidden() tells whether the widget itself is
            // hidden.
            QVERIFY2(widget->isHidden(), qPrintable(name));
        }
        for (const QString &name : shownOnlyToDevelopers) {
            auto *widget = w.findChild<QWidget *>(name);
            QVERIFY2(widget, qPrintable(name));
            // For a user developerMode is false, so isHidden() must be true; for a developer it
            // must be false.
            QVERIFY2(widget->isHidden() != developerMode, qPrintable(name));
        }
        // The form's own connections keep the hint labels following their check boxes.
        inside(w).ui->CEN->setChecked(!inside(w).ui->CEN->isChecked());
        // Has to stay after the loop over hiddenInEveryMode, as ticking the box shows
        // hiddenlabel1, which is in that list.
        QCOMPARE(inside(w).ui->hiddenlabel1->isHidden(), !inside(w).ui->CEN->isChecked());

        // Two items come before the harmonics, so Sin(nx) is at index 2n and Cos(nx) at 2n + 1.
        // With n up to 50 the last index is 101, which makes 102 items.
        for (QComboBox *harmonics : {inside(w).ui->TRF1, inside(w).ui->TRF2}) {
            QCOMPARE(harmonics->count(), 102);
            QCOMPARE(harmonics->itemText(2), QString("Sin(1x)"));
            QCOMPARE(harmonics->itemText(3), QString("Cos(1x)"));
            QCOMPARE(harmonics->itemText(100), QString("Sin(50x)"));
            QCOMPARE(harmonics->itemText(101), QString("Cos(50x)"));
        }

        QCOMPARE(inside(w).connectionStatusLabel->text(), QString("Not connected"));
        QCOMPARE(inside(w).viewLogLabel->text(), QString("<a href=viewlog>View log</a>"));
        QVERIFY(inside(w).restartNoticeLabel->isHidden());
        QVERIFY(inside(w).ui->wellcomeText->text().contains("Tunelo version 1.14.0"));
        QCOMPARE(inside(w).ui->pageSelector->currentRow(), 0);
        QCOMPARE(inside(w).ui->pageSelector->item(6)->sizeHint(), QSize(79, 96));
        QVERIFY(!inside(w).ui->pageSelector->item(1)->icon().pixmap(16).isNull()); // the bundled images are linked in
        QCOMPARE(inside(w).errorDialog->minimumSize(), QSize(460, 340));
        // The worker's catalogue has been shown: all values 0, and marked as changed like a loaded file.
        QCOMPARE(inside(w).pifValue, 0.0);
        QVERIFY(inside(w).paramsChanged);
        // The lookup by name works just when the worker's catalogue has reached the window.
        QCOMPARE(inside(w).guiParams.getParam("KVP").name, QString("KVP"));
        QVERIFY(inside(w).paramsSaved);
        QCOMPARE(inside(w).fileDialogFolder, QDir::homePath());
        const MWTestAccess in = inside(w);
        // As children of the window these dialogs are deleted along with it, and none of them may
        // open during a normal start.
        for (QDialog *dialog : {in.overrideParamsDialog, in.specialFWDialog, in.busyDialog, in.firmwareUpgradeDialog}) {
            QCOMPARE(dialog->parent(), &w);
            QVERIFY(dialog->isHidden());
        }
        QVERIFY(w.isEnabled());
    }

    // Goes through two windows in turn: the first starts on empty settings, is changed and closed,
    // and the second has to come up with what the first stored.
    void firstStartDefaultsAndTheirRoundTrip()
    {
        QSize closedSize;
        {
            auto w = startWindow(true);
            QCOMPARE(w->size(), QSize(1300, 730));
            QCOMPARE(inside(w).ui->TCPIP->text(), QString("192.168.1.100"));
            QCOMPARE(inside(w).ui->TCPport->value(), 4001);
            QCOMPARE(inside(w).defaultCommDevice, QString("none"));

            // Shown first, so the resize acts on a window on screen and its size is the one the
            // close stores.
            w->show();
            w->resize(1000, 700);
            closedSize = w->size(); // the form's minimum size may not allow the height
            inside(w).ui->TCPIP->setText("127.0.0.1");
            inside(w).ui->TCPport->setValue(4711);
            inside(w).ui->communicationInterface->setCurrentText("TCP/IP");
            // Closing is what writes the settings; the block then ends, so the first window is
            // gone before the store is read.
            QVERIFY(w->close());
        }
        QSettings stored("Brenvik Devices", "Tunelo");
        QCOMPARE(stored.value("TCPIPAddr").toString(), QString("127.0.0.1"));
        QCOMPARE(stored.value("TCPPort").toInt(), 4711);
        QCOMPARE(stored.value("DefaultCommunicationDevice").toString(), QString("TCP/IP"));
        QVERIFY(!stored.value("windowState").toByteArray().isEmpty());

        auto again = startWindow(true);
        QCOMPARE(again->size(), closedSize);
        // Without this the size check above could pass on the default size alone and prove nothing
        // about storing.
        QVERIFY(closedSize != QSize(1300, 730));
        QCOMPARE(inside(again).ui->TCPIP->text(), QString("127.0.0.1"));
        QCOMPARE(inside(again).ui->TCPport->value(), 4711);
        QCOMPARE(inside(again).defaultCommDevice, QString("TCP/IP"));
        QCOMPARE(inside(again).ui->communicationInterface->currentText(), QString("TCP/IP"));
    }

    void unusableGeometryGivesTheDefaultSize()
    {
        // The temporary QSettings writes its value out at the end of this statement, before the
        // window reads it. Bytes that can't be restored as a geometry must leave the default size.
        QSettings("Brenvik Devices", "Tunelo").setValue("geometry", QByteArray("not a geometry"));
        QCOMPARE(startWindow(true)->size(), QSize(1300, 730));
    }

    void applicationFolder_data()
    {
        QTest::addColumn<bool>("withFlot");
        QTest::newRow("current folder holds flot") << true;
        QTest::newRow("current folder without flot") << false;
    }
    // A "flot" folder in the current folder makes that the application folder; otherwise it is the
    // folder of the running executable.
    void applicationFolder()
    {
        QFETCH(bool, withFlot);
        QTemporaryDir start;
        if (withFlot)
            QVERIFY(QDir(start.path()).mkdir("flot"));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(start.path()));
        auto w = startWindow(true);
        // Put back before the comparison, which may leave the test early, and before the temporary
        // folder is deleted; later tests would otherwise start in a folder that no longer exists.
        QDir::setCurrent(previous);
        // The temporary path may lead through a symbolic link, while the system reports the
        // current folder with links resolved.
        QCOMPARE(inside(w).appPath,
                 withFlot ? QDir(start.path()).canonicalPath() : QCoreApplication::applicationDirPath());
    }

    // The icon beside the program is the window's and the start-up notice's.
    void icon()
    {
        const QString previous = QDir::currentPath();
        // The window picks its application folder while it is built, so the current folder matters
        // just until the constructor returns.
        QVERIFY(QDir::setCurrent(QStringLiteral(TUNELO_APP_DIR)));
        ModalAnswerer answerer({"I Agree"});
        MW w(nullptr, false);
        QDir::setCurrent(previous);
        // An icon that couldn't be loaded gives a null pixmap.
        QVERIFY(!w.windowIcon().pixmap(QSize(32, 32)).isNull());
        QCOMPARE(answerer.seen.size(), 1);
        QVERIFY(answerer.seen[0].hasWindowIcon);
    }

    // Connected and idle, the program writes no trace lines; in developer mode it writes its own
    // and the bus library's.
    void tracesOnlyInDeveloperMode_data()
    {
        QTest::addColumn<bool>("developerMode");
        QTest::newRow("user") << false;
        QTest::newRow("developer") << true;
    }
    void tracesOnlyInDeveloperMode()
    {
        QFETCH(bool, developerMode);
        SimBus bus;
        bus.addNode(1, *simFindProfile("pexa"));
        SimTcpGateway gateway(bus);
        std::string error;
        QVERIFY2(gateway.start(0, &error), error.c_str());

        TraceTrap traces;
        // Filter rules apply to the whole process. The guard clears them however the test ends,
        // including by the early return for the user row, so they don't leak into the next test.
        const auto resetRules = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        ModalAnswerer answerer(developerMode ? QStringList() : QStringList{"I Agree"});
        QStringList arguments{"tunelo"};
        if (developerMode)
            arguments << "-developermode";
        // Started through the argument list rather than the constructor's flag, so the path from
        // the switch to the traces is covered as well.
        const std::unique_ptr<MW> w = startMainWindow(arguments);
        inside(w).connection.connectDevice(QStringLiteral("127.0.0.1:%1").arg(gateway.port()), 1);
        inside(w).connection.getParams();
        // paramsChanged is true after a start, as construction() checks, so false here means that
        // the drive's values have been read and shown.
        QTRY_VERIFY_WITH_TIMEOUT(inside(w).ui->setAbs1->isEnabled() && !inside(w).paramsChanged, 10000);

        // Throws away the lines from the start and the connecting; what follows is the idle time
        // alone.
        TraceTrap::take();
        QTest::qWait(1500); // the status poll runs
        const QStringList idle = TraceTrap::take();
        if (!developerMode) {
            // No line of any category is allowed here, not just none of the program's own.
            QCOMPARE(idle, QStringList());
            return;
        }
        QVERIFY(!idle.filter(QRegularExpression("^tunelo\\.worker: ")).isEmpty());
        // The port differs from run to run, hence \d+ in the pattern. On failure the first 20
        // lines are printed.
        QVERIFY2(!idle.filter(QRegularExpression("^tunelo\\.bus: 127\\.0\\.0\\.1:\\d+: > JBCMD_")).isEmpty(),
                 qPrintable(idle.mid(0, 20).join('\n')));
    }

    // Escape and the close box must count as a refusal, just like the Disagree button.
    void refusedNoticeEndsTheProgram_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Disagree") << QString("Disagree");
        QTest::newRow("Escape") << ModalAnswerer::Escape;
        QTest::newRow("close box") << ModalAnswerer::CloseBox;
    }
    void refusedNoticeEndsTheProgram()
    {
        QFETCH(QString, answer);
        // The first answer refuses the notice, the second dismisses the farewell box that follows
        // it.
        ModalAnswerer answerer({answer, "Quit"});
        // The constructor returns even after a refusal, so the window exists and the end of the
        // program has to come from a close that is still pending.
        MW w(nullptr, false);
        QCOMPARE(answerer.seen.size(), 2);
        const ModalAnswerer::SeenBox &farewell = answerer.seen.at(1);
        QCOMPARE(farewell.title, QString("Tunelo"));
        QCOMPARE(farewell.text, QString("This software will exit as Disagree button was clicked. You may contact "
                                        "Brenvik Devices to obtain customized agreement."));
        QCOMPARE(farewell.buttons, QStringList{"Quit"});
        QCOMPARE(farewell.defaultButton, QString("Quit"));

        // main shows the window; the pending close ends it as soon as events run.
        w.show();
        QTRY_VERIFY(!w.isVisible());
        // The forced close stores the settings like a normal one: the default port is there, where
        // a missing value would read as 0.
        QCOMPARE(QSettings("Brenvik Devices", "Tunelo").value("TCPPort").toInt(), 4001);
    }

    void closingWithoutDriveAsksNothing()
    {
        auto w = startWindow(true);
        // Made after the window has started, so it would see just a box opened by the close. Its
        // answer is there for a box that must not come.
        ModalAnswerer answerer({"unexpected"});
        w->show();
        QVERIFY(w->close());
        QCOMPARE(answerer.seen.size(), 0);
        QCOMPARE(QSettings("Brenvik Devices", "Tunelo").value("TCPIPAddr").toString(), QString("192.168.1.100"));
    }

    // A blocking task disables the window, a background task leaves it as it was, and the end of
    // either kind enables it. The cursor follows the busy flag alone.
    void busyState_data()
    {
        QTest::addColumn<bool>("enabledBefore");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("nonBlocking");
        QTest::addColumn<bool>("enabledAfter");
        QTest::addColumn<int>("cursor");
        QTest::newRow("blocking task starts") << true << true << false << false << int(Qt::BusyCursor);
        QTest::newRow("background task starts") << true << true << true << true << int(Qt::BusyCursor);
        QTest::newRow("background task on a disabled window") << false << true << true << false << int(Qt::BusyCursor);
        QTest::newRow("blocking task ends") << false << false << false << true << int(Qt::ArrowCursor);
        QTest::newRow("background task ends") << false << false << true << true << int(Qt::ArrowCursor);
    }
    void busyState()
    {
        QFETCH(bool, enabledBefore);
        QFETCH(bool, busy);
        QFETCH(bool, nonBlocking);
        QFETCH(bool, enabledAfter);
        QFETCH(int, cursor);
        auto w = startWindow(true);
        w->setEnabled(enabledBefore);
        // Emitted on the window's own thread, so the slot has run by the time this returns and the
        // checks need no wait.
        emit inside(w).connection.busy(busy, nonBlocking); // arrives as from the worker
        QCOMPARE(w->isEnabled(), enabledAfter);
        QCOMPARE(int(w->cursor().shape()), cursor);
        QVERIFY(inside(w).busyDialog->isHidden());
    }

    // The window's slots that the form binds by name, exactly these, each with a widget of that name
    // that has the signal. Qt 6 names the text forms of the combo box signals currentTextChanged and
    // textActivated.
    void slotsBoundByName()
    {
        // The order here doesn't matter, as both lists are sorted before they are compared. A slot
        // added to or removed from the window has to be changed here too, along with the count
        // below.
        const QStringList expected = {
            "on_languagedropdown_currentIndexChanged(int)",
            "on_communicationInterface_currentIndexChanged(int)",
            "on_communicationInterface_currentTextChanged(QString)",
            "on_refreshCommPortList_clicked()",
            "on_loopConnectAttempt_toggled(bool)",
            "on_connect_button_clicked()",
            "on_disconnect_button_clicked()",
            "on_apply_button_clicked()",
            "on_load_settings_from_file_clicked()",
            "on_save_settings_to_file_clicked()",
            "on_MPC_editingFinished()",
            "on_MCC_editingFinished()",
            "on_MMC_editingFinished()",
            "on_AXT_currentIndexChanged(int)",
            "on_CAL_valueChanged(int)",
            "on_CVL_valueChanged(int)",
            "on_MT_currentIndexChanged(int)",
            "on_CRI_currentIndexChanged(int)",
            "on_CM_currentIndexChanged(int)",
            "on_HME_currentIndexChanged(int)",
            "on_FB2D_currentIndexChanged(int)",
            "on_FBD_currentTextChanged(QString)",
            "on_CEI_currentIndexChanged(int)",
            "on_HLL_editingFinished()",
            "on_HHL_editingFinished()",
            "on_HLL_valueChanged(int)",
            "on_HHL_valueChanged(int)",
            "on_HSA_valueChanged(int)",
            "on_HMF_valueChanged(int)",
            "on_FUV_valueChanged(double)",
            "on_NFF_valueChanged(double)",
            "on_LSF_textActivated(QString)",
            "on_TRF1_activated(int)",
            "on_TRF2_activated(int)",
            "on_FCS_activated(int)",
            "on_HAP_stateChanged(int)",
            "on_showAdvancedSettings_clicked()",
            "on_ScopeCaptureNow_clicked()",
            "on_ScopeTriggerChoice_activated(int)",
            "on_TBT_valueChanged(int)",
            "on_stimulusEnabled_stateChanged(int)",
            "on_stimulusTarget1_editingFinished()",
            "on_stimulusDelay1_editingFinished()",
            "on_stimulusTarget2_editingFinished()",
            "on_stimulusDelay2_editingFinished()",
            "on_stimulusTarget1_valueChanged(int)",
            "on_stimulusTarget2_valueChanged(int)",
            "on_setAbs1_clicked()",
            "on_setInc1_clicked()",
            "on_setAbs2_clicked()",
            "on_setInc2_clicked()",
            "on_setZero_clicked()",
            "on_clear_faults_clicked()",
            "on_saveToFlash_clicked()",
            "on_actionRaw_parameters_triggered()",
            "on_start_homing_clicked()",
            "on_abort_homing_clicked()",
            "on_restartDrive_clicked()",
            "on_copyDeviceStateToClipboard_clicked()",
            "on_measureRLbutton_clicked()",
            "on_AutodetectCommSensor_clicked()",
            "on_calibrateCAOoffset_clicked()",
            "on_soft_enable_checkbox_clicked(bool)",
            "on_ignore_phys_disable_checkbox_clicked(bool)",
            "on_restartToDFUMode_clicked()",
        };
        QCOMPARE(expected.size(), 65);

        MW w(nullptr, true);
        QStringList bound;
        const QMetaObject *meta = w.metaObject();
        // methodOffset() skips the methods inherited from the base classes, so just the window's
        // own are examined.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod slot = meta->method(i);
            if (slot.methodType() != QMetaMethod::Slot || !slot.name().startsWith("on_"))
                continue;
            const QString signature = QString::fromLatin1(slot.methodSignature());
            bound << signature;
            // on_<object>_<signal>(<arguments>): the object's name may hold underscores, the signal's not.
            const QString call = signature.mid(3);
            // Example: "soft_enable_checkbox_clicked(bool)" is cut at the last underscore before
            // the parenthesis, index 20, which gives the object "soft_enable_checkbox" and the
            // signal "clicked(bool)".
            const qsizetype split = call.left(call.indexOf('(')).lastIndexOf('_');
            const QObject *sender = w.findChild<QObject *>(call.left(split));
            QVERIFY2(sender, qPrintable(signature));
            // indexOfSignal() compares text and needs the normalized form. A signal with a default
            // argument is also listed in its shorter form, so both clicked() and clicked(bool) are
            // found on a button.
            const QByteArray signal = QMetaObject::normalizedSignature(call.mid(split + 1).toLatin1().constData());
            QVERIFY2(sender->metaObject()->indexOfSignal(signal.constData()) >= 0, qPrintable(signature));
        }
        bound.sort();
        QStringList sortedExpected = expected;
        sortedExpected.sort();
        // Fails in both directions: for a slot of the window missing from the list and for a
        // listed one the window no longer has.
        QCOMPARE(bound, sortedExpected);
    }

    void workerSignalsReachTheirWidgets()
    {
        auto w = startWindow(true);
        Connection &worker = inside(w).connection;
        // Pairs each signal, as a pointer to member, with the label that has to show its text.
        const struct
        {
            void (Connection::*signal)(QString);
            QLabel *label;
        } panels[] = {
            {&Connection::physInputsUpdated, inside(w).ui->physInputStatus},
            {&Connection::statusRegisterUpdated, inside(w).ui->statusRegister},
            {&Connection::faultRegisterUpdated, inside(w).ui->faultRegister},
            {&Connection::readings1Updated, inside(w).ui->readings1},
            {&Connection::readings2Updated, inside(w).ui->readings2},
        };
        for (const auto &panel : panels) {
            // The label's name makes each text different, so two signals wired to each other's
            // labels would be noticed.
            const QString text = "panel " + panel.label->objectName() + " &#9679;";
            // emit expands to nothing; the parentheses belong to the call through the member
            // pointer.
            emit(worker.*panel.signal)(text);
            QCOMPARE(panel.label->text(), text);
        }

        // Both states are sent, because one of them may be what the box shows already and would
        // prove nothing.
        for (bool state : {true, false}) {
            emit worker.deviceSoftEnableStateUpdate(state);
            QCOMPARE(inside(w).ui->soft_enable_checkbox->isChecked(), state);
            emit worker.devicePhysEnableOverrideUpdate(state);
            QCOMPARE(inside(w).ui->ignore_phys_disable_checkbox->isChecked(), state);
        }

        emit worker.error("Device error: <b>over current</b>");
        QVERIFY(inside(w).errorDialog->isVisible());
        QTextEdit *shown = inside(w).errorDialog->findChild<QTextEdit *>();
        QVERIFY(shown);
        // The tags must be gone, which shows that the dialog takes the message as rich text.
        QCOMPARE(shown->toPlainText(), QString("Device error: over current"));

        // From another thread the report arrives queued, on the window's thread.
        std::unique_ptr<QThread> other(QThread::create([&worker] { emit worker.busy(true, false); }));
        other->start();
        // Waiting for the thread runs no events on this one, so the report has been sent but not
        // yet delivered.
        QVERIFY(other->wait(5000));
        // Still enabled: a slot called directly on the other thread would already have disabled
        // the window. The next line runs events, and the change arrives.
        QVERIFY(w->isEnabled());
        QTRY_VERIFY(!w->isEnabled());
    }

    void glassStyleMakesPanesReadable()
    {
        auto w = startWindow(true);
        // Called directly, so the style is checked on platforms without the glass effect too.
        w->applyTransparentStyleSheet();
        QVERIFY(
            inside(w).ui->splitter->widget(0)->styleSheet().contains("QSplitter::handle { background: transparent; }"));
        // A splitter's handle 0 is always hidden; handle 1 is the one between the first two panes.
        QCOMPARE(inside(w).ui->splitter->handle(1)->styleSheet(), QString("background:transparent;"));
        QVERIFY(inside(w).ui->wellcomeText->styleSheet().startsWith("QLabel {"));
    }

    // Without the Windows effect each call has to report false, and the colour falls back to the
    // window colour of the application's palette, so callers get a usable value.
    void noGlassOutsideWindows()
    {
        QWidget widget;
        QVERIFY(!QtWin::isCompositionEnabled());
        QVERIFY(!QtWin::enableBlurBehindWindow(&widget, true));
        QVERIFY(!QtWin::extendFrameIntoClientArea(&widget, -1, -1, -1, -1));
        QCOMPARE(QtWin::colorizatinColor(), QApplication::palette().color(QPalette::Window));
    }
};

TUNELO_GUI_TEST_MAIN(MainWindowTest)

#include "tst_mainwindow.moc"
