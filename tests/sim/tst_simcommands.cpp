// The simulated drive's device commands and bootloader, driven through the protocol library on a
// clock the test moves by hand.
#include <QTest>

#include "sim_bootloader.h"
#include "sim_fixture.h"

namespace {

constexpr int restartMs = 1500;
// The simulated clock counts microseconds, so this factor turns milliseconds into clock units:
// (1500 - 1) * 1000 = 1499000 is the last instant tested before a restart is over.
constexpr int64_t ms = 1000;
constexpr uint16_t normalMode = 2;

// Node 1 is added again from an altered copy of the pexa profile, so a test chooses the bootloader
// address and knows the restart time. The time source captures this object, so it has to stay
// where it was built while the bus is in use. Time stands still until a test changes nowUs.
struct ClockedLine : SimLine
{
    int64_t nowUs = 0;
    explicit ClockedLine(int bootloaderAddress = 0)
    {
        SimProfile p = *simFindProfile("pexa");
        p.restartMs = restartMs;
        p.bootloaderAddress = bootloaderAddress;
        bus.addNode(1, p);
        bus.setTimeSource([this] { return nowUs; });
    }
    // The pointer is fetched inside withNode but used after it returns, so the reference holds
    // only while node 1 and its engine stay in place.
    SimBootloader &bootloader()
    {
        SimBootloader *found = nullptr;
        bus.withNode(1, [&](SimNode &n) { found = n.engine<SimBootloader>(); });
        return *found;
    }
    // Register 2 at a bus address: 1 firmware, 0 bootloader, -1 nobody answers.
    int modeAt(uint8_t address)
    {
        int value = -1;
        return read(address, normalMode, &value) == JB_OK ? value : -1;
    }
};

// Reply form 3 returns one device status per item, and the items that set the form count too. The
// form stays in force for later packets, so a test sends it once and then compares statuses.
QByteArray statusForm()
{
    return setAddrItem(JBP_REPLY_PARAM_LEN) + value24Item(3);
}

// The address is set once and takes every value after it, so n words make n + 1 items and as many
// statuses.
QByteArray words(const QList<int> &values)
{
    QByteArray items = setAddrItem(JBP_FLASH_DATA);
    for (int v : values)
        items += value24Item(v);
    return items;
}

// Two items, hence two statuses: the first for the address, the second telling whether the
// function was accepted.
QByteArray function(int f)
{
    return setAddrItem(JBP_FLASH_FUNCTION) + value24Item(f);
}

} // namespace

// Every test builds its own ClockedLine, so registers, flash contents and clock do not carry over
// from one to the next.
class TestSimCommands : public QObject
{
    Q_OBJECT

private slots:
    void restarts_data();
    void restarts();
    void restartBringsBackStoredSettings();
    void flashFunctions();
    void preparesUniqueId();
};

// A bootloader address of 0 keeps the node at its own address and -1 makes it answer nowhere. The
// mode column still applies in that last case, because the register is inspected without the wire.
void TestSimCommands::restarts_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("bootloaderAddress");
    QTest::addColumn<int>("answersAt");
    QTest::addColumn<int>("mode");

    QTest::newRow("restart") << 2 << 250 << 1 << 1;
    QTest::newRow("into the bootloader") << 64 << 0 << 1 << 0;
    QTest::newRow("into the bootloader at 250") << 64 << 250 << 250 << 0;
    QTest::newRow("into a bootloader that answers nowhere") << 64 << -1 << -1 << 0;
}

