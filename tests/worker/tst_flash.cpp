// Firmware flashing and the restart into firmware-upgrade mode, against the simulated drive's
// bootloader over TCP, with instant waits.

#include "firmwarebuilder.h"
#include "firmwarefile.h"
#include "sim_bootloader.h"
#include "simdrivelink.h"
#include "workerevents.h"
#include "workertest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Words = QList<quint16>;
using Functions = QList<int>;

namespace {

// The simulator also files the drive under this number, so log and register lookups keep using it
// after the drive has started to answer at another bus address such as 255 or 16.
constexpr int node = 1;

const QString loaded = "fw.bvf firmware file loaded successfully";
const QString success = "DONE <b>All done with success!</b> Drive has been started with one-time bus address of 16 "
                        "and you may connect to it now via Connect button. To return using normal device address, "
                        "power off, change device address and power up again.";
const QString failed = "FAILED Flashing firmware failed. Power off, reconnect and try again. Ensure that firmware "
                       "file is compatible with your device.";
const QString ioFailed = "FAILED Flashing I/O CPU firmware failed. Power off, reconnect and try again. Ensure that "
                         "firmware file is compatible with your device.";
const QString coreFailed = "FAILED Flashing BrenvikCore firmware failed. Power off, reconnect and try again. Ensure "
                           "that firmware file is compatible with your device.";
// The trailing asterisk makes matches() compare just the part before it, so the report itself may
// vary.
const QString busErrors = "Errors occurred: *"; // the bus error report follows
// The ID is -1 in the rows with bootloader 1250 and 77 with 1320. The 77 is what flash() puts into
// JBP_FAULT_LOCATION1.
QString notVerified(int id)
{
    return QStringLiteral("The installed firmware did not pass device's verification (possible checksum error or "
                          "icompatible FW)! Flashing failed. (Error data for customer support: ID1=%1, "
                          "Faultbits=80).")
        .arg(id);
}
const QStringList oneCPUStart{loaded, "<b>Uploading firmware</b>", "Erasing existing firmware on device...",
                              "Done. Uploading new firmware..."};
const QStringList twoCPUStart{loaded, "<b>STEP1: I/O side firmware</b>", "Erasing IO side firmware on device...",
                              "Done. Uploading new IO side firmware..."};
const QString oneCPUPassed = "Device memory contents verified and passed";
const QString ioPassed = "I/O side flash contents verified and passed";
const QString step2 = "<b>STEP2: BrenvikCore firmware</b>";

// Function 1 (erase), then one commit (2) per chunk.
Functions erasedAndCommitted(int chunks, int erase = 1)
{
    // The parentheses matter: Functions(chunks, 2) is a list of that many twos, while braces would
    // make the two-element list {chunks, 2}. With chunks 2 and erase 11 the result is {11, 2, 2}.
    return Functions{erase} + Functions(chunks, 2);
}

// Fills the last chunk of 32 words with 0xEEEE, as the drive is expected to hold it: 33 words
// become 64, while 32 words or none stay as they are.
Words padded(Words words)
{
    while (words.size() % 32)
        words << 0xEEEE;
    return words;
}

// With coreWords left at 0 the file carries an I/O image only. The device type has to suit the
// simulated profile: the rows use 11000 for pexa and 4000 for kalder.
FirmwareBuilder firmware(int ioWords, int coreWords = 0, quint16 deviceType = 11000)
{
    FirmwareBuilder f;
    f.deviceType = deviceType;
    f.io = FirmwareBuilder::words(ioWords);
    f.core = FirmwareBuilder::words(coreWords, 0x7000);
    return f;
}

// A worker connected to a simulated drive at node 1; records what the firmware dialog would show
// ("DONE " or "FAILED " in front of the text that ends the upgrade) and the waits. The drive's
// clock moves only by the worker's waits, and the drive takes its time to restart (1.5 s) and to
// program a core image (20 s), so a wait too short leaves the worker talking to a silent drive.
class FlashBench
{
public:
    explicit FlashBench(SimProfile profile, bool bootloaderMode = true)
    {
        // 1300 is the newest bootloader the version check accepts. A 1320 bootloader that declares
        // itself compatible with 1300 can therefore still be connected to, while 1250 simply
        // declares 1250.
        profile.bootloaderCompat = qMin(profile.bootloader, 1300);
        profile.restartMs = 1500;
        drive.useManualClock();
        drive.addNode(node, profile, bootloaderMode);
        bootloader().coreProgramMs = 20000;
        // Stands in for real sleeping: each wait is recorded and moves the drive's clock by the
        // same amount, so a restart or a core programming run completes without real time passing.
        worker.setSleeper([this](int ms) {
            waits << ms;
            drive.advanceClock(ms);
        });
        // Using events as the context object makes the slot run in the thread that owns it, so
        // messages is filled while the test handles events and not from inside the worker.
        QObject::connect(&worker, &Connection::firmwareUpgradeMsg, &events,
                         [this](QString text, bool done, bool failed) {
                             messages << (failed ? "FAILED " : done ? "DONE " : "") + text;
                         });
    }

