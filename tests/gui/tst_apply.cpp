// Apply, the apply button, "Auto apply", the change prompts and drive settings files, against a
// simulated PEXA Pro drive served over TCP on 127.0.0.1.
#include "guitest.h"
#include "modalanswerer.h"

#include "int32conversion.h"
#include "mwtestaccess.h"
#include "sim_bus.h"
#include "sim_profiles.h"
#include "sim_tcp.h"
#include "threadsignalspy.h"
#include "ui_mw.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QErrorMessage>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QListWidget>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using Edit = std::function<void(MWTestAccess)>;
Q_DECLARE_METATYPE(Edit)

class ApplyTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GuiTest::ScratchSettings> settings;
    QTemporaryDir files;
    SimBus bus;
    SimTcpGateway gateway{bus};
    std::unique_ptr<MW> w;
    Parameters driveSet;

    SingleParam param(MW &window, const char *name) const
    {
        return inside(window).guiParams.getParam(QString::fromLatin1(name));
    }

    int32_t driveRegister(const SingleParam &p)
    {
        int32_t value = 0;
        bus.withNode(1, [&](SimNode &n) { value = n.registers().value(uint16_t(p.addr)); });
        return value;
    }

    int32_t deviceValue(const SingleParam &p, double guiValue) const
    {
        return truncateToInt32(p.convertToDeviceScale(guiValue));
    }

    // The window's set as the drive delivered it, with no edit pending.
    void resetToDrive()
    {
        inside(w).paramsRetreived(driveSet, false);
        inside(w).updateApplyButtonState();
        QVERIFY(!inside(w).paramsChanged);
    }

    // Answers every file question with `name` in the scratch folder; "" answers as a cancel.
    void answerFileQuestions(MW &window, const QString &name, QList<MWTestAccess::FileQuestion> *asked = nullptr)
    {
        const QString path = name.isEmpty() ? QString() : files.filePath(name);
        inside(window).askFileName = [path, asked](const MWTestAccess::FileQuestion &q) {
            if (asked)
                asked->append(q);
            return path;
        };
    }

    // The window connected to the drive and showing what it read.
    void connectToDrive()
    {
        driveSet = Parameters();
        inside(w).connection.connectDevice(QStringLiteral("127.0.0.1:%1").arg(gateway.port()), 1);
        inside(w).connection.getParams();
        QTRY_VERIFY_WITH_TIMEOUT(driveSet.getParamCount() > 0 && inside(w).ui->applyGroup->isEnabled(), 15000);
        QVERIFY(inside(w).connection.isConnected());
    }

    // The value a settings file holds for `name`, read into a copy of the window's set.
    static double fileValue(MW &window, const QString &path, const char *name)
    {
        Parameters set = inside(window).guiParams;
        set.setParamValue(QString::fromLatin1(name), -12345);
        const QString result = set.loadFromFile(path);
        return result.isEmpty() ? set.getParam(QString::fromLatin1(name)).value : std::nan("");
    }

    static int fileEntries(const QString &path)
    {
        return QSettings(path, QSettings::IniFormat).value(QStringLiteral("BVT3Params/size")).toInt();
    }

    // Replaces the value text of entry `name` in a settings file.
    static void setFileValue(const QString &path, const QString &name, const QByteArray &value)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        QByteArray entry;
        for (const QByteArray &line : std::as_const(lines)) {
            if (line.endsWith("\\name=" + name.toLatin1()))
                entry = line.left(line.indexOf('\\'));
        }
        QVERIFY(!entry.isEmpty());
        for (QByteArray &line : lines) {
            if (line.startsWith(entry + "\\value="))
                line = entry + "\\value=" + value;
        }
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join('\n'));
    }

    // The message the error dialog shows; empty while it is closed.
    static QString errorShown(MW &window)
    {
        auto *text = inside(window).errorDialog->findChild<QTextEdit *>();
        return inside(window).errorDialog->isVisible() && text ? text->toPlainText() : QString();
    }

    // Closes the error dialog and every message queued behind it.
    static void dismissErrors(MW &window)
    {
        for (int i = 0; i < 100 && inside(window).errorDialog->isVisible(); ++i)
            inside(window).errorDialog->accept();
    }

    // Saves the window's settings as `name` in the scratch folder and returns the file's path.
    QString saveSettingsFile(const char *name)
    {
        const QString path = files.filePath(QLatin1String(name));
        QFile::remove(path);
        answerFileQuestions(*w, QLatin1String(name));
        inside(w).on_save_settings_to_file_clicked();
        if (!QTest::qWaitFor([&] { return QFile::exists(path); }, 5000))
            return QString();
        return path;
    }

    // The value a spin box or combo box shows.
    static double shownValue(QWidget *widget)
    {
        if (auto *spin = qobject_cast<QSpinBox *>(widget))
            return spin->value();
        if (auto *spin = qobject_cast<QDoubleSpinBox *>(widget))
            return spin->value();
        return qobject_cast<QComboBox *>(widget)->currentIndex();
    }

    // A wheel notch that would move the widget's value: away from the end it stands at.
    static int notchThatChanges(QWidget *widget)
    {
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            return combo->currentIndex() > 0 ? 1 : -1; // a notch up picks the item above
        if (auto *spin = qobject_cast<QDoubleSpinBox *>(widget))
            return spin->value() < spin->maximum() ? 1 : -1;
        auto *spin = qobject_cast<QSpinBox *>(widget);
        return spin->value() < spin->maximum() ? 1 : -1;
    }

    // A wheel notch with the pointer resting on the middle of `widget`, delivered as the platform
    // delivers one: to the window, which hands it to the widget under the pointer and, while no one
    // takes it, on to that widget's parents.
    static void wheelOver(QWidget *widget, int notches)
    {
        QWidget *window = widget->window();
        const QPoint at = widget->mapTo(window, widget->rect().center());
        QTest::mouseMove(window, at);
        QWheelEvent wheel(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel); // as QTest's key events; sendEvent would clear the mark
        qApp->notify(window->windowHandle(), &wheel);
        QCoreApplication::processEvents();
    }

    // The keyboard focus taken from `widget` by a click on the page selector's current item.
    void focusElsewhere()
    {
        QListWidget *selector = inside(w).ui->pageSelector;
        GuiTest::bringIntoView(selector);
        QTest::mouseClick(selector->viewport(), Qt::LeftButton, {},
                          selector->visualItemRect(selector->currentItem()).center());
        QTRY_VERIFY(selector->hasFocus());
    }

