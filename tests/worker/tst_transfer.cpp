// Reading and writing the whole parameter table, clearing faults and settings files, against a
// simulated drive over TCP on 127.0.0.1; the window's direct access to the table.

#include "simdrivelink.h"
#include "workerevents.h"
#include "workerprobe.h"
#include "workertest.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using Write = QPair<int, int>;

namespace {

SingleParam param(const Parameters &p, const char *name)
{
    return p.getParam(QString::fromLatin1(name));
}

// Parameter sets the worker emits, as they arrive in the test thread.
class ParameterSets : public QObject
{
public:
    explicit ParameterSets(Connection &worker)
    {
        connect(&worker, &Connection::parametersRetreived, this,
                [this](Parameters p, bool fromFile) { sets << qMakePair(p, fromFile); });
    }
    QList<QPair<Parameters, bool>> sets;
};

} // namespace

void WorkerTest::readAll()
{
    SimDriveLink drive;
    drive.addNode(1, "pexa-pro");
    drive.setRegister(1, 411, 2500);           // MMC, 1000 per A
    drive.defineRegister(1, 565, 4000, 1, -1); // FBR without an upper limit
    drive.defineRegister(1, 202, 2000, 0, -1); // KVP: -1 is an ordinary maximum
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), 1));
    // An entry the drive lacks (FWVER is Kalder's) keeps its limits.
    SingleParam fwver = param(probe.access.params, "FWVER");
    fwver.min = 3;
    fwver.max = 7;
    probe.access.params.replaceParam(fwver);
    QSignalSpy retrieved(&probe, &Connection::parametersRetreived);
    QSignalSpy errors(&probe, &Connection::error);

    drive.clearLog();
    probe.access.getParamsTask();

    QCOMPARE(errors.count(), 0);
    QCOMPARE(retrieved.count(), 1);
    QCOMPARE(retrieved.at(0).at(1).toBool(), false);
    const Parameters p = retrieved.at(0).at(0).value<Parameters>();
    QCOMPARE(param(p, "MMC").value, 2.5);
    QCOMPARE(param(p, "MMC").max, 25.0);
    QCOMPARE(param(p, "CM").value, 1.0); // drive mode 2
    QCOMPARE(param(p, "CM").min, 0.0);
    QCOMPARE(param(p, "FBR").max, 1073741824.0);
    QCOMPARE(param(p, "KVP").max, -1.0);
    QCOMPARE(param(p, "HWTYPE").value, 11001.0);
    QCOMPARE(param(p, "FWVER").value, -1.0);
    QCOMPARE(param(p, "FWVER").min, 3.0);
    QCOMPARE(param(p, "FWVER").max, 7.0);
    // The capability words are the connect's, never overwritten by the table read.
    QCOMPARE(param(p, "CAPS1").value, 0x98000);
    QCOMPARE(param(p, "CAPS2").value, 0x80);
    QCOMPARE(probe.access.lastControlMode, 1);
    QCOMPARE(drive.readCount(1, 6010), 0);
}

void WorkerTest::readAllStopsAtFailure()
{
    SimDriveLink drive;
    drive.addNode(1, "pexa");
    drive.setRegister(1, 202, 1234); // KVP comes after FBR in the table
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), 1));
    QSignalSpy retrieved(&probe, &Connection::parametersRetreived);
    QSignalSpy errors(&probe, &Connection::error);

    drive.silence(1, 565, 1);
    probe.access.getParamsTask();

    QCOMPARE(errors.count(), 1);
    const QString report = errors.at(0).at(0).toString();
    QVERIFY2(report.startsWith("Communication error flags: <br>"), qPrintable(report));
    QVERIFY2(report.endsWith("Occurred while accessing parameter: name=undefined, addr=565, GUI value=-1, HW value=-1"),
             qPrintable(report));
    QVERIFY(probe.access.tasks.contains(Connection::TaskDisconnect));
    // The entries read so far are emitted; the rest keep their values.
    QCOMPARE(retrieved.count(), 1);
    const Parameters p = retrieved.at(0).at(0).value<Parameters>();
    QCOMPARE(param(p, "HWTYPE").value, 11000.0);
    QCOMPARE(param(p, "KVP").value, 0.0);
    QCOMPARE(drive.readCount(1, 202), 0);
}