    bool connectTo(int address)
    {
        worker.connectDevice(drive.portName(), address);
        // The status text is matched as a whole entry, so a connect that ends with another status
        // gives false.
        return events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected");
    }

    // Runs the flash task on the file; the dialog's texts.
    QStringList flash(const QByteArray &file, bool reset = false)
    {
        // flash() strips the directory from the messages again, so this bare name is what the
        // expected texts contain.
        const QString name = dir.filePath("fw.bvf");
        QFile out(name);
        // A short write counts as a failure too. Going on with a truncated file would test
        // something else than the row describes, so the whole run is aborted.
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            qFatal("cannot write the firmware file");
        out.close();
        // Connecting leaves its own messages, waits and log entries. They are dropped here so that
        // the results, including functions(), belong to this flash alone.
        messages.clear();
        waits.clear();
        drive.clearLog();
        worker.setFirmwareFileName(name, reset);
        worker.command(Connection::TaskFlashFirmware, true);
        events.takeUntilDone(Connection::TaskFlashFirmware, 60000);
        // Edits messages in place as well as returning it, so that the random temporary path does
        // not reach the comparison.
        return messages.replaceInStrings(dir.path() + "/", QString());
    }

    // The bootloader functions written since the flash began.
    Functions functions() const
    {
        // The log holds the writes to every parameter, chunk data included. Just the values sent
        // to JBP_FLASH_FUNCTION are kept, in the order they were written.
        Functions f;
        for (const auto &[addr, value] : drive.parameterWrites(node))
            if (addr == JBP_FLASH_FUNCTION)
                f << value;
        return f;
    }

    // Needs the node to exist, so the constructor calls it after addNode(). The engine belongs to
    // the node in drive, and the reference must not outlive that.
    SimBootloader &bootloader()
    {
        SimBootloader *found = nullptr;
        drive.withNode(node, [&](SimNode &n) { found = n.engine<SimBootloader>(); });
        return *found;
    }

    // Members are destroyed in reverse order, so the worker goes before the drive it talks to.
    // events refers to the worker and must stay declared after it.
    SimDriveLink drive;
    QTemporaryDir dir;
    Connection worker;
    WorkerEvents events{worker};
    QStringList messages;
    QList<int> waits;
};

// Compares line by line, and an expected line ending in an asterisk needs to match as a prefix
// only. The size check comes first because the loop indexes both lists with the same i.
bool matches(const QStringList &actual, const QStringList &expected)
{
    if (actual.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < actual.size(); ++i)
        if (expected[i].endsWith('*') ? !actual[i].startsWith(expected[i].chopped(1)) : actual[i] != expected[i])
            return false;
    return true;
}

} // namespace

