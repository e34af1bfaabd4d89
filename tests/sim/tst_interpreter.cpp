/*
 * Checks how the simulated drive interprets command packets, at the level of items, reply bytes
 * and error bits. Tests send items through the protocol library, then compare the decoded return
 * values, the raw reply in the bus log and the node's registers. Registers 9 and 10 select what
 * the items return and keep their values between packets, so what a packet returns can depend on
 * the one before. Refused items leave their mark in the cumulative status while the exchange
 * itself succeeds. The last test plugs an engine of its own into the node.
 */
#include <QTest>

#include "jb_bus_state.h"
#include "sim_engine.h"
#include "sim_fixture.h"
#include "tst_simdrive.h"

namespace {

constexpr uint16_t kWide = 8125; // a register that holds any 30-bit value

} // namespace

void TestSimDrive::returnClass_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("encoded");
    // The top two bits of the first byte give the length: 11, 10, 01 and 00 stand for one to four
    // bytes. The other 6, 14, 22 or 30 bits hold the signed value, high byte first. The rows sit
    // on both sides of each boundary: 31 fits six bits as df, while 32 needs two bytes, 8020.
    QTest::newRow("0") << 0 << QByteArray::fromHex("c0");
    QTest::newRow("-1") << -1 << QByteArray::fromHex("ff");
    QTest::newRow("31") << 31 << QByteArray::fromHex("df");
    QTest::newRow("32") << 32 << QByteArray::fromHex("8020");
    QTest::newRow("-32") << -32 << QByteArray::fromHex("e0");
    QTest::newRow("-33") << -33 << QByteArray::fromHex("bfdf");
    QTest::newRow("8191") << 8191 << QByteArray::fromHex("9fff");
    QTest::newRow("8192") << 8192 << QByteArray::fromHex("402000");
    QTest::newRow("-8192") << -8192 << QByteArray::fromHex("a000");
    QTest::newRow("-8193") << -8193 << QByteArray::fromHex("7fdfff");
    QTest::newRow("2097151") << 2097151 << QByteArray::fromHex("5fffff");
    QTest::newRow("2097152") << 2097152 << QByteArray::fromHex("00200000");
    QTest::newRow("-2097152") << -2097152 << QByteArray::fromHex("600000");
    QTest::newRow("-2097153") << -2097153 << QByteArray::fromHex("3fdfffff");
    QTest::newRow("30-bit extremes") << -536870912 << QByteArray::fromHex("20000000");
}

void TestSimDrive::returnClass()
{
    QFETCH(int, value);
    SimLine line;
    // The value is placed in the register directly, so the test covers the reply's encoding alone
    // and not the encoding of a write.
    line.setValue(1, kWide, value);
    int read = 0;
    QCOMPARE(line.read(1, kWide, &read), JB_OK);
    QCOMPARE(read, value);
    // The three values before it name register 0, which the drive lacks: 0 each.
    const QByteArray reply = bytes(line.last().reply);
    QFETCH(QByteArray, encoded);
    // The cut takes off three bytes before the payload and two after it. For 32 that leaves
    // c0c0c08020, the four return values of one read.
    QCOMPARE(reply.mid(3, reply.size() - 5), QByteArray::fromHex("c0c0c0") + encoded);
}

void TestSimDrive::errorRegister_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("errors"); // register 13 afterwards
    QTest::addColumn<int>("stored"); // the register's value afterwards (-1: no such register)
    QTest::addColumn<int>("faults"); // register 552 afterwards
    QTest::newRow("accepted") << 202 << 3000 << 0 << 3000 << 0;
    QTest::newRow("maximum itself") << 202 << 32767 << 0 << 32767 << 0;
    // A refused value is not clamped: 32768 is one above the maximum, and the register keeps its
    // 2000.
    QTest::newRow("too high") << 202 << 32768 << JB_DEVERR_VALUE_TOO_HIGH << 2000 << 0;
    QTest::newRow("too low") << 559 << 0 << JB_DEVERR_VALUE_TOO_LOW << 2 << 0;
    QTest::newRow("negative, too low") << 202 << -1 << JB_DEVERR_VALUE_TOO_LOW << 2000 << 0;
    // An unknown address is the one case here that also raises a bit in the fault register; the
    // other refusals touch register 13 alone.
    QTest::newRow("unknown address") << 7777 << 1 << JB_DEVERR_INVALID_PARAM_ADDR << -1 << 0x8;
    QTest::newRow("read-only") << 6020 << 5 << JB_DEVERR_INVALID_PARAM_VALUE << 11001 << 0;
    QTest::newRow("fault register takes only 0") << 552 << 1 << JB_DEVERR_VALUE_TOO_HIGH << 0 << 0;
}

