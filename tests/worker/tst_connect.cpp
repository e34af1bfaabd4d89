// Connect, disconnect and bus scan against a simulated drive over TCP on 127.0.0.1, and the
// worker's single-parameter access.

#include "makersite.h"
#include "simdrivelink.h"
#include "workerevents.h"
#include "workerprobe.h"
#include "workertest.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using CapValues = QList<int>;

namespace {

// Turns the capability enums into plain ints so they can be compared with the int lists in the
// data tables. The order is kept, so a table must list the numbers in the order in which the
// worker holds them.
CapValues values(const QList<Capability> &caps)
{
    return CapValues(caps.cbegin(), caps.cend());
}

} // namespace

// One row per simulated drive profile. The capability lists are compared as ordered lists, so 7
// before 2 in the Pexa row is part of the expectation: sorting the numbers would fail the test.
void WorkerTest::connectProfiles_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("hwType");
    QTest::addColumn<CapValues>("capabilities");
    // The flags must stay in the order in which connectProfiles builds its list from the four
    // is...() calls. Each row has exactly one true, so a drive counted in two families fails too.
    QTest::addColumn<QList<bool>>("family"); // isKalder, isPexa, isNuvik, isOEMDrive
    // Core firmware 1104 of the non-Kalder profiles grants the limit switch polarity (11).
    QTest::newRow("kalder") << "kalder" << 4000 << CapValues{0, 5, 14} << QList<bool>{true, false, false, false};
    QTest::newRow("pexa") << "pexa" << 11000 << CapValues{0, 1, 3, 4, 7, 2, 11, 14}
                          << QList<bool>{false, true, false, false};
    QTest::newRow("pexa-pro") << "pexa-pro" << 11001 << CapValues{0, 1, 3, 4, 7, 2, 6, 8, 9, 12, 10, 11, 13, 15, 17}
                              << QList<bool>{false, true, false, false};
    QTest::newRow("nuvik") << "nuvik" << 14100 << CapValues{0, 1, 3, 4, 7, 2, 11}
                           << QList<bool>{false, false, true, false};
    QTest::newRow("oem") << "oem" << 30100 << CapValues{0, 1, 3, 4, 7, 2, 10, 14}
                         << QList<bool>{false, false, false, true};
}

// Goes through the public connectDevice and collects events until the connect task reports done.
// The identity is read after that, when the task has filled it in.
void WorkerTest::connectProfiles()
{
    QFETCH(QString, profile);
    SimDriveLink drive;
    drive.addNode(1, profile);
    Connection worker;
    WorkerEvents events(worker);

    worker.connectDevice(drive.portName(), 1);
    const QStringList report = events.takeUntilDone(Connection::TaskConnect);
    QVERIFY2(report.contains("status 1 Connected"), qPrintable(report.join('\n')));
    QVERIFY(worker.isConnected());
    const Connection::DeviceIdentity identity = worker.deviceIdentity();
    QTEST(identity.hwType, "hwType");
    QTEST(values(identity.capabilities), "capabilities");
    // The inner parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas of the list would otherwise split it into several macro arguments.
    QTEST((QList<bool>{worker.isKalder(), worker.isPexa(), worker.isNuvik(), worker.isOEMDrive()}), "family");
    // Asks just for a write to register 15 at node 1; that its value is 0 is checked in
    // connectNormalMode.
    QVERIFY(drive.wrote(1, 15));
}