void WorkerTest::writeAll_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("pro"); // MPP is Pexa Pro's; TTR needs the scope arm parameter, TBT the trigger delay
    QTest::newRow("pexa") << "pexa" << false;
    QTest::newRow("pexa-pro") << "pexa-pro" << true;
}

void WorkerTest::writeAll()
{
    QFETCH(QString, profile);
    QFETCH(bool, pro);
    SimDriveLink drive;
    drive.addNode(1, profile);
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), 1));
    probe.access.getParamsTask();
    QCOMPARE(probe.access.lastControlMode, 1);

    Parameters p = probe.access.params;
    p.setParamValue("CM", 0);
    p.setParamValue("MMC", 2.5);
    p.setParamValue("HWSERIAL", 99);
    p.setParamValue("overrideAddr1", 202);
    p.setParamValue("overrideVal1", 777);
    p.setParamValue("overrideAddr3", 201);
    p.setParamValue("overrideVal3", 55);
    probe.setParams(p);

    QList<int> modes;
    bool cmWrittenFirst = false;
    QObject::connect(&probe, &Connection::controlModeChanged, [&](int mode) {
        modes << mode;
        cmWrittenFirst = drive.wrote(1, 559);
    });
    drive.clearLog();
    probe.access.setParamsTask();

    QCOMPARE(probe.access.stringifyJBBusErrors(), QString());
    const QList<Write> writes = drive.parameterWrites(1);
    QCOMPARE(writes.first(), Write(10, 3));
    // The override slots last; slot 2 names no address and writes nothing.
    QCOMPARE(writes.mid(writes.size() - 2), (QList<Write>{{202, 777}, {201, 55}}));
    QVERIFY(writes.contains(Write(202, 2000))); // unchanged entries are written as well
    QVERIFY(writes.contains(Write(411, 2500)));
    QVERIFY(writes.contains(Write(559, 1)));
    QCOMPARE(modes, QList<int>{0});
    QVERIFY(!cmWrittenFirst);
    for (int readOnly : {6014, 6020, 6002, 6055, 6006, 6007})
        QVERIFY2(!drive.wrote(1, readOnly), qPrintable(QString::number(readOnly)));
    QVERIFY(!drive.wrote(1, 8133)); // force control entries: no such capability
    QCOMPARE(drive.wrote(1, 571), pro);
    QCOMPARE(drive.wrote(1, 5011), pro);
    QCOMPARE(drive.wrote(1, 5014), pro);
    QCOMPARE(probe.access.lastControlMode, 0);

    // Applying again without a change of mode announces nothing; slots 0 and 4 do not exist.
    probe.access.setParamsTask();
    QCOMPARE(modes, QList<int>{0});
    drive.clearLog();
    probe.access.setOverriddenParam(0);
    probe.access.setOverriddenParam(4);
    QCOMPARE(drive.parameterWrites(1), QList<Write>{});
}

void WorkerTest::writeAllFailures()
{
    SimDriveLink drive;
    drive.addNode(1, "pexa");
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), 1));
    probe.access.getParamsTask();
    QSignalSpy errors(&probe, &Connection::error);

    // A refused value is reported naming its entry also when it is the first error of the worker's
    // life (the write's command status tells), and the drive's error register is left clear.
    probe.access.params.setParamValue("MMC", 30);
    probe.access.setParamsTask();
    QCOMPARE(errors.count(), 1);
    QVERIFY2(errors.at(0).at(0).toString().endsWith(
                 "<br>Device errors: <br>* Parameter value too high<br>Occurred while accessing parameter: "
                 "name=MMC, addr=411, GUI value=30, HW value=30000"),
             qPrintable(errors.at(0).at(0).toString()));
    QCOMPARE(drive.registerValue(1, JBP_CUMULATIVE_STATUS), 0);
    QCOMPARE(probe.access.stringifyJBBusErrors(), QString());
    errors.clear();
    probe.access.tasks.clear();

    // After an earlier error report each refused value is reported at once, naming the entry, and
    // the writes go on.
    probe.access.errorsReported = true;
    probe.access.params.setParamValue("MMC", 30);
    probe.access.setParamsTask();
    QCOMPARE(errors.count(), 1);
    QVERIFY2(errors.at(0).at(0).toString().endsWith(
                 "<br>Device errors: <br>* Parameter value too high<br>Occurred while accessing parameter: "
                 "name=MMC, addr=411, GUI value=30, HW value=30000"),
             qPrintable(errors.at(0).at(0).toString()));
    QVERIFY(drive.wrote(1, 802)); // CVL, after MMC
    QVERIFY(drive.wrote(1, 8120));
    QVERIFY(probe.access.tasks.contains(Connection::TaskDisconnect));

    // A drive that stops answering ends the task at the first unanswered write.
    probe.access.errorsReported = false;
    probe.access.params.setParamValue("MMC", 2.5);
    drive.clearLog();
    drive.silence(1, 202, -1); // KVP
    QElapsedTimer timer;
    timer.start();
    probe.access.setParamsTask();
    QVERIFY2(timer.elapsed() < 2500, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(drive.wrote(1, 490));  // TBW, just before KVP
    QVERIFY(!drive.wrote(1, 200)); // KVI, just after
    QVERIFY(!drive.wrote(1, 8120));
    QVERIFY(probe.access.stringifyJBBusErrors().startsWith("Communication error flags: <br>"));
}