void TestSimDrive::errorRegister()
{
    QFETCH(int, address);
    QFETCH(int, value);
    SimLine line;
    // The write reports JB_OK even in the refused rows, because the status tells of the exchange.
    // The refusal shows in register 13.
    QCOMPARE(line.write(1, uint16_t(address), value), JB_OK);
    QTEST(line.reg(1, uint16_t(address)).value, "stored");
    int errors = -1, faults = -1;
    QCOMPARE(line.read(1, JBP_CUMULATIVE_STATUS, &errors), JB_OK);
    QCOMPARE(line.read(1, JBP_FAULT_BITS, &faults), JB_OK);
    QTEST(errors, "errors");
    QTEST(faults, "faults");
    // Bits collect until the master writes 0.
    QCOMPARE(line.write(1, uint16_t(address), value), JB_OK);
    QCOMPARE(line.read(1, JBP_CUMULATIVE_STATUS, &errors), JB_OK);
    // The same refusal a second time leaves the same value: the bits are joined by or, not added
    // up.
    QTEST(errors, "errors");
    QCOMPARE(line.write(1, JBP_CUMULATIVE_STATUS, 0), JB_OK);
    QCOMPARE(line.read(1, JBP_CUMULATIVE_STATUS, &errors), JB_OK);
    QCOMPARE(errors, 0);
}

void TestSimDrive::readOfMissingParameterFlagsOnce()
{
    SimLine line;
    // Takes away a register the drive normally has, so that an ordinary read meets a missing one.
    line.bus.withNode(1, [](SimNode &n) { n.registers().remove(6006); });
    int value = -1;
    QCOMPARE(line.read(1, JBP_CAPS1, &value), JB_OK);
    QCOMPARE(value, 0);
    QCOMPARE(line.reg(1, JBP_CUMULATIVE_STATUS).value, JB_DEVERR_INVALID_PARAM_ADDR);
    QCOMPARE(line.reg(1, JBP_FAULT_BITS).value, 0x8);
    // Both registers are cleared here so that anything found in them at the end must come from the
    // next read.
    QCOMPARE(line.write(1, JBP_CUMULATIVE_STATUS, 0), JB_OK);
    QCOMPARE(line.write(1, JBP_FAULT_BITS, 0), JB_OK);
    // The next read starts with return values of the missing register: no new error for those.
    QCOMPARE(line.read(1, 202, &value), JB_OK);
    QCOMPARE(value, 2000);
    QCOMPARE(line.reg(1, JBP_CUMULATIVE_STATUS).value, 0);
    QCOMPARE(line.reg(1, JBP_FAULT_BITS).value, 0);
}

void TestSimDrive::commandStatusForm()
{
    SimLine line;
    line.setValue(1, JBP_REPLY_PARAM_ADDR, 202);
    QList<int> returns;
    // Six items give six return values, one for each address item and each value item.
    const QByteArray items =
        setAddrItem(JBP_REPLY_PARAM_LEN) + value24Item(3) + writeItems(202, 40000) + writeItems(202, 100);
    QCOMPARE(line.command(1, items, &returns), JB_OK);
    // The first value is still a parameter value; the form applies from the item that sets it.
    QCOMPARE(returns, (QList<int>{2000, 0, 0, JB_DEVERR_VALUE_TOO_HIGH, 0, 0}));
    // These six bytes cover the first five values: 87d0 is 2000 in two bytes, and c8 is 8, the bit
    // for a value too high.
    QCOMPARE(bytes(line.last().reply).mid(3, 6), QByteArray::fromHex("87d0c0c0c8c0"));
    // The log of writes lists the refused 40000 too, with its error, next to the accepted ones.
    const std::vector<SimWrite> writes = line.bus.writes();
    const std::vector<SimWrite> expected = {
        {1, JBP_REPLY_PARAM_LEN, 3, 0}, {1, 202, 40000, JB_DEVERR_VALUE_TOO_HIGH}, {1, 202, 100, 0}};
    QVERIFY(writes == expected);
    // Registers 9 and 10 keep their values across packets.
    QCOMPARE(line.command(1, setAddrItem(202), &returns), JB_OK);
    QCOMPARE(returns, QList<int>{0});
    int value = 0;
    QCOMPARE(line.read(1, 202, &value), JB_OK);
    QCOMPARE(value, 100);
    QCOMPARE(line.command(1, setAddrItem(202), &returns), JB_OK);
    // The read in between selected the value of register 202, and that selection stays: the same
    // item that returned status 0 now returns 100.
    QCOMPARE(returns, QList<int>{100});
}

void TestSimDrive::malformedItems_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QList<int>>("returns");
    QTest::addColumn<int>("stored");
    // The valid write ahead of the bad byte still counts: it returns the new 100 and is stored.
    // The bad item itself returns nothing.
    QTest::newRow("unused item class") << writeItems(202, 100) + QByteArray::fromHex("c0") << QList<int>{2000, 100}
                                       << 100;
    QTest::newRow("item cut off") << setAddrItem(202) + value32Item(100).left(3) << QList<int>{2000} << 2000;
    // A value without a target still gets its return value but changes nothing, and the address
    // item after it is handled as usual.
    QTest::newRow("value before any address") << value24Item(5) + setAddrItem(202) << QList<int>{2000, 2000} << 2000;
}