// Each row holds the complete event list of one connect, in order, so a missing, extra or swapped
// event fails it. The text in the first column is a tag that connectSpecialCases turns into a
// simulated drive.
void WorkerTest::connectSpecialCases_data()
{
    QTest::addColumn<QString>("drive"); // how the node at the connected address is set up
    QTest::addColumn<int>("node");
    QTest::addColumn<QStringList>("expected"); // events of the connect task
    QTest::addColumn<bool>("connected");

    QTest::newRow("nothing listening")
        << "none" << 1
        << QStringList{"status 0 Connect failed",
                       "error Unable to connect. Possibly incompatible COM adapter selected or device is "
                       "already used by another application",
                       "done 1"}
        << false;
    // Differs from the row above in that the port does open. The failure comes from the missing
    // reply, so the text names the node and lists the communication flags.
    QTest::newRow("nothing answers at the node")
        << "silent" << 1
        << QStringList{"status 0 Connect failed",
                       "error The device did not answer at node 1. Communication error flags: <br>* Communication "
                       "(cheksum mismatch)<br>* DataLegth (timeout or app error)<br><br>Disconnected. See "
                       "troubleshooting at <a href=\""
                           + makerWebPage("/wiki/Device_connection_troubleshooting") + "\">"
                           + makerWebPage("/wiki/Device_connection_troubleshooting") + "</a>",
                       "done 1"}
        << false;
    QTest::newRow("unsupported model")
        << "hw5000" << 1
        << QStringList{"status 0 Unsupported device connected, try upgrading Tunelo",
                       "error Unsupported device model connected. Try upgrading Tunelo to latest version. "
                       "Connected device ID 5000",
                       "done 1"}
        << false;
    // Firmware-upgrade mode counts as connected: the status event is positive and isConnected()
    // must be true, with the upgrade text following as an event of its own.
    QTest::newRow("firmware-upgrade mode at node 255")
        << "bootloader" << 255
        << QStringList{"status 1 Connected",
                       "upgrade Connected to device in firmware upgrade mode (bootloader version 1250). To begin "
                       "upgrading, select file from the button below. Upgrading starts immediately after file "
                       "opened.<br><br> <b>Backup</b> your settings before upgrade as all parameters will be "
                       "reset to defaults!<br><br><b>Ensure</b> that you have a firmware file designed for your "
                       "hardware type and version!",
                       "done 1"}
        << true;
    // Fault bits bring a second upgrade event after the normal one. The bits are printed in hex,
    // so 0x120 appears as "120 hex" followed by its explanation, and with this bootloader the
    // fault ID is expected as -1.
    QTest::newRow("firmware-upgrade mode with a checksum fault")
        << "bootloader-fault" << 255
        << QStringList{"status 1 Connected",
                       "upgrade Connected to device in firmware upgrade mode (bootloader version 1250). To begin "
                       "upgrading, select file from the button below. Upgrading starts immediately after file "
                       "opened.<br><br> <b>Backup</b> your settings before upgrade as all parameters will be "
                       "reset to defaults!<br><br><b>Ensure</b> that you have a firmware file designed for your "
                       "hardware type and version!",
                       "upgrade <br><b>Note:</b> The device seem to have some fault bits active (faulbits: 120 "
                       "hex = chip firmware memory checksum mismatch OR invalid FW version for this hardware, "
                       "fault ID: -1). This could mean that the last upgrade of firmware has failed, or internal "
                       "memory of device has corrupted. If this happens randomly, check voltage supply "
                       "stability and EMI noise.<br/><br/>You may now continue FW upgrade normally. If it fails "
                       "again, try restarting drive in DFU mode by hardware setting (By the means of jumper, DIP "
                       "switch, button, etc. See the Wiki for info).",
                       "done 1"}
        << true;
    // Bits 0x10 are printed as "10 hex" without an explanation. The fault ID is 77, the value
    // connectSpecialCases puts into the fault location register.
    QTest::newRow("newer bootloader names the fault")
        << "bootloader-1320-fault" << 255
        << QStringList{"status 1 Connected",
                       "upgrade Connected to device in firmware upgrade mode (bootloader version 1320). To begin "
                       "upgrading, select file from the button below. Upgrading starts immediately after file "
                       "opened.<br><br> <b>Backup</b> your settings before upgrade as all parameters will be "
                       "reset to defaults!<br><br><b>Ensure</b> that you have a firmware file designed for your "
                       "hardware type and version!",
                       "upgrade <br><b>Note:</b> The device seem to have some fault bits active (faulbits: 10 "
                       "hex, fault ID: 77). This could mean that the last upgrade of firmware has failed, or "
                       "internal memory of device has corrupted. If this happens randomly, check voltage supply "
                       "stability and EMI noise.<br/><br/>You may now continue FW upgrade normally. If it fails "
                       "again, try restarting drive in DFU mode by hardware setting (By the means of jumper, DIP "
                       "switch, button, etc. See the Wiki for info).",
                       "done 1"}
        << true;
}