void WorkerTest::clearFaults()
{
    SimDriveLink drive;
    drive.addNode(1, "pexa");
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), 1));
    drive.setRegister(1, JBP_FAULT_BITS, 0x24);
    probe.access.clearFaultsTask();
    QCOMPARE(drive.registerValue(1, JBP_FAULT_BITS), 0);
    QCOMPARE(probe.access.stringifyJBBusErrors(), QString());
}

void WorkerTest::settingsFiles()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("pro.drc");
    QObject receiver;

    // Saved from a connected Pexa Pro.
    {
        SimDriveLink drive;
        drive.addNode(1, "pexa-pro");
        drive.setRegister(1, 202, 1234);
        Connection worker;
        WorkerEvents events(worker);
        worker.connectDevice(drive.portName(), 1);
        worker.getParams();
        worker.setSettingsFileName(file);
        worker.command(Connection::TaskSaveSettingsFile, true);
        const QStringList report = events.takeUntilDone(Connection::TaskSaveSettingsFile);
        QVERIFY2(report.filter("error").isEmpty(), qPrintable(report.join('\n')));
    }

    // Loaded offline: the set arrives, and the capabilities follow the file's capability words.
    {
        Connection worker;
        WorkerEvents events(worker);
        ParameterSets loaded(worker);
        worker.setSettingsFileName(file);
        worker.command(Connection::TaskLoadSettingsFile, true);
        const QStringList report = events.takeUntilDone(Connection::TaskLoadSettingsFile);
        QVERIFY2(report.filter("error").isEmpty(), qPrintable(report.join('\n')));
        QTRY_COMPARE(loaded.sets.size(), 1);
        QCOMPARE(loaded.sets.at(0).second, true);
        QCOMPARE(param(loaded.sets.at(0).first, "KVP").value, 1234.0);
        const Connection::DeviceIdentity identity = worker.deviceIdentity();
        QCOMPARE(identity.caps2, 0x80);
        for (Capability c : {CapSerialEncoder, CapCommutationSensor, CapScopeTriggerDelay, CapScopeArmParameter})
            QVERIFY2(identity.capabilities.contains(c), qPrintable(QString::number(c)));
    }

    // Loaded while another model is connected: the warning is shown and the set still arrives; a
    // file that cannot be read gives its error and no set.
    {
        SimDriveLink drive;
        drive.addNode(1, "pexa");
        Connection worker;
        WorkerEvents events(worker);
        ParameterSets loaded(worker);
        worker.connectDevice(drive.portName(), 1);
        worker.getParams();
        events.takeUntilDone(Connection::TaskGetParams);
        worker.setSettingsFileName(file);
        worker.command(Connection::TaskLoadSettingsFile, true);
        QStringList report = events.takeUntilDone(Connection::TaskLoadSettingsFile);
        QVERIFY2(report.filter("error Warning: ").size() == 1, qPrintable(report.join('\n')));
        QTRY_COMPARE(loaded.sets.size(), 2);
        QCOMPARE(loaded.sets.at(1).second, true);
        QCOMPARE(param(loaded.sets.at(1).first, "KVP").value, 1234.0);
        QVERIFY(worker.deviceHasCapability(CapHallSensors)); // still the connected drive's

        worker.setSettingsFileName(dir.filePath("missing.drc"));
        worker.command(Connection::TaskLoadSettingsFile, true);
        report = events.takeUntilDone(Connection::TaskLoadSettingsFile);
        QCOMPARE(report.filter("error").size(), 1);
        QTest::qWait(50);
        QCOMPARE(loaded.sets.size(), 2);
    }
}

