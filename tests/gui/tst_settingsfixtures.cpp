// Every settings file that earlier versions of the program wrote loads into the window through the
// worker, offline and while the drive of the file is connected, and Apply then writes what the file
// holds, within the drive's limits.
#include "guitest.h"

#include "int32conversion.h"
#include "mwtestaccess.h"
#include "sim_bus.h"
#include "sim_profiles.h"
#include "sim_tcp.h"
#include "threadsignalspy.h"
#include "ui_mw.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QErrorMessage>
#include <QSettings>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <memory>

namespace {

// The simulated drive of one profile, on node 1, served over TCP on 127.0.0.1.
struct Drive
{
    SimBus bus;
    SimTcpGateway gateway{bus};

    explicit Drive(const SimProfile &profile) { bus.addNode(1, profile); }
    bool start()
    {
        std::string error;
        return gateway.start(0, &error);
    }
    QString port() const { return QStringLiteral("127.0.0.1:%1").arg(gateway.port()); }
};

// A file's values by parameter name, as the settings class reads them.
QHash<QString, double> fileValues(const QString &path)
{
    QSettings file(path, QSettings::IniFormat);
    QHash<QString, double> values;
    const int size = file.beginReadArray(QStringLiteral("BVT3Params"));
    for (int i = 0; i < size; ++i) {
        file.setArrayIndex(i);
        values.insert(file.value(QStringLiteral("name")).toString(), file.value(QStringLiteral("value")).toDouble());
    }
    return values;
}

// The message the error dialog shows; empty while it is closed.
QString messageShown(MW &window)
{
    auto *text = inside(window).errorDialog->findChild<QTextEdit *>();
    return inside(window).errorDialog->isVisible() && text ? text->toPlainText() : QString();
}

void dismissMessages(MW &window)
{
    for (int i = 0; i < 100 && inside(window).errorDialog->isVisible(); ++i)
        inside(window).errorDialog->accept();
}

// Loads the file through the window's load command and waits until the worker has done it.
void load(MW &window, const QString &path)
{
    dismissMessages(window);
    inside(window).paramsChanged = false;
    inside(window).askFileName = [path](const MWTestAccess::FileQuestion &) { return path; };
    ThreadSignalSpy done(&inside(window).connection, &Connection::taskDone);
    inside(window).on_load_settings_from_file_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(done.contains(QVariantList{int(Connection::TaskLoadSettingsFile)}), 5000);
    QCoreApplication::processEvents();
}

} // namespace

class SettingsFixturesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GuiTest::ScratchSettings> settings;
    std::unique_ptr<MW> offline;
    std::unique_ptr<MW> connected;
    Parameters driveSet;

    // The file was taken, its choices are shown as the window reads them (the value rounded; no item
    // for one that none shows), and the load's message names what needs the user's eye.
    void checkLoaded(MW &window, const QString &file)
    {
        const QString message = messageShown(window);
        QVERIFY2(inside(window).paramsChanged, qPrintable(message));
        QVERIFY2(message.isEmpty() || message.startsWith(QLatin1String("Warning: ")), qPrintable(message));
        if (file.contains(QLatin1String("-foc-"))) {
            const int item = file.section(QLatin1Char('-'), -1).section(QLatin1Char('.'), 0, 0).toInt();
            QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("FOC"))->currentIndex(), item);
        }
        if (file.contains(QLatin1String("-no-item"))) {
            QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("FBD"))->currentIndex(), -1);
            QVERIFY2(message.contains(QLatin1String("FBD: 12")), qPrintable(message));
        }
        if (file.contains(QLatin1String("-overrides"))) {
            for (const char *said :
                 {"overrideAddr1 aims at 554, the device command register: every Apply will send device command 2 "
                  "(restart)",
                  "overrideAddr2 aims at 6002, the read-only parameter HWSERIAL: every Apply will write 7 there",
                  "address 202: 1234"})
                QVERIFY2(message.contains(QLatin1String(said)), qPrintable(message));
        }
    }