void TestSimCommands::restarts()
{
    QFETCH(int, command);
    QFETCH(int, bootloaderAddress);
    QFETCH(int, answersAt);
    ClockedLine line(bootloaderAddress);
    // Bit 15 is the restart request and bit 0 an unrelated status, so 0x8001 must come back as 1.
    line.setValue(1, JBP_STATUS_BITS, 0x8001);
    QCOMPARE(line.write(1, JBP_DEVICE_COMMAND, command), JB_OK); // acknowledged first

    line.nowUs = (restartMs - 1) * ms;
    QCOMPARE(line.modeAt(1), -1);
    line.nowUs = restartMs * ms;
    for (int address : {1, 250})
        QCOMPARE(line.modeAt(uint8_t(address)), address == answersAt ? line.reg(1, normalMode).value : -1);
    // reg() looks the node up by its bus number 1, whatever address it answers at now, so this
    // works for the silent row too.
    QTEST(line.reg(1, normalMode).value, "mode");
    QCOMPARE(line.reg(1, JBP_STATUS_BITS).value, 1); // the restart request is cleared
}

void TestSimCommands::restartBringsBackStoredSettings()
{
    constexpr uint16_t controlMode = 559;
    ClockedLine line;
    // Moving the clock by the full restart time means the next access finds the drive up again.
    auto restart = [&line] {
        QCOMPARE(line.write(1, JBP_DEVICE_COMMAND, 2), JB_OK);
        line.nowUs += restartMs * ms;
    };
    line.setValue(1, JBP_STATUS_BITS, 0x1);

    // Without a store the drive comes back as it started.
    QCOMPARE(line.write(1, controlMode, 1), JB_OK);
    restart();
    QCOMPARE(line.reg(1, controlMode).value, 2);

    // Three different values tell the outcomes apart: 1 is stored by command 1, 3 is written
    // afterwards and must be lost, and 2 would mean the starting value came back.
    QCOMPARE(line.write(1, controlMode, 1), JB_OK);
    QCOMPARE(line.write(1, JBP_DEVICE_COMMAND, 1), JB_OK);
    QCOMPARE(line.write(1, controlMode, 3), JB_OK);
    int stored = 0;
    line.bus.withNode(1, [&](SimNode &n) { stored = n.storedSettings().at(controlMode); });
    QCOMPARE(stored, 1);
    restart();
    QCOMPARE(line.modeAt(1), 1);
    QCOMPARE(line.reg(1, controlMode).value, 1);
    QCOMPARE(line.reg(1, JBP_STATUS_BITS).value, 1); // not a setting
}

