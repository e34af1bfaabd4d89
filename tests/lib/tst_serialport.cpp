// The POSIX serial driver against a pseudo-terminal reached under a /dev/tty* link (root only).
#include "deadline_cases.h"
#include "debug_capture.h"
#include "portdrivers.h"
#include "readahead_cases.h"

#include <QtTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A pseudo-terminal whose device side is linked as /dev/ttyJBTEST<pid>; the test holds the master.
class PtyLink
{
public:
    // Any step that fails leaves link_ empty, which is what ok() reports. The device side can be
    // opened only after grantpt and unlockpt. The process id in the name keeps parallel runs
    // apart, and the unlink clears a link left by an earlier process with the same id, which would
    // make symlink fail.
    PtyLink()
        : master_(posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        link_ = "/dev/ttyJBTEST" + QByteArray::number(getpid());
        unlink(link_.constData());
        if (symlink(ptsname(master_), link_.constData()) != 0)
            link_.clear();
    }
    ~PtyLink()
    {
        if (!link_.isEmpty())
            unlink(link_.constData());
        if (master_ >= 0)
            close(master_);
    }
    bool ok() const { return !link_.isEmpty(); }
    const char *name() const { return link_.constData(); }
    int master() const { return master_; }

private:
    int master_;
    // Empty when the setup failed; the destructor then has no link to remove but still closes the
    // master.
    QByteArray link_;
};

// A macro because QSKIP and QVERIFY2 return from the function they stand in, which has to be the
// test itself. Without root the test is skipped; as root, a missing link is a failure.
#define REQUIRE_PTY_LINK(pty)                                                                                          \
    if (geteuid() != 0)                                                                                                \
        QSKIP("linking a pseudo-terminal under /dev needs root");                                                      \
    QVERIFY2(pty.ok(), "could not link a pseudo-terminal under /dev")

// Opens the serial driver and hands back its descriptor, closed again when the holder goes.
struct OpenPort
{
    OpenPort(const char *name, int baud)
        : fd(serialPortOpen(name, baud, &ok))
    {
    }
    ~OpenPort()
    {
        if (ok)
            serialPortClose(fd);
    }
    // Has to stay declared before fd: members are initialized in this order, and the open in fd's
    // initializer writes its result here. The other way round, the 7 would overwrite that result.
    // 7 is neither success nor refusal, so a driver that never sets the flag fails the
    // comparisons.
    uint8_t ok = 7;
    JbPortHandle fd;
};

// Counts the entries of /proc/self/fd. The listing may include the descriptor used to read the
// directory, so only the difference between two counts means anything. QDir::System keeps links to
// pipes and sockets in the list.
int openDescriptors()
{
    return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

termios settingsOf(JbPortHandle fd)
{
    termios t{};
    tcgetattr(static_cast<int>(fd), &t);
    return t;
}

} // namespace

class TestSerialPort : public QObject
{
    Q_OBJECT
private slots:
    // The timeout is library-wide and some tests change it, so it is set again before each one.
    void init() { jbSetTimeout(500); }

    void refusesForeignNamesSilently_data();
    void refusesForeignNamesSilently();
    void reportsMissingDevice();
    void appliesRateFromTable_data();
    void appliesRateFromTable();
    void readTimeoutInWholeTenths_data();
    void readTimeoutInWholeTenths();
    void movesBytesBothWays();
    void readAhead_data() { readAheadCases::addRows(); }
    void readAhead();
    void exchangeEndsByItsDeadline_data() { deadlineCases::addRows(); }
    void exchangeEndsByItsDeadline();
};

void TestSerialPort::refusesForeignNamesSilently_data()
{
    QTest::addColumn<QByteArray>("name");
    // One letter short of /dev/tty. /dev/null in the next row does exist, so it must be the name
    // that is refused and not a failed open.
    QTest::newRow("short prefix") << QByteArray("/dev/tt");
    QTest::newRow("other device") << QByteArray("/dev/null");
    QTest::newRow("gateway") << QByteArray("127.0.0.1:4001");
    QTest::newRow("adapter") << QByteArray("FTDI0");
}

void TestSerialPort::refusesForeignNamesSilently()
{
    QFETCH(QByteArray, name);
    DebugCapture debug(4);
    OpenPort port(name.constData(), 460800);
    QCOMPARE(port.ok, uint8_t(0));
    // Silence matters because a name meant for another driver is not an error of this one.
    QCOMPARE(debug.text(), QByteArray());
}