// Builds the drive named by the tag, connects once and compares the whole event list. The tag
// "none" matches no branch below, so the link stays without nodes and the connect goes to an
// unused port.
void WorkerTest::connectSpecialCases()
{
    QFETCH(QString, drive);
    QFETCH(int, node);
    SimDriveLink link;
    // The bus has a drive, but at node 2, while the row connects to node 1. The port therefore
    // opens and the request stays unanswered.
    if (drive == "silent") {
        link.addNode(2, "pexa");
    } else if (drive == "hw5000") {
        SimProfile p = SimDriveLink::profile("kalder");
        p.hwType = 5000;
        // The drive sits at the address of the row and is a normal Kalder except for its hardware
        // type, so the refusal can come from the type alone.
        link.addNode(node, p);
    } else if (drive.startsWith("bootloader")) {
        // Shared by the three bootloader tags. The plain one keeps the profile's bootloader
        // version, which the expected text gives as 1250, and has no fault bits set here.
        SimProfile p = SimDriveLink::profile("pexa");
        if (drive == "bootloader-1320-fault") {
            p.bootloader = 1320;
            p.bootloaderCompat = 1300;
        }
        link.addNode(node, p, true);
        if (drive == "bootloader-fault")
            link.setRegister(node, JBP_FAULT_BITS, 0x120);
        if (drive == "bootloader-1320-fault") {
            link.setRegister(node, JBP_FAULT_BITS, 0x10);
            link.setRegister(node, JBP_FAULT_LOCATION1, 77);
        }
    }
    Connection worker;
    WorkerEvents events(worker);

    worker.connectDevice(drive == "none" ? link.unusedPortName() : link.portName(), node);
    QTEST(events.takeUntilDone(Connection::TaskConnect), "expected");
    // Read after the done event, since connectDevice hands the work to a task and the state is
    // settled when that task ends.
    QTEST(worker.isConnected(), "connected");
    // The node address 255 alone says firmware-upgrade mode: register 2 is not read.
    if (node == 255)
        QCOMPARE(link.readCount(node, 2), 0);
}

// A drive with too old firmware is sent into firmware-upgrade mode when its own family can go
// there, also on the first connect after start.
void WorkerTest::connectTooOldFirmware_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("restarted");
    QTest::newRow("Pexa restarts") << "pexa" << true;
    QTest::newRow("Kalder cannot") << "kalder" << false;
}

// The flag restarted drives three checks that must agree: the sentence in the error text, the
// command 0x40 written to the drive and the wait that follows. A drive that cannot restart must
// show none of them.
void WorkerTest::connectTooOldFirmware()
{
    QFETCH(QString, profile);
    QFETCH(bool, restarted);
    SimDriveLink link;
    SimProfile p = SimDriveLink::profile(profile);
    // Both versions are lowered, so the drive does not pass as compatible with a newer firmware
    // through its second number.
    p.firmware = p.firmwareCompat = 1080;
    link.addNode(1, p);
    Connection worker;
    QList<int> waits;
    // Replaces the real sleep by a recorder. The 2500 ms wait after the restart command then costs
    // no test time, and its length and number can be checked.
    worker.setSleeper([&waits](int ms) { waits << ms; });
    WorkerEvents events(worker);

    worker.connectDevice(link.portName(), 1);
    const QStringList report = events.takeUntilDone(Connection::TaskConnect);
    // Two events are the error and the closing done, so no status event is sent in this case,
    // neither "Connected" nor "Connect failed".
    QCOMPARE(report.size(), 2);
    QVERIFY(report.first().startsWith("error Device firmware version too old"));
    QCOMPARE(report.first().contains("Device now has been restarted in firmware upgrade mode"), restarted);
    QCOMPARE(link.wroteValue(1, JBP_DEVICE_COMMAND, 0x40), restarted);
    QCOMPARE(waits, restarted ? QList<int>{2500} : QList<int>{});
    QVERIFY(!worker.isConnected());
}

// Connect in normal mode as the task body runs it: the writes of 15 and 16 and the soft enable
// read back from the drive's control bits.
void WorkerTest::connectNormalMode_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("controlBits");
    QTest::addColumn<bool>("writes16");
    QTest::addColumn<bool>("softEnabled");
    // The two rows differ in two independent things. Protocol 25 goes without the write to 16 and
    // protocol 27 gets it; control bits 0x20 and 0x21 differ in bit 0 alone, and the soft enable
    // follows that bit.
    QTest::newRow("protocol 25, disabled") << 25 << 0x20 << false << false;
    QTest::newRow("protocol 27, enabled") << 27 << 0x21 << true << true;
}