// A file loaded while a drive is connected keeps the drive's limits; each value outside them is
// listed in the load's message with the value its widget takes, and the set still arrives.
void WorkerTest::loadKeepsDriveLimits()
{
    SimDriveLink drive;
    drive.addNode(1, "pexa");
    drive.defineRegister(1, 202, 2000, 0, 30000); // KVP
    Connection worker;
    WorkerEvents events(worker);
    ParameterSets sets(worker);
    worker.connectDevice(drive.portName(), 1);
    worker.getParams();
    events.takeUntilDone(Connection::TaskGetParams);
    QTRY_COMPARE(sets.sets.size(), 1);

    QTemporaryDir dir;
    const QString file = dir.filePath("wide.drc");
    Parameters written = sets.sets.first().first;
    SingleParam kvp = param(written, "KVP");
    kvp.value = 99999999;
    kvp.max = 99999999;
    written.replaceParam(kvp);
    written.setParamValue("KVI", 1234);
    QCOMPARE(written.saveAllToFile(file), QString());

    worker.setSettingsFileName(file);
    worker.command(Connection::TaskLoadSettingsFile, true);
    const QStringList report = events.takeUntilDone(Connection::TaskLoadSettingsFile);
    QCOMPARE(report.filter("error"),
             QStringList{"error Warning: these values of the file lie outside the limits of the connected drive:"
                         "<br>KVP: 99999999 in the file, 30000 taken"});
    QTRY_COMPARE(sets.sets.size(), 2);
    const Parameters loaded = sets.sets.last().first;
    QCOMPARE(param(loaded, "KVP").max, 30000.0);
    QCOMPARE(param(loaded, "KVP").value, 99999999.0); // held by its widget's range
    QCOMPARE(param(loaded, "KVI").value, 1234.0);
}

namespace {

// The catalogue with `values`, saved as the program saves a file, loaded by a worker without a drive
// or, with `drive`, one connected to it. Returns the errors the load reported; `loaded` gets the sets
// it delivered and `kvp` the value of KVP in the worker's table after the load.
QStringList loadIntoWorker(const QString &file, std::initializer_list<std::pair<const char *, double>> values,
                           const QHash<QString, int> &choices, SimDriveLink *drive, QList<Parameters> *loaded,
                           double *kvp)
{
    Parameters set = WorkerProbe().access.params;
    for (const auto &[name, value] : values)
        set.setParamValue(QString::fromLatin1(name), value);
    set.setParamValue("KVP", 4321);
    if (set.saveAllToFile(file) != QString())
        return {"file not written"};

    Connection worker;
    WorkerEvents events(worker);
    ParameterSets sets(worker);
    worker.setValueChoices(choices);
    if (drive) {
        worker.connectDevice(drive->portName(), 1);
        worker.getParams();
        events.takeUntilDone(Connection::TaskGetParams);
    }
    QTest::qWait(20);
    sets.sets.clear();
    worker.setSettingsFileName(file);
    worker.command(Connection::TaskLoadSettingsFile, true);
    const QStringList report = events.takeUntilDone(Connection::TaskLoadSettingsFile);
    QTest::qWait(50);
    for (const auto &[p, fromFile] : std::as_const(sets.sets))
        loaded->append(p);
    *kvp = worker.getActiveParamValue("KVP");
    return report.filter(QRegularExpression("^error "));
}

} // namespace

void WorkerTest::overrideSlotsFromAFile_data()
{
    QTest::addColumn<double>("address");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("message");
    const QString written = "Warning: these parameter overrides are written on every Apply:<br>";
    QTest::newRow("device command register")
        << 554.0 << 2.0
        << written
               + "overrideAddr1 aims at 554, the device command register: every Apply will send device command 2 "
                 "(restart)";
    QTest::newRow("device command register beyond 16 bits")
        << 554.0 + 65536 << 7.0
        << written + "overrideAddr1 aims at 554, the device command register: every Apply will send device command 7";
    QTest::newRow("read-only parameter")
        << 6002.0 << 7.0
        << written
               + "overrideAddr1 aims at 6002, the read-only parameter HWSERIAL: every Apply will write 7 there, "
                 "which the drive refuses";
    QTest::newRow("a gain") << 202.0 << 7.0 << written + "address 202: 7";
    QTest::newRow("slot off") << 0.0 << 7.0 << "";
}