private slots:
    void initTestCase()
    {
        settings = std::make_unique<GuiTest::ScratchSettings>();
        offline = std::make_unique<MW>(nullptr, true);
        connected = std::make_unique<MW>(nullptr, true);
        connect(&inside(connected).connection, &Connection::parametersRetreived, this,
                [this](const Parameters &p, bool fromFile) {
                    if (!fromFile)
                        driveSet = p;
                });
    }

    void cleanupTestCase()
    {
        connected.reset();
        offline.reset();
    }

    void everyFileLoadsAndApplies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("profile");
        const QDir earlier(QStringLiteral(TUNELO_EARLIER_SETTINGS));
        for (const QString &commit : earlier.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir folder(earlier.filePath(commit));
            for (const QString &name : folder.entryList({QStringLiteral("*.drc")}, QDir::Files)) {
                QString profile = QStringLiteral("pexa-pro"); // for the file of a program never connected
                for (const SimProfile &p : simProfiles()) {
                    const QString prefix = QString::fromStdString(p.name) + QLatin1Char('-');
                    if (name.startsWith(prefix) && !name.mid(prefix.size()).startsWith(QLatin1String("pro-")))
                        profile = QString::fromStdString(p.name);
                }
                QTest::addRow("%s/%s", qPrintable(commit), qPrintable(name)) << folder.filePath(name) << profile;
            }
        }
    }

    void everyFileLoadsAndApplies()
    {
        QFETCH(QString, path);
        QFETCH(QString, profile);
        const QString file = QFileInfo(path).fileName();

        load(*offline, path);
        checkLoaded(*offline, file);

        Drive drive(*simFindProfile(profile.toStdString()));
        QVERIFY(drive.start());
        if (inside(connected).connection.isConnected()) {
            inside(connected).connection.command(Connection::TaskDisconnect, true);
            QTRY_VERIFY_WITH_TIMEOUT(!inside(connected).connection.isConnected(), 5000);
        }
        driveSet = Parameters();
        inside(connected).connection.connectDevice(drive.port(), 1);
        inside(connected).connection.getParams();
        QTRY_VERIFY_WITH_TIMEOUT(driveSet.getParamCount() > 0 && inside(connected).ui->applyGroup->isEnabled(), 10000);
        const Parameters onDrive = driveSet;

        load(*connected, path);
        checkLoaded(*connected, file);
        dismissMessages(*connected);

        // What Apply must write: the file's value within the drive's limits; a choice beyond them
        // keeps the drive's own; what the file lacks, the drive's own. The override slots come last.
        const QHash<QString, double> values = fileValues(path);
        const Connection::DeviceIdentity device = inside(connected).connection.deviceIdentity();
        const QString model = Connection::deviceModelName(device.hwType, false);
        QHash<int, qint32> expected;
        for (int i = 0; i < onDrive.getParamCount(); ++i) {
            SingleParam p = onDrive.getParam(i);
            if (p.readonly || !p.supportedInDevice(model, device.capabilities)
                || (p.name == QLatin1String("TTR") && !device.capabilities.contains(CapScopeArmParameter)))
                continue;
            const double own = p.value;
            p.value = values.value(p.name, own);
            const bool choice = connected->findChild<QComboBox *>(p.name) != nullptr;
            // The drive compares the whole numbers it holds.
            const double value = p.convertToDeviceScale(p.value);
            if (value < p.convertToDeviceScale(p.min) || value > p.convertToDeviceScale(p.max))
                p.value = choice ? own : p.valueWithinLimits();
            expected.insert(p.addr, truncateToInt32(p.convertToDeviceScale(p.value)));
        }
        QList<SimWrite> overrides;
        for (int slot = 1; slot <= 3; ++slot) {
            const auto address = values.value(QStringLiteral("overrideAddr%1").arg(slot));
            if (address == 0)
                continue;
            overrides.append(
                {1, uint16_t(address), qint32(values.value(QStringLiteral("overrideVal%1").arg(slot))), 0});
            if (address == 554 && overrides.last().value == 2)
                break; // the drive restarts
        }

        drive.bus.clearLog();
        ThreadSignalSpy done(&inside(connected).connection, &Connection::taskDone);
        inside(connected).on_apply_button_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(done.contains(QVariantList{int(Connection::TaskSetParams)}), 10000);

        // Each catalogue entry is written once, before the override slots write theirs.
        const std::vector<SimWrite> writes = drive.bus.writes();
        QHash<int, qint32> written;
        for (const SimWrite &write : writes) {
            if (!written.contains(write.address))
                written.insert(write.address, write.value);
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QVERIFY2(written.contains(it.key()), qPrintable(QString::number(it.key())));
            QCOMPARE(written.value(it.key()), it.value());
        }
        auto at = writes.cbegin();
        for (const SimWrite &slot : std::as_const(overrides)) {
            at = std::find_if(at, writes.cend(),
                              [&](const SimWrite &w) { return w.address == slot.address && w.value == slot.value; });
            QVERIFY2(at != writes.cend(), qPrintable(QString::number(slot.address)));
        }
        dismissMessages(*connected);
    }
};

TUNELO_GUI_TEST_MAIN(SettingsFixturesTest)
#include "tst_settingsfixtures.moc"