// Calls the task body directly instead of queueing it, so everything can be checked as soon as
// connectTask returns. The port name and node address that connectDevice would otherwise supply
// must be set by hand first.
void WorkerTest::connectNormalMode()
{
    QFETCH(int, protocol);
    QFETCH(int, controlBits);
    SimDriveLink link;
    SimProfile p = SimDriveLink::profile("pexa");
    p.protocol = protocol;
    // The compatibility version stays at 25 in both rows, so a difference in the write to 16 comes
    // from the protocol version itself.
    p.protocolCompat = 25;
    link.addNode(7, p);
    link.setRegister(7, CONTROL_BITS1, controlBits);
    WorkerProbe worker;
    worker.access.taskPortName = link.portName();
    worker.access.taskNodeAddress = 7;
    QSignalSpy status(&worker, &Connection::statusChanged);

    worker.access.connectTask();
    // The count is checked before first() is used: a failing QCOMPARE leaves the function, so an
    // empty spy is never indexed.
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.first(), (QVariantList{true, "Connected"}));
    QVERIFY(worker.isConnected());
    // Compares for equality instead of testing a flag, so an error bit left behind by any transfer
    // of the connect would fail here.
    QCOMPARE(worker.access.busStatus, int(JB_OK));
    QVERIFY(link.wroteValue(7, 15, 0));
    QTEST(link.wroteValue(7, 16, 0), "writes16");
    QTEST(worker.access.softEnableRequested, "softEnabled");
    QCOMPARE(worker.getActiveParamValue("CAPS1"), 0.0);
}

// A connect while a bus is open closes that bus first.
void WorkerTest::reconnectClosesPreviousBus()
{
    SimDriveLink link;
    link.addNode(1, "pexa");
    WorkerProbe worker;
    worker.access.taskPortName = link.portName();
    worker.access.taskNodeAddress = 1;
    worker.access.connectTask();
    const JbBusHandle first = worker.access.busHandle;
    worker.access.connectTask();
    QVERIFY(worker.isConnected());
    // The second connect may be given the number of the bus just closed. An open first handle is
    // therefore accepted if it is also the current one.
    QVERIFY(!jbIsHandleOpen(first) || worker.access.busHandle == first);
    // Counting over the whole handle range finds a leaked bus whatever number it got. It also
    // means that no earlier test may leave a bus open in this process.
    int open = 0;
    for (JbBusHandle h = 0; h < JB_MAX_BUSES; ++h)
        open += jbIsHandleOpen(h);
    QCOMPARE(open, 1);
}

// Checks the event list in three parts: two opening events, one status per address in the middle
// and four closing events. With 44 addresses that makes 50 events in all.
void WorkerTest::scanBus()
{
    SimDriveLink link;
    link.addNode(1, "pexa");
    // Node 2 answers after the scan has moved on to address 3, where nobody is: its late reply
    // must not be taken for a node 3.
    link.addNode(2, "pexa");
    link.delayReplies(2, 60);
    link.addNode(5, "kalder");
    link.addNode(252, "pexa");
    Connection worker;
    WorkerEvents events(worker);

    worker.getListOfBusNodes(link.portName());
    const QStringList report = events.takeUntilDone(Connection::TaskScanBus);
    QCOMPARE(report.mid(0, 2), (QStringList{"status 0 Opening bus", "busy 1 1"}));
    // An entry starts with the node address and ends with the hardware type. Neither 2 nor 3 may
    // be listed: the reply of node 2 comes too late for its own address and must not count for the
    // next.
    QCOMPARE(report.mid(report.size() - 4),
             (QStringList{"busy 0 1", "nodes 1:0:11000 5:0:4000 252:1:11000", "status 0 Search complete", "done 23"}));
    // Each of the 44 addresses exactly once, in order.
    QStringList expected;
    // Runs from 1 to 32, then jumps to 244 and goes on to 255: 32 + 12 = 44 addresses.
    for (int a = 1; a <= 255; a = a == 32 ? 244 : a + 1)
        expected << QStringLiteral("status 0 Searching address %1").arg(a);
    // Cuts off the two leading and four trailing events, six in all, which leaves just the address
    // messages.
    QCOMPARE(report.mid(2, report.size() - 6), expected);
    // A read of the hardware type at address 1 goes first.
    QCOMPARE(link.requestedNodes(), (QList<int>{1, 1, 2, 5, 252}));
}