// An override slot writes its value outside the catalogue on every Apply, whatever the overrides
// dialog let the user aim it at: a file's slots load and are named, with what a slot aimed at the
// device command register or at a read-only parameter does.
void WorkerTest::overrideSlotsFromAFile()
{
    QFETCH(double, address);
    QFETCH(double, value);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString file = dir.filePath("slots.drc");
    QList<Parameters> loaded;
    double kvp = 0;
    const QStringList errors =
        loadIntoWorker(file, {{"overrideAddr1", address}, {"overrideVal1", value}}, {}, nullptr, &loaded, &kvp);

    QCOMPARE(errors, message.isEmpty() ? QStringList() : QStringList{"error " + message});
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(param(loaded.first(), "overrideAddr1").value, address);
    QCOMPARE(kvp, 4321.0);
}

void WorkerTest::choicesFromAFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<double>("taken"); // the value the table holds after a load
    QTest::addColumn<QString>("message");
    const QString noItem = "these values of the file are none of the choices offered for them; Apply writes them "
                           "as they stand:<br>";
    const QString outside = "<br>";
    QTest::newRow("control mode 9") << "CM" << 9.0 << false << 9.0 << noItem + "CM: 9";
    QTest::newRow("control mode -1") << "CM" << -1.0 << false << -1.0 << noItem + "CM: -1";
    QTest::newRow("bandwidth 20 of 12") << "TBW" << 20.0 << false << 20.0 << noItem + "TBW: 20";
    // The window shows the choice the value rounds to.
    QTest::newRow("control mode 1.5") << "CM" << 1.5 << false << 1.5 << "";
    QTest::newRow("over current item 1 as read back") << "FOC" << 1.02 << false << 1.02 << "";
    QTest::newRow("over current item 1 as read back, connected") << "FOC" << 1.02 << true << 1.02 << "";
    QTest::newRow("over current item 3 as read back") << "FOC" << 2.99999999999999 << false << 2.99999999999999 << "";
    // The drive's largest, 100 / (50/3), reads back as 5.999999999999999; the file holds it as 6.
    QTest::newRow("over current item 6, connected") << "FOC" << 6.0 << true << 6.0 << "";
    QTest::newRow("control mode 2") << "CM" << 2.0 << false << 2.0 << "";
    QTest::newRow("control mode 2, connected") << "CM" << 2.0 << true << 2.0 << "";
    // Within the drive's limits a value no item shows is taken as it stands.
    QTest::newRow("feedback device 12, connected") << "FBD" << 12.0 << true << 12.0 << noItem + "FBD: 12";
    // A choice is a category: beyond the drive's limits the drive's own choice stays, never the
    // limit, which is another choice.
    QTest::newRow("control mode 9, connected")
        << "CM" << 9.0 << true << 1.0 << outside + "CM: 9 in the file, the drive's 1 kept";
    QTest::newRow("control mode 2, connected, beyond the drive's limit")
        << "CM" << 2.0 << true << 0.0 << outside + "CM: 2 in the file, the drive's 0 kept";
}

// A value that picks a choice is taken as the file holds it, also one that no item shows (named in
// the load's message), unless it lies beyond the connected drive's limits: then the drive's own
// choice stays, named too.
void WorkerTest::choicesFromAFile()
{
    QFETCH(QString, name);
    QFETCH(double, value);
    QFETCH(bool, connected);
    QFETCH(double, taken);
    QFETCH(QString, message);
    std::optional<SimDriveLink> drive;
    if (connected) {
        drive.emplace();
        drive->addNode(1, "pexa");
        if (value == 2 && taken != value)
            drive->defineRegister(1, JBP_CONTROL_MODE, 1, 1, 2); // drive modes 1 and 2, shown as 0 and 1
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("choices.drc");
    QList<Parameters> sets;
    double kvp = 0;
    const QByteArray key = name.toLatin1();
    const QStringList errors =
        loadIntoWorker(file, {{key.constData(), value}}, {{"CM", 3}, {"TBW", 12}, {"FOC", 7}, {"FBD", 8}},
                       drive ? &*drive : nullptr, &sets, &kvp);

    // The drive's limits hold other entries of the file too (its FBR of 0, say), each named.
    const QString report = errors.join('\n');
    QVERIFY2(!report.contains("Error"), qPrintable(report));
    QVERIFY2(message.isEmpty() ? !report.contains("<br>" + name + ":") : report.contains(message), qPrintable(report));
    QCOMPARE(sets.size(), 1);
    QCOMPARE(param(sets.first(), key.constData()).value, taken);
    QCOMPARE(kvp, 4321.0);
}

void WorkerTest::saveLoadSave_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("values"); // -1: every writable register at its minimum, 1: at its maximum
    for (const SimProfile &p : simProfiles()) {
        const QString name = QString::fromStdString(p.name);
        QTest::addRow("%s", p.name.c_str()) << name << 0;
        QTest::addRow("%s at its minimums", p.name.c_str()) << name << -1;
        QTest::addRow("%s at its maximums", p.name.c_str()) << name << 1;
    }
}