// Each row sets up the drive, the file and one fault, then lists the function codes and texts
// expected. As the rows show, 1 erases, 11 erases with a factory reset, 2 commits a chunk, 3
// verifies, 5 programs the core image, 7 write-protects and 4 starts the new firmware.
void WorkerTest::flash_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("bootloader");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("fault"); // what goes wrong on the drive
    QTest::addColumn<bool>("developer");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<Functions>("functions");
    QTest::addColumn<QStringList>("messages");

    // One word more than a chunk holds, so the second chunk is nearly all padding: 64 words are
    // sent, hence two commits and 128 uploaded bytes.
    const QByteArray words33 = firmware(33).bytes();

    QTest::newRow("33 words") << "pexa" << 1250 << words33 << "" << false << false
                              << erasedAndCommitted(2) + Functions{3, 4}
                              << oneCPUStart + QStringList{"Uploaded bytes: 128", "Done!", oneCPUPassed, success};
    // 1024 words fill 32 chunks exactly. The same figure appears twice because a progress line is
    // due at 1024 words and the closing total then repeats it.
    QTest::newRow("1024 words") << "pexa" << 1250 << firmware(1024).bytes() << "" << false << false
                                << erasedAndCommitted(32) + Functions{3, 4}
                                << oneCPUStart
                                       + QStringList{"Uploaded bytes: 2048", "Uploaded bytes: 2048", "Done!",
                                                     oneCPUPassed, success};
    // Without words there is nothing to commit, but the erase, the verification and the start
    // still take place.
    QTest::newRow("empty image") << "pexa" << 1250 << firmware(0).bytes() << "" << false << false << Functions{1, 3, 4}
                                 << oneCPUStart + QStringList{"Uploaded bytes: 0", "Done!", oneCPUPassed, success};
    // One version below the first that verifies, so function 3 and the passed text are both
    // absent. Developer mode is on to show that it adds no write protection here.
    QTest::newRow("bootloader 1209: no verification")
        << "pexa" << 1209 << words33 << "" << true << false << erasedAndCommitted(2) + Functions{4}
        << oneCPUStart + QStringList{"Uploaded bytes: 128", "Done!", success};
    QTest::newRow("bootloader 1210 verifies")
        << "pexa" << 1210 << words33 << "" << true << false << erasedAndCommitted(2) + Functions{3, 4}
        << oneCPUStart + QStringList{"Uploaded bytes: 128", "Done!", oneCPUPassed, success};
    // Write protection needs both developer mode and a new enough bootloader: 1210 with developer
    // mode and 1260 without it both lack the 7. It comes after the verification and before the
    // start.
    QTest::newRow("1260, developer: write-protected")
        << "pexa" << 1260 << words33 << "" << true << false << erasedAndCommitted(2) + Functions{3, 7, 4}
        << oneCPUStart + QStringList{"Uploaded bytes: 128", "Done!", "Write protecting flash.", oneCPUPassed, success};
    QTest::newRow("1260, not developer") << "pexa" << 1260 << words33 << "" << false << false
                                         << erasedAndCommitted(2) + Functions{3, 4}
                                         << oneCPUStart
                                                + QStringList{"Uploaded bytes: 128", "Done!", oneCPUPassed, success};
    // The request changes only the erase code, from 1 to 11; the texts stay those of a plain
    // upgrade.
    QTest::newRow("factory reset") << "pexa" << 1250 << words33 << "" << false << true
                                   << erasedAndCommitted(2, 11) + Functions{3, 4}
                                   << oneCPUStart + QStringList{"Uploaded bytes: 128", "Done!", oneCPUPassed, success};

    // A failed verification must keep the drive from being started, so the list stops at 3 with no
    // 4.
    QTest::newRow("verification fails") << "pexa" << 1250 << words33 << "verify" << false << false
                                        << erasedAndCommitted(2) + Functions{3}
                                        << oneCPUStart
                                               + QStringList{"Uploaded bytes: 128", "Done!", notVerified(-1), failed};
    QTest::newRow("verification fails, fault ID")
        << "pexa" << 1320 << words33 << "verify" << false << false << erasedAndCommitted(2) + Functions{3}
        << oneCPUStart + QStringList{"Uploaded bytes: 128", "Done!", notVerified(77), failed};
    // The unanswered write is the chunk data itself, so the worker gives up before any commit and
    // the erase is the only function sent.
    QTest::newRow("chunk reply lost") << "pexa" << 1250 << words33 << "chunk silent" << false << false << Functions{1}
                                      << oneCPUStart + QStringList{busErrors, failed};
    // 100 words make four chunks, yet just two commits are written: the worker must stop at the
    // refusal and not send the rest.
    QTest::newRow("chunk refused") << "pexa" << 1250 << firmware(100).bytes() << "chunk refused" << false << false
                                   << erasedAndCommitted(2) << oneCPUStart + QStringList{busErrors, failed};
    QTest::newRow("fault bits reply lost")
        << "pexa" << 1250 << words33 << "faults silent" << false << false << erasedAndCommitted(2) + Functions{3}
        << oneCPUStart + QStringList{"Uploaded bytes: 128", "Done!", busErrors, failed};
    // Bootloader 1209 has no verification, which makes the start the fourth function write. A
    // silenced write does not show up in the drive's log, so no 4 is expected.
    QTest::newRow("start command lost") << "pexa" << 1209 << words33 << "start silent" << false << false
                                        << erasedAndCommitted(2)
                                        << oneCPUStart + QStringList{"Uploaded bytes: 128", "Done!", busErrors, failed};
    // The file is turned down before anything is sent, so the installed firmware is not erased.
    FirmwareBuilder badMagic = firmware(33);
    badMagic.magic = "MZ\x90";
    QTest::newRow("not a firmware file") << "pexa" << 1250 << badMagic.bytes() << "" << false << false << Functions{}
                                         << QStringList{"FAILED Error: Unknown file type"};
    QTest::newRow("drive in normal mode") << "pexa" << 1250 << words33 << "normal mode" << false << false << Functions{}
                                          << QStringList{"FAILED Error: Device is not in firmware upgrade mode"};

    // 40 core words are padded to 64, which gives the same 128 bytes as the 33 I/O words.
    const QStringList coreFlashing{step2, "Uploaded bytes: 128",
                                   "Flashing BrenvikCore firmware (takes about 20 secs)..."};
    // A factory reset is requested here, but on this drive the erase stays 1. The two commits
    // belong to the I/O image; the core chunks have none and are programmed together by function
    // 5.
    QTest::newRow("two CPUs") << "kalder" << 1250 << firmware(33, 40, 4000).bytes() << "" << false << true
                              << erasedAndCommitted(2) + Functions{3, 5, 4}
                              << twoCPUStart + QStringList{"Uploaded bytes: 128", "Done!", ioPassed} + coreFlashing
                                     + QStringList{"BrenvikCore flash contents verified and passed", "Done!", success};
    QTest::newRow("two CPUs, bootloader 1209")
        << "kalder" << 1209 << firmware(33, 40, 4000).bytes() << "" << false << false
        << erasedAndCommitted(2) + Functions{5, 4}
        << twoCPUStart + QStringList{"Uploaded bytes: 128", "Done!"} + coreFlashing + QStringList{"Done!", success};
    // With no core image, step 2 is still announced but function 5 is left out, and the drive is
    // started with the core firmware it already has.
    QTest::newRow("two CPUs, no core image")
        << "kalder" << 1250 << firmware(33, 0, 4000).bytes() << "" << false << false
        << erasedAndCommitted(2) + Functions{3, 4}
        << twoCPUStart
               + QStringList{"Uploaded bytes: 128",
                             "Done!",
                             ioPassed,
                             step2,
                             "The FW file does not contain BrenvikCore firmware, previously installed BrenvikCore "
                             "FW will remain intact",
                             success};
    // A bad I/O image ends the upgrade before step 2, so the core firmware is left untouched.
    QTest::newRow("two CPUs, I/O verification fails")
        << "kalder" << 1250 << firmware(33, 40, 4000).bytes() << "verify" << false << false
        << erasedAndCommitted(2) + Functions{3}
        << twoCPUStart + QStringList{"Uploaded bytes: 128", "Done!", notVerified(-1), ioFailed};
    QTest::newRow("two CPUs, core fails") << "kalder" << 1250 << firmware(33, 40, 4000).bytes() << "core" << false
                                          << false << erasedAndCommitted(2) + Functions{3, 5}
                                          << twoCPUStart + QStringList{"Uploaded bytes: 128", "Done!", ioPassed}
                                                 + coreFlashing + QStringList{notVerified(-1), coreFailed};
}