void TestSerialPort::reportsMissingDevice()
{
    // Both prefixes belong to the serial driver, so here a failed open is reported, unlike a
    // foreign name.
    for (const char *name : {"/dev/ttyJBNOSUCH", "/dev/cu.nosuch"}) {
        DebugCapture debug(4);
        OpenPort port(name, 460800);
        QCOMPARE(port.ok, uint8_t(0));
        QCOMPARE(debug.text(), QByteArray("JBLib: Serial port error: port open failed"));
    }
}

void TestSerialPort::appliesRateFromTable_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<uint>("speed"); // 0: refused
    QTest::newRow("9600") << 9600 << uint(B9600);
    QTest::newRow("460800") << 460800 << uint(B460800);
    QTest::newRow("1152000") << 1152000 << uint(B1152000);
    QTest::newRow("4000000") << 4000000 << uint(B4000000);
    // Standard rates outside the driver's table are refused too, and 460801 shows that a rate is
    // not rounded to its neighbour.
    QTest::newRow("1200") << 1200 << 0u;
    QTest::newRow("460801") << 460801 << 0u;
}

void TestSerialPort::appliesRateFromTable()
{
    QFETCH(int, baud);
    QFETCH(uint, speed);
    PtyLink pty;
    REQUIRE_PTY_LINK(pty);

    DebugCapture debug(1);
    // Taken once the pseudo-terminal is open, so a difference later can come only from the
    // driver's own open.
    const int descriptorsBefore = openDescriptors();
    OpenPort port(pty.name(), baud);
    if (speed == 0) {
        QCOMPARE(port.ok, uint8_t(0));
        QVERIFY(debug.text().contains("JBLib: Serial port error: unsupported baudrate\n"));
        // The holder closes nothing when ok is 0, so the driver itself must have released the
        // device on this path.
        QCOMPARE(openDescriptors(), descriptorsBefore);
        return;
    }
    QCOMPARE(port.ok, uint8_t(1));
    const termios t = settingsOf(port.fd);
    QCOMPARE(uint(cfgetospeed(&t)), speed);
    QCOMPARE(uint(cfgetispeed(&t)), speed);
    // Eight data bits, receiver on, modem lines ignored, no parity and one stop bit; the mask
    // leaves out flags this test does not care about.
    QCOMPARE(t.c_cflag & (CSIZE | CREAD | CLOCAL | PARENB | CSTOPB), tcflag_t(CS8 | CREAD | CLOCAL));
    // IGNPAR alone means no newline translation and no software flow control, either of which
    // would alter or swallow bytes of a binary packet.
    QCOMPARE(t.c_iflag, tcflag_t(IGNPAR));
    // With VMIN at 0, VTIME limits the whole read, so a silent line returns 0 bytes instead of
    // blocking.
    QCOMPARE(t.c_cc[VMIN], cc_t(0));
    // A pseudo-terminal has no low-latency setting: the open warns and goes on.
    QVERIFY(debug.text().contains("Serial port warning: "));
}

// VTIME counts tenths of a second, so milliseconds are divided by 100 and the rest dropped: 199
// gives 1. 30 would give 0, which makes a read return at once, hence the floor of 1.
void TestSerialPort::readTimeoutInWholeTenths_data()
{
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("tenths");
    QTest::newRow("floor") << 30 << 1;
    QTest::newRow("truncated") << 199 << 1;
    QTest::newRow("default") << 500 << 5;
    QTest::newRow("longest") << 5000 << 50;
}

void TestSerialPort::readTimeoutInWholeTenths()
{
    QFETCH(int, timeoutMs);
    QFETCH(int, tenths);
    PtyLink pty;
    REQUIRE_PTY_LINK(pty);

    // Set before the open, whose terminal settings are then read back for the tenths.
    QCOMPARE(jbSetTimeout(uint16_t(timeoutMs)), uint32_t(1));
    OpenPort port(pty.name(), 460800);
    QCOMPARE(port.ok, uint8_t(1));
    QCOMPARE(int(settingsOf(port.fd).c_cc[VTIME]), tenths);

    if (tenths == 1) {
        // A silent line gives up after one tenth instead of blocking.
        uint8_t byte = 0;
        const auto start = std::chrono::steady_clock::now();
        QCOMPARE(serialPortRead(port.fd, &byte, 1), 0);
        const auto waited = std::chrono::steady_clock::now() - start;
        // The bounds are loose around the nominal 100 ms: 80 allows for timer granularity, and
        // 1000 for a busy machine while still catching a read that blocks.
        QVERIFY(waited >= std::chrono::milliseconds(80));
        QVERIFY(waited < std::chrono::milliseconds(1000));
    }
}