void TestSimCommands::flashFunctions()
{
    ClockedLine line;
    QList<int> returns;
    // Outside the bootloader the flash registers refuse every value.
    QCOMPARE(line.command(1, statusForm() + words({1}) + function(2), &returns), JB_OK);
    // Six items, six statuses: two for the reply form, then an accepted address and a refused
    // value, twice.
    QCOMPARE(returns, (QList<int>{0, 0, 0, JB_DEVERR_INVALID_PARAM_VALUE, 0, JB_DEVERR_INVALID_PARAM_VALUE}));

    line.bus.withNode(1, [](SimNode &n) { n.setBootloaderMode(true); });
    // Words count once committed, in order; an erase discards them.
    QCOMPARE(line.command(1, statusForm() + function(1) + words({10, 0xEEEE}) + function(2) + words({30}), &returns),
             JB_OK);
    // 2 items for the form, 2 for the erase, 3 for two words, 2 for the commit and 2 for the last
    // word make 11. The word 30 is still uncommitted here.
    QCOMPARE(returns, QList<int>(11, 0));
    // The commit takes the pending 30, then 7 is left pending, and function 11 drops both and
    // marks a factory reset.
    QCOMPARE(line.command(1, function(2) + words({7}) + function(11), &returns), JB_OK);
    QCOMPARE(line.bootloader().image(), std::vector<uint16_t>{});
    QVERIFY(line.bootloader().factoryReset());
    QCOMPARE(line.command(1, words({10, 0xEEEE}) + function(2) + words({30}) + function(2), &returns), JB_OK);
    QCOMPARE(line.bootloader().image(), (std::vector<uint16_t>{10, 0xEEEE, 30}));

    // The core image is the words received since the last commit; 7 protects the flash.
    QCOMPARE(line.command(1, words({5, 6}) + function(5) + function(7), &returns), JB_OK);
    QCOMPARE(line.bootloader().coreImage(), (std::vector<uint16_t>{5, 6}));
    QVERIFY(line.bootloader().writeProtected());

    // Knobs: refused chunks, failed verification; an unknown function is refused.
    line.bootloader().rejectChunks = true;
    line.bootloader().failVerify = true;
    QCOMPARE(line.command(1, words({1}) + function(2) + function(3) + function(9), &returns), JB_OK);
    // The failed verification of function 3 still has status 0; it shows only in bit 7 of the
    // fault register, which a later good verification clears.
    QCOMPARE(returns, (QList<int>{0, 0, 0, JB_DEVERR_INVALID_PARAM_VALUE, 0, 0, 0, JB_DEVERR_INVALID_PARAM_VALUE}));
    QCOMPARE(line.bootloader().image().size(), size_t(3));
    QCOMPARE(line.reg(1, JBP_FAULT_BITS).value, 0x80);
    line.bootloader().failVerify = false;
    QCOMPARE(line.command(1, function(3), &returns), JB_OK);
    QCOMPARE(line.reg(1, JBP_FAULT_BITS).value, 0);

    // A single refused chunk, counted from the erase; a failed core programming sets bit 7.
    line.bootloader().rejectChunks = false;
    // The index starts at 0, so the second commit is refused. Its word 2 is dropped rather than
    // kept for the next commit, which leaves 1 and 3.
    line.bootloader().rejectChunk = 1;
    QCOMPARE(line.command(1,
                          function(1) + words({1}) + function(2) + words({2}) + function(2) + words({3}) + function(2),
                          &returns),
             JB_OK);
    QCOMPARE(returns, (QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, JB_DEVERR_INVALID_PARAM_VALUE, 0, 0, 0, 0}));
    QCOMPARE(line.bootloader().image(), (std::vector<uint16_t>{1, 3}));
    line.bootloader().failCoreProgram = true;
    QCOMPARE(line.command(1, words({4}) + function(5), &returns), JB_OK);
    QCOMPARE(line.reg(1, JBP_FAULT_BITS).value, 0x80);
    line.bootloader().failCoreProgram = false;
    QCOMPARE(line.command(1, words({4}) + function(5), &returns), JB_OK);
    QCOMPARE(line.reg(1, JBP_FAULT_BITS).value, 0);
    // Programming the core keeps the drive busy for its programming time.
    line.bootloader().coreProgramMs = 20000;
    // The clock has stood at 0 until now, so the absolute times below equal the time since this
    // command.
    QCOMPARE(line.command(1, words({4}) + function(5), &returns), JB_OK);
    line.nowUs = 19999 * ms;
    QCOMPARE(line.modeAt(1), -1);
    line.nowUs = 20000 * ms;
    QCOMPARE(line.modeAt(1), 0);

    // Starting the firmware brings it up at the one-time address.
    QCOMPARE(line.command(1, function(4), &returns), JB_OK);
    line.nowUs += restartMs * ms;
    QCOMPARE(line.modeAt(1), -1);
    QCOMPARE(line.modeAt(JB_ONE_TIME_ADDRESS), 1);
}

void TestSimCommands::preparesUniqueId()
{
    ClockedLine line;
    int id = -1;
    QCOMPARE(line.read(1, JBP_FIRMWARE_UNIQUE_ID, &id), JB_OK);
    QCOMPARE(id, 0);
    // Command 1024 fills the unique id from the UID register, and the command register reads 0
    // again afterwards.
    QCOMPARE(line.write(1, JBP_DEVICE_COMMAND, 1024), JB_OK);
    QCOMPARE(line.read(1, JBP_FIRMWARE_UNIQUE_ID, &id), JB_OK);
    QCOMPARE(id, line.reg(1, JBP_UID).value);
    QCOMPARE(line.reg(1, JBP_DEVICE_COMMAND).value, 0);
}

QTEST_APPLESS_MAIN(TestSimCommands)
#include "tst_simcommands.moc"