// The flag loopBusScan is set before the scan starts and cleared while it runs; the scan must then
// come to its normal end with "Search complete".
void WorkerTest::scanBusLoopsUntilCleared()
{
    SimDriveLink link;
    link.addNode(1, "pexa");
    Connection worker;
    WorkerEvents events(worker);

    worker.loopBusScan = true;
    worker.getListOfBusNodes(link.portName());
    // One round asks node 1 twice, as scanBus shows, so a third request can only belong to a
    // second round.
    QTRY_VERIFY_WITH_TIMEOUT(link.requestedNodes().count(1) >= 3, 20000); // a second round has begun
    worker.loopBusScan = false;
    const QStringList report = events.takeUntilDone(Connection::TaskScanBus, 20000);
    QVERIFY(report.contains("status 0 Search complete"));
}

// A drive without the buffer clock appears at an address the loop scan has found empty: the next
// round finds it. The probe of the empty address went unanswered, which is no reason to pass the
// address over for good.
void WorkerTest::loopScanFindsDriveThatAppears()
{
    SimDriveLink link;
    link.addNode(1, "pexa");
    Connection worker;
    WorkerEvents events(worker);
    // The message for 251 shows that address 250 has already been probed, so a drive added after
    // it was missed by that round.
    const QString pastIt = QStringLiteral("status 0 Searching address 251");

    worker.loopBusScan = true;
    worker.getListOfBusNodes(link.portName());
    QTRY_VERIFY_WITH_TIMEOUT(events.events.contains(pastIt), 20000);
    SimProfile clockless = SimDriveLink::profile("pexa");
    clockless.ignoresClock = SimInEveryMode;
    link.addNode(250, clockless);
    // A second message for 251 means that a later round has gone past 250 with the drive in place.
    // Clearing the flag earlier could end the scan before that probe.
    QTRY_VERIFY_WITH_TIMEOUT(events.events.count(pastIt) >= 2, 20000);
    worker.loopBusScan = false;
    const QStringList report = events.takeUntilDone(Connection::TaskScanBus, 20000);
    const QStringList nodes = report.filter("nodes ");
    // One node list is expected although several rounds ran. The space before 250 makes the match
    // begin at a whole entry, which works because node 1 is listed ahead of it.
    QVERIFY2(nodes.size() == 1 && nodes.first().contains(" 250:0:11000"), qPrintable(nodes.join(", ")));
}

// The full list shows that a port that does not open yields "scan failed" and an error, with no
// busy event, no address message and no "Search complete".
void WorkerTest::scanWithNothingListening()
{
    SimDriveLink link;
    Connection worker;
    WorkerEvents events(worker);

    worker.getListOfBusNodes(link.unusedPortName());
    QCOMPARE(events.takeUntilDone(Connection::TaskScanBus),
             (QStringList{"status 0 Opening bus", "scan failed", "status 0 Connect failed",
                          "error Unable to connect. Possibly incompatible COM adapter selected or device is "
                          "already used by another application",
                          "done 23"}));
}

// A scan request during a connection must still finish with its done event, but without touching
// the bus or changing what the window shows.
void WorkerTest::scanRefusedWhileConnected()
{
    SimDriveLink link;
    link.addNode(1, "pexa");
    Connection worker;
    WorkerEvents events(worker);
    worker.connectDevice(link.portName(), 1);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));

    // The connect may itself have read register 2, so the count is taken here and compared
    // afterwards. An equal count means the scan sent no probe to the connected drive.
    const int probes = link.readCount(1, 2);
    worker.getListOfBusNodes(link.portName());
    const QString report = events.takeUntilDone(Connection::TaskScanBus).join('\n');
    QVERIFY2(!report.contains("status") && !report.contains("nodes") && !report.contains("busy"), qPrintable(report));
    QCOMPARE(link.readCount(1, 2), probes);
}

// Register 15 is written in normal mode alone; either one of the two flags is enough to suppress
// the write.
void WorkerTest::disconnect_data()
{
    QTest::addColumn<bool>("bootloaderMode");
    QTest::addColumn<bool>("dfuRestartIssued");
    QTest::addColumn<bool>("writes15");
    QTest::newRow("normal mode") << false << false << true;
    QTest::newRow("firmware-upgrade mode") << true << false << false;
    QTest::newRow("after a restart into firmware-upgrade mode") << false << true << false;
}