void WorkerTest::flash()
{
    QFETCH(QString, profile);
    QFETCH(int, bootloader);
    QFETCH(QByteArray, file);
    QFETCH(QString, fault);
    QFETCH(bool, developer);
    QFETCH(bool, reset);
    QFETCH(Functions, functions);
    QFETCH(QStringList, messages);

    SimProfile p = SimDriveLink::profile(profile);
    p.bootloader = bootloader;
    // Normal mode is chosen when the node is created, unlike the other faults, which are set after
    // the connect.
    FlashBench bench(p, fault != "normal mode");
    bench.worker.developerMode = developer;
    QVERIFY(bench.connectTo(node));
    // Set in every row, so the rows expecting -1 also show that an older bootloader's fault
    // location is not reported.
    bench.drive.setRegister(node, JBP_FAULT_LOCATION1, 77);
    // Faults are armed only now, after the connect, so that a one-time silence is not used up by
    // the connect's own traffic.
    if (fault == "verify")
        bench.bootloader().failVerify = true;
    else if (fault == "core")
        bench.bootloader().failCoreProgram = true;
    else if (fault == "chunk refused")
        bench.bootloader().rejectChunk = 1;
    else if (fault == "chunk silent")
        bench.drive.silence(node, JBP_FLASH_DATA, 1);
    else if (fault == "faults silent")
        bench.drive.silence(node, JBP_FAULT_BITS, 1);
    else if (fault == "start silent")
        bench.drive.silence(node, JBP_FLASH_FUNCTION, 1, 4); // erase, two chunks, start

    const QStringList shown = bench.flash(file, reset);
    QVERIFY2(matches(shown, messages), qPrintable(shown.join('\n')));
    QCOMPARE(bench.functions(), functions);
    // The fault bits carry the outcome of the verification, so a run that never asked for one must
    // not read them.
    if (!functions.contains(3))
        QCOMPARE(bench.drive.readCount(node, JBP_FAULT_BITS), 0);

    // What the drive took is the file's images, chunk-padded.
    const bool succeeded = messages.last() == success;
    // Builds the exact list of waits. A successful two-CPU upgrade gives 2000, 22000 and 1500.
    QList<int> waits;
    // A refused file or a drive in normal mode yields a single message and no erase, hence no
    // wait.
    if (messages.size() > 1) // the file was taken: the erase is waited for
        waits << 2000;
    // Has to outlast the 20000 ms the simulated drive takes to program its core.
    if (functions.contains(5))
        waits << 22000;
    if (succeeded) {
        // Just as long as the drive's restart; anything shorter would end while it is still
        // silent.
        waits << 1500;
        FirmwareFile parsed;
        // loadFile() returns an error text, so empty means the file was read.
        QVERIFY(parsed.loadFile(bench.dir.filePath("fw.bvf"), p.hwType).isEmpty());
        const std::vector<uint16_t> image = bench.bootloader().image();
        QCOMPARE(Words(image.begin(), image.end()), padded(parsed.ioWords));
        const std::vector<uint16_t> core = bench.bootloader().coreImage();
        // Without function 5 the drive must have received no core image at all.
        QCOMPARE(Words(core.begin(), core.end()), functions.contains(5) ? padded(parsed.bkWords) : Words{});
    }
    QCOMPARE(bench.waits, waits);
}