void TestSimDrive::malformedItems()
{
    QFETCH(QByteArray, items);
    SimLine line;
    line.setValue(1, JBP_REPLY_PARAM_ADDR, 202);
    QList<int> returns;
    QCOMPARE(line.command(1, items, &returns), JB_OK);
    QTEST(returns, "returns");
    QTEST(line.reg(1, 202).value, "stored");
    // The three kinds of malformed input end in the same single error bit.
    QCOMPARE(line.reg(1, JBP_CUMULATIVE_STATUS).value, JB_DEVERR_NACK);
}

void TestSimDrive::replyLimit()
{
    SimLine line;
    // The serial number needs a 4-byte return value: 60 items would need 240 bytes.
    line.setValue(1, JBP_REPLY_PARAM_ADDR, 6002);
    QByteArray items;
    for (int i = 0; i < 60; ++i)
        items += setAddrItem(202);
    QList<int> returns;
    QCOMPARE(line.command(1, items, &returns), JB_OK);
    QCOMPARE(jbBus[line.handle].rxPayloadSize, int16_t(120));
    // The payload limit of 120 bytes holds 120 / 4 = 30 values.
    QCOMPARE(returns.size(), 30);
    // Only the return values are cut short; the drive still goes through all 60 items.
    QCOMPARE(line.last().items.size(), size_t(60));
}

namespace {

// A stand-in for a later drive function: answers buffered commands with the number it got so far,
// refuses device command 99 and keeps the status register counting its reads.
class CountingEngine : public SimEngine
{
public:
    bool answer(SimNode &node, const SimPacket &request, SimPacket &reply) override
    {
        // False passes the request on, so ordinary commands are still handled by the node.
        if (request.id != JBCMD_BUFFERED_CMD)
            return false;
        reply.id = JBCMD_BUFFERED_CMD_RET;
        reply.address = node.address();
        // The counter is raised first, so the first buffered command is answered with 1.
        reply.payload = {uint8_t(++buffered)};
        return true;
    }
    uint32_t written(SimNode &, uint16_t address, int32_t value) override
    {
        if (address != JBP_DEVICE_COMMAND)
            return 0;
        // The value is recorded before the verdict, so a refused command is listed too. The
        // returned bits end up in the cumulative status; 0 accepts the write.
        commands.append(value);
        return value == 99 ? JB_DEVERR_NACK : 0;
    }
    void reading(SimNode &node, uint16_t address) override
    {
        // Defining the register anew replaces its value, so a read of the status returns the
        // current count.
        if (address == JBP_STATUS_BITS)
            node.registers().define(JBP_STATUS_BITS, {++statusReads, 0, 0, true});
    }
    int buffered = 0;
    int statusReads = 0;
    QList<int> commands;
};

} // namespace

void TestSimDrive::enginePlugsIn()
{
    SimLine line;
    // A node without the command buffer leaves buffered commands to the test's engine.
    SimProfile bufferless = *simFindProfile("pexa-pro");
    bufferless.commandBufferBytes = 0;
    line.bus.addNode(1, bufferless);
    auto owned = std::make_unique<CountingEngine>();
    // The plain pointer has to be taken before the engine is moved into the node, which owns it
    // from then on. It stays usable as long as the node does.
    CountingEngine *engine = owned.get();
    line.bus.withNode(1, [&](SimNode &n) {
        // The upper limit of 0xFFFF leaves room for both 2 and 99, so the range doesn't refuse
        // them.
        n.registers().define(JBP_DEVICE_COMMAND, {0, 0, 0xFFFF, false});
        n.addEngine(std::move(owned));
    });
    const QByteArray items = writeItems(JBP_DEVICE_COMMAND, 2);
    // The packet is sent and received by hand because the engine's reply is a bare counter byte,
    // not a list of return values.
    QCOMPARE(jbSendJBCMD(line.handle, JBCMD_BUFFERED_CMD, 1, uint8_t(items.size()),
                         reinterpret_cast<const uint8_t *>(items.constData())),
             JB_OK);
    QCOMPARE(jbReceiveReturnPacket(line.handle), JB_OK);
    QCOMPARE(int(jbBus[line.handle].rxCmdId), JBCMD_BUFFERED_CMD_RET);
    QCOMPARE(int(jbBus[line.handle].payload[0]), 1);

    QCOMPARE(line.write(1, JBP_DEVICE_COMMAND, 2), JB_OK);
    QCOMPARE(line.write(1, JBP_DEVICE_COMMAND, 99), JB_OK);
    // The 2 inside the buffered packet is missing from this list: the engine answered that packet
    // itself, so its items were not carried out as writes.
    QCOMPARE(engine->commands, (QList<int>{2, 99}));
    QCOMPARE(line.reg(1, JBP_CUMULATIVE_STATUS).value, JB_DEVERR_NACK);
    int status = 0;
    QCOMPARE(line.read(1, JBP_STATUS_BITS, &status), JB_OK);
    QCOMPARE(line.read(1, JBP_STATUS_BITS, &status), JB_OK);
    // The second read begins with return values of the register the first one selected, and those
    // may count as reads too, so just the lower bound is certain.
    QVERIFY(status >= 2);
}