// The connected state is set by hand instead of by connecting. A real connect writes 0 to register
// 15 itself, and the rows that expect no such write could then not be checked.
void WorkerTest::disconnect()
{
    QFETCH(bool, bootloaderMode);
    QFETCH(bool, dfuRestartIssued);
    SimDriveLink link;
    link.addNode(1, "pexa");
    WorkerProbe worker;
    QVERIFY(worker.openBus(link.portName(), 1));
    worker.access.connected = true;
    worker.access.bootloaderMode = bootloaderMode;
    worker.access.dfuRestartIssued = dfuRestartIssued;
    // Gives the parameter a value other than zero, so that reading 0.0 afterwards shows that the
    // disconnect has reset it.
    worker.access.params.setParamValue("HWTYPE", 11000);
    QSignalSpy status(&worker, &Connection::statusChanged);

    worker.access.disconnectTask();
    QTEST(link.wroteValue(1, 15, 0), "writes15");
    QCOMPARE(worker.access.busHandle, JbBusHandle(-1));
    QVERIFY(!worker.isConnected());
    QCOMPARE(worker.getActiveParamValue("HWTYPE"), 0.0);
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.first(), (QVariantList{false, "Disconnected"}));
}

void WorkerTest::attemptReadingParameter_data()
{
    QTest::addColumn<int>("faultsBefore");
    QTest::addColumn<int>("faultsAfter");
    QTest::newRow("drive without faults") << 0 << 0;
    // Reading the missing register leaves a bit in the drive: 0x10 becomes 0x18, the old bit plus
    // 0x08. A drive that had no faults must end with 0 again, while one with a real fault must not
    // lose it.
    QTest::newRow("drive with a fault keeps its bits") << 0x10 << 0x18;
}

// Reads an existing capability word at 6006, then the removed one at 6007. A missing parameter
// must give the default and leave no error behind, neither in the library nor in the drive.
void WorkerTest::attemptReadingParameter()
{
    QFETCH(int, faultsBefore);
    SimDriveLink link;
    link.addNode(1, "pexa");
    link.removeRegister(1, JBP_CAPS2);
    link.setRegister(1, JBP_FAULT_BITS, faultsBefore);
    WorkerProbe worker;
    QVERIFY(worker.openBus(link.portName(), 1));

    bool ok = false;
    // The result has to be judged by this read alone. If the old flag were taken into account, the
    // successful read would come back as failed.
    worker.access.busStatus = JB_ERR_DATALENGTH; // from an earlier call of the same task
    // The default -5 differs from the register's content 0, so the returned value tells a real
    // read from a fallback.
    QCOMPARE(worker.access.attemntReadingParameter(6006, -5, ok), 0);
    QVERIFY(ok);

    worker.access.busStatus = JB_ERR_DATALENGTH;
    QCOMPARE(worker.access.attemntReadingParameter(6007, -5, ok), -5);
    QVERIFY(!ok);
    // The status holds what it held before the call: the expected failure is not added, and the
    // earlier one is not wiped.
    QCOMPARE(worker.access.busStatus, int(JB_ERR_DATALENGTH));
    // The library gathers errors per bus by itself, so its record must be empty as well, or a
    // later check would report a failure that was expected.
    QCOMPARE(getCumulativeStatus(worker.access.busHandle), JbStatus(0));
    QTEST(link.registerValue(1, JBP_FAULT_BITS), "faultsAfter");
    QCOMPARE(link.registerValue(1, JBP_CUMULATIVE_STATUS), 0);
}

// A lost, corrupted or chattering reply to a capability word is a communication failure: the
// connect reports it and the connection ends, instead of taking the drive for one without those
// capabilities.
void WorkerTest::capabilityReadFailure_data()
{
    // Three kinds of fault, each run with a fresh worker and with one that has already reported an
    // error, because that earlier report changes the worker's state.
    QTest::addColumn<SimFaultKind>("kind");
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("reportedBefore"); // the worker has reported an error earlier in its life
    QTest::newRow("CAPS1 lost") << SimFaultKind::Silence << 6006 << false;
    QTest::newRow("CAPS2 corrupted") << SimFaultKind::BadCrc << 6007 << false;
    QTest::newRow("CAPS1 chattering") << SimFaultKind::Stray << 6006 << false;
    QTest::newRow("CAPS1 lost, after a report") << SimFaultKind::Silence << 6006 << true;
    QTest::newRow("CAPS2 corrupted, after a report") << SimFaultKind::BadCrc << 6007 << true;
    QTest::newRow("CAPS1 chattering, after a report") << SimFaultKind::Stray << 6006 << true;
}