// Asked to quit mid-upload (as its destructor does), the worker sends no further chunk and ends.
void WorkerTest::flashEndsWhenQuitting()
{
    FlashBench bench(SimDriveLink::profile("pexa"));
    QVERIFY(bench.connectTo(node));
    // The direct connection runs the lambda inside the worker's emit, so the quit request is in
    // place before the next chunk. A queued one could arrive after many more chunks.
    QObject::connect(
        &bench.worker, &Connection::firmwareUpgradeMsg, &bench.worker,
        [&bench](QString text) {
            if (text == "Uploaded bytes: 2048")
                bench.worker.command(Connection::TaskQuit, true);
        },
        Qt::DirectConnection);
    // 4096 words would be 128 chunks, but the first progress line comes at 1024 words, after 32 of
    // them.
    bench.flash(firmware(4096).bytes());
    QVERIFY(bench.worker.wait(5000));
    QCOMPARE(bench.bootloader().image().size(), size_t(1024));
    // Neither 3 nor 4 may follow: a partly uploaded image must not be started.
    QCOMPARE(bench.functions(), erasedAndCommitted(32));
}

// A running drive is sent into its bootloader, found there by the next connect, flashed, and then
// runs the new firmware at the one-time address.
void WorkerTest::restartToDFUAndFlash_data()
{
    QTest::addColumn<int>("bootloaderAddress"); // 0: the node's own
    QTest::addColumn<int>("connectAt");
    QTest::newRow("same address") << 0 << node;
    QTest::newRow("address 255") << 255 << 255;
}