void TestSerialPort::movesBytesBothWays()
{
    PtyLink pty;
    REQUIRE_PTY_LINK(pty);
    OpenPort port(pty.name(), 460800);
    QCOMPARE(port.ok, uint8_t(1));

    const uint8_t request[] = {0x24, 0x00, 0x01, 0x81, 0xCB};
    QCOMPARE(serialPortWrite(port.fd, request, int(sizeof request)), int(sizeof request));
    uint8_t seen[16] = {};
    // The bytes must arrive unchanged, zero byte included, which also shows that no output
    // processing is active.
    QCOMPARE(int(read(pty.master(), seen, sizeof seen)), int(sizeof request));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(seen), sizeof request),
             QByteArray(reinterpret_cast<const char *>(request), sizeof request));

    const uint8_t reply[] = {0x25, 0x01, 0x02};
    QCOMPARE(int(write(pty.master(), reply, sizeof reply)), int(sizeof reply));
    uint8_t got[16] = {};
    // Asks for 16 bytes and gets 3: a read returns what has arrived rather than waiting for the
    // buffer to fill.
    QCOMPARE(serialPortRead(port.fd, got, int(sizeof got)), int(sizeof reply));
    QCOMPARE(got[0], uint8_t(0x25));
    QCOMPARE(got[2], uint8_t(0x02));
}

// One line for the whole case: at a reopen, bytes left unread in the port's read-ahead and bytes
// that reached the line while it was closed are both gone (the open purges the line).
void TestSerialPort::readAhead()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, splitAt);
    QFETCH(QList<uint>, statuses);
    QFETCH(QList<int>, clocks);
    QFETCH(int, reopenBefore);
    QFETCH(int, settleMs);
    PtyLink pty;
    REQUIRE_PTY_LINK(pty);
    jbSetTimeout(100);
    // The answers are played from a second thread because the exchanges block this one while they
    // wait for them.
    std::thread line([&] { readAheadCases::playAnswers(pty.master(), answers, splitAt); });
    readAheadCases::runExchanges(jbOpenBus(pty.name()), statuses, clocks, reopenBefore, settleMs,
                                 [&pty](JbBusHandle bus) {
                                     // The order is the point: the stray reply with clock 99 is
                                     // written while the port is closed. If the reopen did not
                                     // purge it, the next exchange would take it for its own
                                     // answer.
                                     jbCloseBus(bus);
                                     const QByteArray stray = readAheadCases::clockReply(99);
                                     write(pty.master(), stray.constData(), size_t(stray.size()));
                                     return jbOpenBus(pty.name());
                                 });
    // The thread uses the master descriptor, so it has to end before pty closes it.
    line.join();
}

// The line is the pseudo-terminal: the answer starts once the request has come.
void TestSerialPort::exchangeEndsByItsDeadline()
{
    QFETCH(bool, fastUpdate);
    QFETCH(QByteArray, start);
    QFETCH(int, deadlineMs);
    PtyLink pty;
    REQUIRE_PTY_LINK(pty);
    jbSetTimeout(deadlineCases::kTimeoutMs);
    const JbBusHandle bus = jbOpenBus(pty.name());
    // Checked before the thread exists: a failed check returns at once, and destroying a thread
    // that was not joined ends the program.
    QVERIFY(bus >= 0);
    std::atomic<bool> done{false};
    std::thread line([&] {
        char request[64];
        if (read(pty.master(), request, sizeof request) <= 0)
            return;
        write(pty.master(), start.constData(), size_t(start.size()));
        // A byte keeps arriving at short intervals, so the line never falls silent and waiting for
        // silence would not end the exchange; its overall deadline has to.
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(deadlineCases::kByteEveryMs));
            write(pty.master(), "x", 1);
        }
    });
    deadlineCases::checkExchange(bus, fastUpdate, deadlineMs);
    // The loop ends only through this flag, so it must be set before the join, which would
    // otherwise wait forever.
    done = true;
    line.join();
    jbCloseBus(bus);
}

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