// A capability word that did not come is no answer that the drive lacks it: the connect fails as a
// communication failure, whatever happened earlier, and the window never hears "Connected".
void WorkerTest::capabilityReadFailure()
{
    QFETCH(SimFaultKind, kind);
    QFETCH(int, address);
    QFETCH(bool, reportedBefore);
    SimDriveLink link;
    link.addNode(1, "pexa-pro");
    Connection worker;
    WorkerEvents events(worker);
    // Takes the worker through a whole earlier life: a good connect, an error found in the drive's
    // register and the disconnect that follows from reporting it.
    if (reportedBefore) {
        worker.connectDevice(link.portName(), 1);
        QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));
        link.setRegister(1, JBP_CUMULATIVE_STATUS, JB_DEVERR_VALUE_TOO_HIGH);
        worker.checkErrors();
        QVERIFY(!events.takeUntilDone(Connection::TaskCheckErrors).filter(QRegularExpression("^error ")).isEmpty());
        // The test does not ask for this disconnect; the error report brings it about. It has to
        // be over before the next connect, or its events would mix with the ones checked below.
        QVERIFY(events.takeUntilDone(Connection::TaskDisconnect).contains("status 0 Disconnected"));
    }
    // The fault is added after the earlier connect, which reads the same capability words and has
    // to succeed. It is tied to one node and one parameter address, so other transfers go through.
    SimFault fault;
    fault.kind = kind;
    fault.node = 1;
    fault.paramAddress = address;
    fault.stray = {0x25, 0x01, 0x00};
    link.addFault(fault);

    worker.connectDevice(link.portName(), 1);
    const QStringList report = events.takeUntilDone(Connection::TaskConnect);
    QVERIFY2(!report.contains("status 1 Connected") && report.contains("status 0 Connect failed"),
             qPrintable(report.join('\n')));
    // Matches the beginning of the message and leaves the flags after it open, since lost,
    // corrupted and stray replies need not give the same ones.
    QVERIFY2(!report
                  .filter(QRegularExpression("^error The device did not answer at node 1\\. Communication error "
                                             "flags: <br>"))
                  .isEmpty(),
             qPrintable(report.join('\n')));
    QVERIFY(!worker.isConnected());
}

// Each row lists names that must be available and names that must not be, for one hardware type
// and one set of capabilities. Names in neither list are not checked.
void WorkerTest::availability_data()
{
    QTest::addColumn<int>("hwType");
    QTest::addColumn<CapValues>("capabilities");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<QStringList>("unavailable");

    const QStringList pexaProOnly{"MPP", "NOTCHFILT", "TED", "TEF", "TEI"};
    const QStringList ripple{"TRF1", "TRF2", "TRA1", "TRA2"};
    const QStringList force{"JBP_FORCE_P", "JBP_ACCEL_LIMIT_IN_FORCE_CONTROL"};
    const QStringList gated{"SERIALENCBITS", "COMMUTATIONCFG", "TBT", "HSA", "HSS", "HAO"};

    QTest::newRow("Pexa Pro") << 11001 << CapValues{0}
                              << pexaProOnly + ripple + QStringList{"CEI", "BUILDREVISION", "UID", "JBO", "KVP"}
                              << QStringList{"FWVER", "CAPS1", "CAPS2"} + force + gated;
    QTest::newRow("Pexa") << 11000 << CapValues{0} << QStringList{"CEI", "BUILDREVISION", "UID", "JBO"}
                          << pexaProOnly + ripple;
    QTest::newRow("Kalder") << 4000 << CapValues{0} << QStringList{"FWVER", "HWTYPE"}
                            << pexaProOnly + ripple + QStringList{"BUILDREVISION", "UID", "JBO", "CEI"};
    QTest::newRow("OEM") << 30100 << CapValues{0} << ripple + QStringList{"BUILDREVISION", "UID", "JBO"}
                         << pexaProOnly + QStringList{"CEI"};
    QTest::newRow("Nuvik Velorin") << 14100 << CapValues{0} << QStringList{"BUILDREVISION", "UID", "JBO"}
                                   << QStringList{"CEI", "FWVER"};
    // The names in gated and force are unavailable in the Pexa Pro row, which has capability 0
    // alone, and become available here with the further capabilities.
    QTest::newRow("every gating capability")
        << 14300 << CapValues{0, 12, 13, 15, 20, 21, 24, 27} << gated + force << QStringList{"CAPS1", "CAPS2"};
    // Same hardware type as the Pexa Pro row but without capability 0: KVP, available there, is
    // not available here.
    QTest::newRow("no capability at all") << 11001 << CapValues{} << QStringList{} << QStringList{"KVP", "HWTYPE"};
}