void WorkerTest::restartToDFUAndFlash()
{
    QFETCH(int, bootloaderAddress);
    QFETCH(int, connectAt);
    SimProfile p = SimDriveLink::profile("pexa");
    p.bootloaderAddress = bootloaderAddress;
    FlashBench bench(p, false);
    QVERIFY(bench.connectTo(node));

    // Drops the writes made by the connect, so that the check below sees the restart command and
    // whatever the disconnect sends.
    bench.drive.clearLog();
    bench.worker.command(Connection::TaskRestartToDFU, true);
    bench.worker.command(Connection::TaskDisconnect, true);
    QCOMPARE(bench.events.takeUntilDone(Connection::TaskRestartToDFU),
             (QStringList{"busy 1 1", "busy 0 1", "done 29"}));
    QVERIFY(bench.events.takeUntilDone(Connection::TaskDisconnect).contains("status 0 Disconnected"));
    QCOMPARE(bench.drive.parameterWrites(node), (QList<QPair<int, int>>{{JBP_DEVICE_COMMAND, 0x40}}));
    // 2500 ms covers the 1500 ms restart, so the bootloader is answering by the next connect. The
    // list was not cleared before, so the first connect must not have waited either.
    QCOMPARE(bench.waits, QList<int>{2500});

    QVERIFY(bench.connectTo(connectAt));
    QVERIFY(bench.messages.first().startsWith("Connected to device in firmware upgrade mode"));
    QCOMPARE(bench.flash(firmware(40).bytes()).last(), success);

    bench.worker.command(Connection::TaskDisconnect, true);
    bench.events.takeUntilDone(Connection::TaskDisconnect);
    bench.messages.clear();
    // 16 is the one-time address that the success text tells the user to connect to.
    QVERIFY(bench.connectTo(16));
    QVERIFY(bench.messages.isEmpty()); // normal mode
    QCOMPARE(bench.drive.registerValue(node, 2), 1);
}