// What a connected worker saves, it loads again and saves byte for byte, on every drive and at the
// ends of its ranges; only the entries describing the drive that wrote the file read as -1.
void WorkerTest::saveLoadSave()
{
    QFETCH(QString, profile);
    QFETCH(int, values);
    SimDriveLink drive;
    drive.addNode(1, profile);
    const Parameters catalogue = WorkerProbe().access.params;
    for (int i = 0; values != 0 && i < catalogue.getParamCount(); ++i) {
        const SingleParam p = catalogue.getParam(i);
        if (const auto range = drive.registerRange(1, p.addr); range && !p.readonly)
            drive.setRegister(1, p.addr, values < 0 ? range->first : range->second);
    }
    Connection worker;
    WorkerEvents events(worker);
    worker.connectDevice(drive.portName(), 1);
    worker.getParams();
    events.takeUntilDone(Connection::TaskGetParams);

    QTemporaryDir dir;
    const auto saveAs = [&](const QString &name) {
        worker.setSettingsFileName(dir.filePath(name));
        worker.command(Connection::TaskSaveSettingsFile, true);
        QVERIFY(events.takeUntilDone(Connection::TaskSaveSettingsFile).filter("error").isEmpty());
    };
    saveAs("first.drc");
    worker.setSettingsFileName(dir.filePath("first.drc"));
    worker.command(Connection::TaskLoadSettingsFile, true);
    const QStringList report = events.takeUntilDone(Connection::TaskLoadSettingsFile);
    QVERIFY2(report.filter(QRegularExpression("^error (?!Warning: )")).isEmpty(), qPrintable(report.join('\n')));
    saveAs("second.drc");

    const auto lines = [&](const QString &name) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
    };
    const QList<QByteArray> first = lines("first.drc");
    const QList<QByteArray> second = lines("second.drc");
    QCOMPARE(second.size(), first.size());
    QStringList identity;
    for (int i = 0; i < first.size(); ++i) {
        if (first.at(i) == second.at(i))
            continue;
        QVERIFY2(second.at(i).endsWith("\\value=-1"), second.at(i).constData());
        identity << QString::fromLatin1(first.at(i).left(first.at(i).indexOf('\\')));
    }
    QVERIFY(identity.size() <= 4);
}

void WorkerTest::saveAfterConnect_data()
{
    QTest::addColumn<QString>("drive");
    QTest::addColumn<bool>("everyEntry");
    QTest::newRow("never connected") << "none" << true;
    QTest::newRow("unsupported model") << "hw5000" << true;
    QTest::newRow("firmware too old") << "old" << true;
    QTest::newRow("connected") << "pexa" << false;
}