void WorkerTest::availability()
{
    QFETCH(int, hwType);
    QFETCH(CapValues, capabilities);
    QFETCH(QStringList, available);
    QFETCH(QStringList, unavailable);

    // No bus is opened: the hardware type and the capabilities set below are all the device state
    // this test gives the worker.
    WorkerProbe worker;
    worker.access.hwType = hwType;
    for (int c : capabilities)
        worker.access.capabilities << Capability(c);
    // The worker asks by catalogue index, so the name is looked up first. An unknown name aborts
    // the run; otherwise a misspelt one could pass as unavailable.
    const auto availableByName = [&](const QString &name) {
        for (int i = 0; i < worker.access.params.getParamCount(); ++i)
            if (worker.access.params.getParam(i).name == name)
                return worker.access.isParamAvailableInCurrentDevice(i);
        qFatal("no catalogue entry %s", qPrintable(name));
    };
    for (const QString &name : available)
        QVERIFY2(availableByName(name), qPrintable(name));
    for (const QString &name : unavailable)
        QVERIFY2(!availableByName(name), qPrintable(name));
}

// A write keeps the failures of earlier calls of its task, and while errors have been reported it
// checks the drive's error register at once.
void WorkerTest::setParameter_data()
{
    QTest::addColumn<bool>("errorsReported");
    QTest::addColumn<bool>("ignoreErrors");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("statusAfter");
    QTest::addColumn<QString>("report");

    QTest::newRow("earlier failure kept") << false << false << 0 << int(JB_OK | JB_ERR_COMMUNICATION) << "";
    // The transfer itself succeeds, so JB_OK is added although the drive refuses the value. The
    // refusal stands in the drive's error register, which is not looked at while no error has been
    // reported.
    QTest::newRow("rejected value, not yet checking") << false << false << 5 << int(JB_OK | JB_ERR_COMMUNICATION) << "";
    // Reporting resets the status to 0. The text includes the communication failure that was there
    // before the write, not just the refused value.
    QTest::newRow("rejected value reported at once")
        << true << false << 5 << 0 << "Communication error flags: <br>* Communication (cheksum mismatch)<br>";
    // With ignoreErrors the status stays exactly as it was, without even JB_OK added, and nothing
    // is reported although errors have been reported before.
    QTest::newRow("expected failure ignored") << true << true << 5 << int(JB_ERR_COMMUNICATION) << "";
}

// Starts from a status that already holds a failure and checks what one write makes of it. An
// empty report in the row means that no error signal may come.
void WorkerTest::setParameter()
{
    QFETCH(bool, errorsReported);
    QFETCH(bool, ignoreErrors);
    QFETCH(int, value);
    QFETCH(QString, report);
    SimDriveLink link;
    link.addNode(1, "pexa");
    WorkerProbe worker;
    QVERIFY(worker.openBus(link.portName(), 1));
    worker.access.connected = true;
    worker.access.errorsReported = errorsReported;
    worker.access.busStatus = JB_ERR_COMMUNICATION; // an earlier read of the same task failed
    QSignalSpy errors(&worker, &Connection::error);

    worker.access.setParameter(15, value, ignoreErrors); // register 15 takes 0 and 1 only
    QTEST(worker.access.busStatus, "statusAfter");
    QCOMPARE(errors.count(), report.isEmpty() ? 0 : 1);
    if (!report.isEmpty()) {
        const QString text = errors.first().first().toString();
        QVERIFY2(text.startsWith(report), qPrintable(text));
        QVERIFY(text.contains("<br>Device errors: <br>* Parameter value too high<br>"));
        QVERIFY(text.endsWith("Occurred while accessing parameter: name=undefined, addr=15, GUI value=5, HW value=5"));
        // The report leaves a disconnect as the single waiting task, and the drive's error
        // register is back at 0, so the same error is not found twice.
        QCOMPARE(worker.access.tasks, QList{Connection::TaskDisconnect});
        QCOMPARE(link.registerValue(1, JBP_CUMULATIVE_STATUS), 0);
    }
    // Holds for every row: the write is sent even if the drive then refuses the value or errors
    // are to be ignored.
    QVERIFY(link.wroteValue(1, 15, value));
}