private slots:
    void initTestCase()
    {
        settings = std::make_unique<GuiTest::ScratchSettings>();
        QVERIFY(files.isValid());
        bus.addNode(1, *simFindProfile("pexa-pro"));
        std::string error;
        QVERIFY2(gateway.start(0, &error), error.c_str());

        w = std::make_unique<MW>(nullptr, true);
        connect(&inside(w).connection, &Connection::parametersRetreived, this,
                [this](const Parameters &p, bool fromFile) {
                    if (!fromFile)
                        driveSet = p;
                });
        connectToDrive();

        // A TBW or FOC value that is no item index of its combo box would be held as -1 and refused
        // by the drive on Apply: the tests start from an item the drive's range allows.
        for (const char *name : {"TBW", "FOC"}) {
            SingleParam p = driveSet.getParam(QString::fromLatin1(name));
            auto *combo = w->findChild<QComboBox *>(p.name);
            QVERIFY(combo);
            if (p.value >= 0 && p.value < combo->count())
                continue;
            int item = 0;
            while (item < combo->count() && (item < p.min || item > p.max))
                ++item;
            QVERIFY2(item < combo->count(), name);
            driveSet.setParamValue(p.name, item);
        }
    }

    void cleanupTestCase() { w.reset(); }

    // Apply writes every writable parameter the drive has, in device scale, with the edit among them.
    void applyWritesTheEditedSet()
    {
        resetToDrive();
        const SingleParam kvp = param(*w, "KVP");
        const int edited = inside(w).ui->KVP->value() == 50 ? 60 : 50;
        inside(w).ui->KVP->setValue(edited);
        bus.clearLog();

        inside(w).on_apply_button_clicked();
        QVERIFY(!inside(w).paramsChanged);
        QVERIFY(!inside(w).paramsSaved);
        QCOMPARE(inside(w).ui->statusBar->currentMessage(),
                 QStringLiteral("Parameters applied on the connected device"));
        QTRY_COMPARE_WITH_TIMEOUT(driveRegister(kvp), deviceValue(kvp, edited), 10000);

        // Each writable entry the drive supports is written in device scale: the edit with the window's
        // value, every other entry with the drive's own value, also where its widgets cannot show it
        // (the drive's NOTCHFILT 0 shows as the widgets' lowest values, which pack to 655616).
        QVERIFY(param(*w, "NOTCHFILT").value != driveSet.getParam(QStringLiteral("NOTCHFILT")).value);
        const Connection::DeviceIdentity device = inside(w).connection.deviceIdentity();
        const QString model = Connection::deviceModelName(device.hwType, false);
        QHash<uint16_t, int32_t> expected;
        for (int i = 0; i < inside(w).guiParams.getParamCount(); ++i) {
            const SingleParam p = inside(w).guiParams.getParam(i);
            const double value = p.name == kvp.name ? double(edited) : driveSet.getParam(p.name).value;
            if (!p.readonly && p.supportedInDevice(model, device.capabilities))
                expected.insert(uint16_t(p.addr), deviceValue(p, value));
        }
        QVERIFY(expected.size() > 40);
        QCOMPARE(expected.value(uint16_t(kvp.addr)), deviceValue(kvp, edited));
        const auto written = [this] {
            QHash<uint16_t, int32_t> last;
            for (const SimWrite &write : bus.writes())
                last.insert(write.address, write.value);
            return last;
        };
        QTRY_VERIFY_WITH_TIMEOUT(written().size() >= expected.size(), 10000);
        const QHash<uint16_t, int32_t> drive = written();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QVERIFY2(drive.contains(it.key()), qPrintable(QString::number(it.key())));
            QCOMPARE(drive.value(it.key()), it.value());
        }
    }

    // An edit of a widget of a packed parameter writes the packed widgets; an edit undone before Apply
    // leaves the drive's own value.
    void editsOfPackedParameters_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("written"); // the widgets' value, else the drive's own
        QTest::newRow("notch frequency") << Edit([](MWTestAccess m) { m.ui->NFF->setValue(20.0); }) << "NOTCHFILT"
                                         << true;
        QTest::newRow("single-turn bits")
            << Edit([](MWTestAccess m) { m.ui->FBST->setValue(16); }) << "SERIALENCBITS" << true;
        QTest::newRow("notch frequency, undone") << Edit([](MWTestAccess m) {
            const double shown = m.ui->NFF->value();
            m.ui->NFF->setValue(20.0);
            m.setParams();
            m.ui->NFF->setValue(shown);
        }) << "NOTCHFILT" << false;
    }
    void editsOfPackedParameters()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, name);
        QFETCH(bool, written);
        resetToDrive();
        edit(inside(w));
        inside(w).setParams();
        const SingleParam p = inside(w).guiParams.getParam(name);
        const double fromDrive = driveSet.getParam(name).value;
        QVERIFY(p.value != fromDrive);
        bus.clearLog();

        // Whole write-alls only: a row ends when its write-all has, so no write of it lands in the next.
        ThreadSignalSpy done(&inside(w).connection, &Connection::taskDone);
        inside(w).on_apply_button_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(done.contains(QVariantList{int(Connection::TaskSetParams)}), 10000);
        const auto lastWrite = [&]() -> std::optional<int32_t> {
            std::optional<int32_t> value;
            for (const SimWrite &write : bus.writes()) {
                if (write.address == p.addr)
                    value = write.value;
            }
            return value;
        };
        QVERIFY(lastWrite().has_value());
        QCOMPARE(*lastWrite(), deviceValue(p, written ? p.value : fromDrive));
        QCOMPARE(driveRegister(p), *lastWrite());
    }

    void loadedPackedWord_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("untouched") << false;
        QTest::newRow("notch frequency edited") << true;
    }

    // A loaded value that its widgets cannot show (the drive's NOTCHFILT 0, saved as the drive holds
    // it) is written as the file holds it, not as the widgets rebuild it, until the user edits them.
    void loadedPackedWord()
    {
        QFETCH(bool, edited);
        resetToDrive();
        const SingleParam notch = param(*w, "NOTCHFILT");
        QCOMPARE(driveSet.getParam(notch.name).value, 0.0);
        const QString path = saveSettingsFile("notch.drc");
        QVERIFY(!path.isEmpty());
        QCOMPARE(fileValue(*w, path, "NOTCHFILT"), 0.0);

        // The drive now holds a notch filter its widgets show.
        constexpr int32_t onDrive = 6556315;
        bus.withNode(1, [&](SimNode &n) { n.registers().setValue(uint16_t(notch.addr), onDrive); });
        Parameters read = driveSet;
        read.setParamValue(notch.name, onDrive);
        inside(w).paramsRetreived(read, false);
        QCOMPARE(param(*w, "NOTCHFILT").value, double(onDrive));

        answerFileQuestions(*w, QStringLiteral("notch.drc"));
        QVERIFY(!inside(w).paramsChanged);
        inside(w).on_load_settings_from_file_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(inside(w).paramsChanged, 5000); // the loaded set has arrived
        if (edited)
            inside(w).ui->NFF->setValue(20.0);
        inside(w).setParams();
        const double expected = edited ? param(*w, "NOTCHFILT").value : 0.0;

        ThreadSignalSpy done(&inside(w).connection, &Connection::taskDone);
        inside(w).on_apply_button_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(done.contains(QVariantList{int(Connection::TaskSetParams)}), 10000);
        const int32_t written = driveRegister(notch);
        bus.withNode(1, [&](SimNode &n) { n.registers().setValue(uint16_t(notch.addr), 0); });
        QCOMPARE(written, deviceValue(notch, expected));
        dismissErrors(*w);
    }

    // The button announces an edit and is the default; after Apply it reads as at start.
    void applyButtonFollowsTheChangeMark()
    {
        resetToDrive();
        QCOMPARE(inside(w).ui->apply_button->text(), QStringLiteral("Apply settings [Alt+A]"));
        QVERIFY(!inside(w).ui->apply_button->isDefault());

        inside(w).ui->KVP->setValue(inside(w).ui->KVP->value() + 1);
        inside(w).updateApplyButtonState();
        QCOMPARE(inside(w).ui->apply_button->text(), QStringLiteral("Apply settings (parameters changed)"));
        QVERIFY(inside(w).ui->apply_button->isDefault());

        inside(w).on_apply_button_clicked();
        inside(w).updateApplyButtonState();
        QCOMPARE(inside(w).ui->apply_button->text(), QStringLiteral("Apply settings [Alt+A]"));
        QVERIFY(!inside(w).ui->apply_button->isDefault());
    }

    // With "Auto apply" the once-a-second timer writes an edit without any click.
    void autoApplyWritesAnEditWithinASecond()
    {
        resetToDrive();
        const SingleParam kvp = param(*w, "KVP");
        const int edited = inside(w).ui->KVP->value() + 3;
        inside(w).ui->autoApply->setChecked(true);
        inside(w).ui->KVP->setValue(edited);
        QTRY_COMPARE_WITH_TIMEOUT(driveRegister(kvp), deviceValue(kvp, edited), 2500);
        QVERIFY(!inside(w).paramsChanged);
        inside(w).ui->autoApply->setChecked(false);
    }

    // Without a drive Apply does nothing and keeps the mark.
    void applyWithoutADriveKeepsTheMark()
    {
        resetToDrive();
        inside(w).ui->KVP->setValue(inside(w).ui->KVP->value() + 1);
        inside(w).ui->applyGroup->setEnabled(false);
        inside(w).on_apply_button_clicked();
        QVERIFY(inside(w).areParamsChanged());
        inside(w).ui->applyGroup->setEnabled(true);
    }

    // The prompt chain before closing the window, disconnecting or restarting the drive: the change
    // prompt first, the saved prompt after it, Abort or Escape in either keeps the window and the drive,
    // and an edit keeps its change mark, also after "Continue without applying".
    void promptsBeforeCloseAndDisconnect_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("boxes");

        const QString dontApply = QStringLiteral("Continue without applying");
        for (const char *road : {"close", "disconnect", "restart"}) {
            QTest::addRow("%s: Abort the change prompt", road)
                << road << true << QStringList{QStringLiteral("Abort")} << 1;
            QTest::addRow("%s: Escape the change prompt", road)
                << road << true << QStringList{ModalAnswerer::Escape} << 1;
            QTest::addRow("%s: continue, Abort the saved prompt", road)
                << road << true << QStringList{dontApply, QStringLiteral("Abort")} << 2;
            QTest::addRow("%s: continue, Escape the saved prompt", road)
                << road << true << QStringList{dontApply, ModalAnswerer::Escape} << 2;
            QTest::addRow("%s: only the saved prompt, Escape", road)
                << road << false << QStringList{ModalAnswerer::Escape} << 1;
        }
    }

    void promptsBeforeCloseAndDisconnect()
    {
        QFETCH(QString, road);
        QFETCH(bool, edited);
        QFETCH(QStringList, answers);
        QFETCH(int, boxes);
        resetToDrive();
        inside(w).paramsSaved = false;
        if (edited)
            inside(w).ui->KVP->setValue(inside(w).ui->KVP->value() + 1);
        w->show();

        ModalAnswerer answerer(answers);
        if (road == QLatin1String("disconnect"))
            inside(w).on_disconnect_button_clicked();
        else if (road == QLatin1String("restart"))
            inside(w).on_restartDrive_clicked();
        else
            QVERIFY(!w->close());
        QCOMPARE(answerer.seen.size(), boxes);
        QVERIFY(answerer.unanswered().isEmpty());
        const QString changeText = QStringLiteral(
            "Some paramets have been changed since last Apply. Changed settings won't take effect before Apply.");
        const QString savedText = QStringLiteral("Some paramets have been changed since last Save to drive. Last "
                                                 "changes will be lost on drive power-off if not saved.");
        QCOMPARE(answerer.seen.first().text, edited ? changeText : savedText);
        QCOMPARE(answerer.seen.last().text, boxes == 2 || !edited ? savedText : changeText);
        QCOMPARE(answerer.seen.last().defaultButton, answerer.seen.last().text == savedText
                                                         ? QStringLiteral("Save to drive now")
                                                         : QStringLiteral("Apply settings"));
        QVERIFY(w->isVisible());
        QTest::qWait(300);
        QVERIFY(inside(w).connection.isConnected());
        QVERIFY(!inside(w).paramsSaved);
        QCOMPARE(inside(w).paramsChanged, edited);
        inside(w).updateApplyButtonState();
        QCOMPARE(inside(w).ui->apply_button->text(), edited ? QStringLiteral("Apply settings (parameters changed)")
                                                            : QStringLiteral("Apply settings [Alt+A]"));
        w->hide();
    }

    // The Yes/No change prompt applies on Yes; on No the edit stays unapplied and marked.
    void yesNoPrompt()
    {
        resetToDrive();
        const SingleParam kvp = param(*w, "KVP");
        const int edited = inside(w).ui->KVP->value() + 5;
        inside(w).ui->KVP->setValue(edited);
        {
            ModalAnswerer answerer({QStringLiteral("&No")});
            QVERIFY(!inside(w).checkIfParamsChangedAndAskUser(MWTestAccess::AskApplyYesNo));
            QCOMPARE(answerer.seen.size(), 1);
        }
        QVERIFY(inside(w).paramsChanged);
        ModalAnswerer answerer({QStringLiteral("&Yes")});
        QVERIFY(!inside(w).checkIfParamsChangedAndAskUser(MWTestAccess::AskApplyYesNo));
        QCOMPARE(answerer.seen.size(), 1);
        QVERIFY(!inside(w).paramsChanged);
        QTRY_COMPARE_WITH_TIMEOUT(driveRegister(kvp), deviceValue(kvp, edited), 5000);
    }

    // Entering a settings page refreshes the apply button at once; entering Testing asks whether to
    // apply an edit (Yes/No), unless a plot is shown in place of the help.
    void pageEntry_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("helpShown");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("buttonRefreshed");
        QTest::addColumn<bool>("applied");
        QTest::newRow("Goals") << 2 << true << QStringList{} << true << false;
        QTest::newRow("Machine") << 3 << true << QStringList{} << true << false;
        QTest::newRow("Tuning") << 4 << true << QStringList{} << true << false;
        QTest::newRow("Fault limits") << 5 << true << QStringList{} << true << false;
        QTest::newRow("Goals with a plot shown") << 2 << false << QStringList{} << true << false;
        QTest::newRow("Testing, Yes") << 6 << true << QStringList{QStringLiteral("&Yes")} << false << true;
        QTest::newRow("Testing, No") << 6 << true << QStringList{QStringLiteral("&No")} << false << false;
        QTest::newRow("Testing with a plot shown") << 6 << false << QStringList{} << false << false;
    }
    void pageEntry()
    {
        QFETCH(int, row);
        QFETCH(bool, helpShown);
        QFETCH(QStringList, answers);
        QFETCH(bool, buttonRefreshed);
        QFETCH(bool, applied);
        resetToDrive();
        // Offline help fails quietly where it is missing: a failed online load would reload the page.
        inside(w).offlineHelp = true;
        inside(w).ui->pageSelector->setCurrentRow(0);
        inside(w).applyStateTimer->stop();
        const SingleParam kvp = param(*w, "KVP");
        const int32_t onDrive = driveRegister(kvp);
        const int edited = inside(w).ui->KVP->value() + 4;
        inside(w).ui->KVP->setValue(edited);
        inside(w).ui->apply_button->setText(QStringLiteral("untouched"));
        inside(w).helpShown = helpShown;

        ModalAnswerer answerer(answers);
        inside(w).ui->pageSelector->setCurrentRow(row);
        QCOMPARE(inside(w).ui->pages->currentIndex(), row);
        QCOMPARE(answerer.seen.size(), answers.size());
        QCOMPARE(inside(w).ui->apply_button->text(),
                 buttonRefreshed ? QStringLiteral("Apply settings (parameters changed)") : QStringLiteral("untouched"));
        QCOMPARE(inside(w).areParamsChanged(), !applied);
        if (applied)
            QTRY_COMPARE_WITH_TIMEOUT(driveRegister(kvp), deviceValue(kvp, edited), 5000);
        else
            QCOMPARE(driveRegister(kvp), onDrive);

        inside(w).helpShown = true;
        inside(w).ui->pageSelector->setCurrentRow(0);
        inside(w).applyStateTimer->start();
    }

    // Online help that fails is loaded again at once; that reload does not ask the Testing page's
    // question a second time.
    void testingAsksOnceWhileHelpFails()
    {
        resetToDrive();
        inside(w).offlineHelp = true;
        inside(w).ui->pageSelector->setCurrentRow(0);
        inside(w).offlineHelp = false;
        inside(w).helpLoadFailures = 0;
        inside(w).ui->KVP->setValue(inside(w).ui->KVP->value() + 4);

        ModalAnswerer answerer({QStringLiteral("&No"), QStringLiteral("&No")});
        inside(w).ui->pageSelector->setCurrentRow(6);
        QTRY_VERIFY_WITH_TIMEOUT(inside(w).helpLoadFailures >= 1, 10000);
        QTest::qWait(300);
        QCOMPARE(answerer.seen.size(), 1);
        QVERIFY(inside(w).areParamsChanged());

        inside(w).offlineHelp = true;
        inside(w).ui->pageSelector->setCurrentRow(0);
    }

    // The wheel changes a spin box or combo box only while it has the keyboard focus, which a click
    // gives it; on every page and in the parameter override dialog.
    void wheelNeedsFocus_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("widget");
        QTest::newRow("Goals, combo box") << 2 << "CM";
        QTest::newRow("Goals, spin box") << 2 << "CAL";
        QTest::newRow("Machine, combo box") << 3 << "MT";
        QTest::newRow("Machine, decimal spin box") << 3 << "AXS";
        QTest::newRow("Tuning, spin box") << 4 << "KVP";
        QTest::newRow("Fault limits, decimal spin box") << 5 << "FUV";
        QTest::newRow("Testing, spin box") << 6 << "stimulusTarget1";
        QTest::newRow("Testing, combo box") << 6 << "ScopeTriggerChoice";
        QTest::newRow("override dialog, spin box") << -1 << "overrideVal1";
        QTest::newRow("override dialog, address") << -1 << "customParamDisplay";
    }
    void wheelNeedsFocus()
    {
        QFETCH(int, page);
        QFETCH(QString, widget);
        resetToDrive();
        inside(w).offlineHelp = true;
        if (page >= 0)
            inside(w).ui->pageSelector->setCurrentRow(page);
        auto *target = w->findChild<QWidget *>(widget);
        QVERIFY(target);
        focusElsewhere();
        GuiTest::bringIntoView(target);
        QVERIFY(!target->hasFocus());

        const double before = shownValue(target);
        const int notch = notchThatChanges(target);
        wheelOver(target, notch);
        QCOMPARE(shownValue(target), before);
        QVERIFY(!target->hasFocus());

        // Click to focus; a combo box's list, opened by the click, is closed again with Escape, and the
        // window is the active one again once the list's window has come and gone.
        QTest::mouseClick(target, Qt::LeftButton);
        if (QWidget *list = QApplication::activePopupWidget()) {
            QTest::keyClick(list, Qt::Key_Escape);
            GuiTest::bringIntoView(target);
        }
        QTRY_VERIFY(target->hasFocus());
        wheelOver(target, notch);
        QVERIFY(shownValue(target) != before);

        inside(w).overrideParamsDialog->hide();
        inside(w).ui->pageSelector->setCurrentRow(0);
    }

    // With "Auto apply" on, a wheel notch over a gain the pointer merely rests on writes nothing.
    void wheelOverUnfocusedGainWritesNothing()
    {
        resetToDrive();
        inside(w).offlineHelp = true;
        inside(w).ui->pageSelector->setCurrentRow(4);
        focusElsewhere();
        GuiTest::bringIntoView(inside(w).ui->KVP);
        const SingleParam kvp = param(*w, "KVP");
        const int shown = inside(w).ui->KVP->value();
        const int32_t onDrive = driveRegister(kvp);
        inside(w).ui->autoApply->setChecked(true);
        bus.clearLog();

        wheelOver(inside(w).ui->KVP, notchThatChanges(inside(w).ui->KVP));
        QTest::qWait(2200); // two ticks of the apply timer
        inside(w).ui->autoApply->setChecked(false);
        QCOMPARE(inside(w).ui->KVP->value(), shown);
        QVERIFY(!inside(w).paramsChanged);
        for (const SimWrite &write : bus.writes())
            QVERIFY(write.address != kvp.addr);
        QCOMPARE(driveRegister(kvp), onDrive);
        inside(w).ui->pageSelector->setCurrentRow(0);
    }

    // After "Apply settings" in the change prompt the saved prompt follows, as Apply leaves the
    // settings unsaved; "Discard changes" lets the window close.
    void savedPromptFollowsApply()
    {
        resetToDrive();
        inside(w).paramsSaved = true;
        inside(w).ui->KVP->setValue(inside(w).ui->KVP->value() + 2);
        w->show();
        ModalAnswerer answerer({QStringLiteral("Apply settings"), QStringLiteral("Discard changes")});
        QVERIFY(w->close());
        QCOMPARE(answerer.seen.size(), 2);
        QVERIFY(!inside(w).paramsSaved);
        QVERIFY(!inside(w).paramsChanged);
    }

    // A save holds the edited values, applied or not, and leaves the marks alone; a load shows the
    // file's values as changes and writes nothing to the drive.
    void saveAndLoadSettingsFile()
    {
        resetToDrive();
        const SingleParam kvp = param(*w, "KVP");
        const int driveValue = inside(w).ui->KVP->value();
        const int edited = driveValue + 7;
        inside(w).ui->KVP->setValue(edited);
        inside(w).paramsSaved = true;
        QList<MWTestAccess::FileQuestion> asked;
        answerFileQuestions(*w, QStringLiteral("edited.drc"), &asked);
        const QString path = files.filePath(QStringLiteral("edited.drc"));

        inside(w).on_save_settings_to_file_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 5000);
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].save);
        QCOMPARE(asked[0].filter, QStringLiteral("Drive settings (*.drc)"));
        QVERIFY(asked[0].start.endsWith(QLatin1String("/settings.drc")));
        QCOMPARE(inside(w).fileDialogFolder, files.path());
        QCOMPARE(fileValue(*w, path, "KVP"), double(edited));
        // A packed word its widgets cannot show goes into the file as the drive holds it.
        QVERIFY(param(*w, "NOTCHFILT").value != driveSet.getParam(QStringLiteral("NOTCHFILT")).value);
        QCOMPARE(fileValue(*w, path, "NOTCHFILT"), driveSet.getParam(QStringLiteral("NOTCHFILT")).value);
        QVERIFY(inside(w).areParamsChanged());
        QVERIFY(inside(w).paramsSaved);

        resetToDrive();
        QCOMPARE(inside(w).ui->KVP->value(), driveValue);
        bus.clearLog();
        const int32_t onDrive = driveRegister(kvp);
        inside(w).on_load_settings_from_file_clicked();
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).ui->KVP->value(), edited, 5000);
        QCOMPARE(asked.size(), 2);
        QVERIFY(!asked[1].save);
        QCOMPARE(asked[1].start, files.path());
        inside(w).updateApplyButtonState();
        QCOMPARE(inside(w).ui->apply_button->text(), QStringLiteral("Apply settings (parameters changed)"));
        QTest::qWait(200);
        QCOMPARE(driveRegister(kvp), onDrive);
        for (const SimWrite &write : bus.writes())
            QVERIFY(write.address != kvp.addr);
    }

    // A name typed without an ending is saved with ".drc", so that the Load dialog's filter shows the
    // file. The dialog asked about the typed name only: a file of the completed name is asked about
    // here, and refusing keeps it as it was.
    void settingsFileNameWithoutEnding_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("answer"); // to a question about replacing the file
        QTest::addColumn<bool>("written");
        QTest::newRow("new file, no question") << false << "&No" << true;
        QTest::newRow("existing file replaced") << true << "&Yes" << true;
        QTest::newRow("existing file kept") << true << "&No" << false;
    }
    void settingsFileNameWithoutEnding()
    {
        QFETCH(bool, existing);
        QFETCH(QString, answer);
        QFETCH(bool, written);
        resetToDrive();
        const QString typed = files.filePath(QStringLiteral("typed"));
        const QString completed = typed + QStringLiteral(".drc");
        QFile::remove(completed);
        if (existing) {
            QFile old(completed);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the engineer's older settings\n");
        }
        answerFileQuestions(*w, QStringLiteral("typed"));
        ModalAnswerer answerer({answer});

        inside(w).on_save_settings_to_file_clicked();
        QCOMPARE(answerer.seen.size(), existing ? 1 : 0);
        if (existing)
            QVERIFY2(answerer.seen[0].text.contains(QStringLiteral("typed.drc")), qPrintable(answerer.seen[0].text));
        if (written) {
            QTRY_VERIFY_WITH_TIMEOUT(fileEntries(completed) > 0, 5000);
            QCOMPARE(fileValue(*w, completed, "KVP"), double(inside(w).ui->KVP->value()));
        } else {
            QTest::qWait(300);
            QFile old(completed);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("the engineer's older settings\n"));
        }
        QVERIFY(!QFile::exists(typed));
    }

    void loadedChoices_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("shown");     // the combo box's item after the load; -2: the drive's own
        QTest::addColumn<QString>("named"); // what the load's message says of the entry; empty: nothing
        QTest::addColumn<int>("written");   // what Apply writes; -2: the drive's own
        QTest::newRow("over current item 1 as read back, connected")
            << "FOC" << QByteArray("1.02") << true << 1 << "" << 17;
        QTest::newRow("feedback device 12, connected") << "FBD" << QByteArray("12") << true << -1 << "FBD: 12" << 12;
        QTest::newRow("control mode 9, connected")
            << "CM" << QByteArray("9") << true << -2 << "CM: 9 in the file, the drive's 1 kept" << -2;
        QTest::newRow("bandwidth 20, offline") << "TBW" << QByteArray("20") << false << -1 << "TBW: 20" << 0;
    }

    // A choice from a file is shown as the window reads it, the value rounded; one that no item shows
    // leaves the combo box without an item and is named, and Apply writes it as the file holds it. A
    // choice beyond the connected drive's limits keeps the drive's own, named too.
    void loadedChoices()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, value);
        QFETCH(bool, connected);
        QFETCH(int, shown);
        QFETCH(QString, named);
        QFETCH(int, written);
        if (!inside(w).connection.isConnected()) // a test before closed the window
            connectToDrive();
        resetToDrive();
        const QString path = saveSettingsFile("choice.drc");
        QVERIFY(!path.isEmpty());
        setFileValue(path, name, value);

        std::unique_ptr<MW> offline;
        if (!connected)
            offline = std::make_unique<MW>(nullptr, true);
        MW &window = connected ? *w : *offline;
        dismissErrors(window);
        answerFileQuestions(window, QStringLiteral("choice.drc"));
        const auto *combo = window.findChild<QComboBox *>(name);
        QVERIFY(combo);
        const int driveItem = combo->currentIndex();
        const SingleParam p = param(window, name.toLatin1().constData());
        const int32_t onDrive = driveRegister(p);
        inside(window).paramsChanged = false;

        inside(window).on_load_settings_from_file_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(inside(window).paramsChanged, 5000);
        QTest::qWait(100);
        if (named.isEmpty())
            QVERIFY2(!errorShown(window).contains(name + ":"), qPrintable(errorShown(window)));
        else
            QVERIFY2(errorShown(window).contains(named), qPrintable(errorShown(window)));
        QCOMPARE(combo->currentIndex(), shown == -2 ? driveItem : shown);
        dismissErrors(window);
        if (!connected)
            return;

        bus.clearLog();
        ThreadSignalSpy done(&inside(window).connection, &Connection::taskDone);
        inside(window).on_apply_button_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(done.contains(QVariantList{int(Connection::TaskSetParams)}), 10000);
        std::optional<int32_t> last;
        for (const SimWrite &write : bus.writes()) {
            if (write.address == p.addr)
                last = write.value;
        }
        QVERIFY(last.has_value());
        QCOMPARE(*last, written == -2 ? onDrive : written);
        bus.withNode(1, [&](SimNode &n) { n.registers().setValue(uint16_t(p.addr), onDrive); });
        dismissErrors(window);
    }

    // A cancelled dialog changes nothing, not even the start folder.
    void cancelledFileDialogsChangeNothing()
    {
        resetToDrive();
        const QString folder = inside(w).fileDialogFolder;
        answerFileQuestions(*w, QString());
        inside(w).on_save_settings_to_file_clicked();
        inside(w).on_load_settings_from_file_clicked();
        QTest::qWait(100);
        QCOMPARE(inside(w).fileDialogFolder, folder);
        QVERIFY(!inside(w).paramsChanged);
    }

    // A window that has never met a drive keeps every entry of its set when it saves, so a file
    // loaded, edited and saved offline comes back whole.
    void offlineSaveKeepsEveryEntry()
    {
        resetToDrive();
        answerFileQuestions(*w, QStringLiteral("drive.drc"));
        inside(w).on_save_settings_to_file_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(files.filePath(QStringLiteral("drive.drc"))), 5000);

        MW offline(nullptr, true);
        QVERIFY(!inside(offline).connection.isConnected());
        answerFileQuestions(offline, QStringLiteral("drive.drc"));
        inside(offline).on_load_settings_from_file_clicked();
        QTRY_COMPARE_WITH_TIMEOUT(inside(offline).ui->KVP->value(), inside(w).ui->KVP->value(), 5000);
        const int edited = inside(offline).ui->KVP->value() + 11;
        inside(offline).ui->KVP->setValue(edited);
        QCOMPARE(inside(offline).ui->KVP->value(), edited);
        answerFileQuestions(offline, QStringLiteral("offline.drc"));
        const QString path = files.filePath(QStringLiteral("offline.drc"));

        inside(offline).on_save_settings_to_file_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 5000);
        QCOMPARE(fileEntries(path), inside(offline).guiParams.getParamCount());
        QCOMPARE(fileValue(offline, path, "KVP"), double(edited));

        inside(offline).ui->KVP->setValue(edited - 1);
        inside(offline).on_load_settings_from_file_clicked();
        QTRY_COMPARE_WITH_TIMEOUT(inside(offline).ui->KVP->value(), edited, 5000);
    }
};

TUNELO_GUI_TEST_MAIN(ApplyTest)
#include "tst_apply.moc"