// A settings file holds what the identified drive has; without an identified drive (a connect that
// failed its version check leaves the model number but no capabilities) every entry.
void WorkerTest::saveAfterConnect()
{
    QFETCH(QString, drive);
    QFETCH(bool, everyEntry);
    SimDriveLink link;
    SimProfile p = SimDriveLink::profile(drive == "pexa" ? "pexa" : "kalder");
    if (drive == "hw5000")
        p.hwType = 5000;
    if (drive == "old")
        p.firmware = p.firmwareCompat = 1080;
    link.addNode(1, p);
    QTemporaryDir dir;
    const QString file = dir.filePath("saved.drc");
    Connection worker;
    WorkerEvents events(worker);
    if (drive != "none") {
        worker.connectDevice(link.portName(), 1);
        QCOMPARE(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"), !everyEntry);
    }
    worker.setSettingsFileName(file);
    worker.command(Connection::TaskSaveSettingsFile, true);
    QVERIFY(events.takeUntilDone(Connection::TaskSaveSettingsFile).filter("error").isEmpty());

    QSettings saved(file, QSettings::IniFormat);
    QStringList names;
    const int size = saved.beginReadArray("BVT3Params");
    for (int i = 0; i < size; ++i) {
        saved.setArrayIndex(i);
        names << saved.value("name").toString();
    }
    QCOMPARE(names.size() == WorkerProbe().access.params.getParamCount(), everyEntry);
    QVERIFY(names.contains("KVP"));
    QCOMPARE(names.contains("FWVER"), everyEntry); // a Kalder entry
}

void WorkerTest::parameterTableAccess()
{
    WorkerProbe probe;
    Parameters p = probe.access.params;
    p.setParamValue("CM", 2);
    probe.setParams(p);
    QCOMPARE(probe.getActiveParamValue("CM"), 2.0);
    QCOMPARE(probe.getActiveParamValue("NOSUCH"), 0.0);

    QSignalSpy retrieved(&probe, &Connection::parametersRetreived);
    probe.emitParameters();
    QCOMPARE(retrieved.count(), 1);
    QCOMPARE(retrieved.at(0).at(1).toBool(), true);
    QCOMPARE(param(retrieved.at(0).at(0).value<Parameters>(), "CM").value, 2.0);

    // DIV from FBR and MMS; without MMS nothing is set.
    probe.access.params.setParamValue("FBR", 2000);
    probe.access.params.setParamValue("MMS", 3000);
    QVERIFY(probe.autoSetDIVvalue());
    QCOMPARE(probe.getActiveParamValue("DIV"), 400.0);
    Parameters withoutMMS;
    for (int i = 0; i < probe.access.params.getParamCount(); ++i)
        if (probe.access.params.getParam(i).name != "MMS")
            withoutMMS.addParameter(probe.access.params.getParam(i));
    probe.setParams(withoutMMS);
    QVERIFY(!probe.autoSetDIVvalue());
}

void WorkerTest::autozeroedCAO_data()
{
    QTest::addColumn<double>("cao");
    QTest::addColumn<int>("flags");
    QTest::addColumn<float>("setpoint"); // every sample of the history
    QTest::addColumn<float>("expected");
    QTest::newRow("positive average") << 10.0 << 0 << 1638.4f << 0.0f;
    QTest::newRow("negative average") << 10.0 << 0 << -1638.4f << 20.0f;
    QTest::newRow("CED, negative average") << 10.0 << 0x4 << -1638.4f << 0.0f;
    QTest::newRow("CED, positive average") << 10.0 << 0x5 << 1638.4f << 0.0f;
}

void WorkerTest::autozeroedCAO()
{
    QFETCH(double, cao);
    QFETCH(int, flags);
    QFETCH(float, setpoint);
    QFETCH(float, expected);
    WorkerProbe probe;
    probe.access.params.setParamValue("CAO", cao);
    probe.access.params.setParamValue("FLAGS", flags);
    for (std::atomic<float> &sample : probe.access.setpointHistory)
        sample = setpoint;
    const float result = probe.getAutozeroedCAOValueInPercents();
    QVERIFY2(qAbs(result - expected) < 1e-4f, qPrintable(QString::number(result)));
}

void WorkerTest::dividerValue_data()
{
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("divider");
    // r = 32767 / (resolution * 4 * speed / 60 / 2500)
    QTest::newRow("r 204.8") << 2000 << 3000 << 400;
    QTest::newRow("r 4.1") << 100000 << 3000 << 25;
    QTest::newRow("r 30") << 13653 << 3000 << 50;
    QTest::newRow("r 100") << 4096 << 3000 << 200;
    QTest::newRow("r 500") << 819 << 3000 << 800;
    QTest::newRow("no resolution") << 0 << 3000 << 800;
    QTest::newRow("no speed") << 2000 << 0 << 800;
}

void WorkerTest::dividerValue()
{
    QFETCH(int, resolution);
    QFETCH(int, speed);
    QTEST(Connection::generateDividerValue(resolution, speed), "divider");
}
