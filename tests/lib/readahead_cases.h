// The read-ahead cases shared by the serial and the TCP driver tests. A line plays the drive: for
// each buffer clock request it reads, it writes a scripted answer, which may hold a bad packet,
// stray bytes or a second reply. An empty command packet, which the library sends to settle the node
// after a clock request that got no answer, gets an empty reply. The bus is driven through the library, so the cases show that its
// byte-by-byte reader, its drain and a close and reopen see every byte at most once, in order, and
// that bytes waiting when a request goes out, read ahead or still in the port, are not its reply.
#ifndef TESTS_LIB_READAHEAD_CASES_H
#define TESTS_LIB_READAHEAD_CASES_H

#include <QList>
#include <QTest>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "fake_port.h"

namespace readAheadCases {

constexpr int kSplitPauseMs = 40;

inline QByteArray clockReply(int clock)
{
    const char payload[2] = {char(clock & 0xFF), char(clock >> 8)};
    return jbPacket(JBCMD_GET_CLOCK_RET, 1, QByteArray(payload, 2));
}

inline QByteArray withBadCrc(QByteArray packet)
{
    packet[packet.size() - 1] = char(packet.back() ^ 0x5A);
    return packet;
}

// Columns: the answer to each request; where the first answer is cut in two writes with a pause
// (0: one write); the status and clock each exchange must give; the exchange before which the bus is
// closed and opened again (-1: never); how long the line is left to itself before each exchange after
// the first, so that what it was still sending has arrived when the request goes out.
inline void addRows()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<int>("splitAt");
    QTest::addColumn<QList<uint>>("statuses");
    QTest::addColumn<QList<int>>("clocks");
    QTest::addColumn<int>("reopenBefore");
    QTest::addColumn<int>("settleMs");

    QTest::newRow("reply split across reads") << QList<QByteArray>{clockReply(0x1234), clockReply(0x0102)} << 3
                                              << QList<uint>{JB_OK, JB_OK} << QList<int>{0x1234, 0x0102} << -1 << 0;
    // The second reply is no answer to the second request: it was there before that request went out.
    QTest::newRow("two replies in one read")
        << QList<QByteArray>{clockReply(11) + clockReply(12), QByteArray(), clockReply(13)} << 0
        << QList<uint>{JB_OK, JB_ERR_COMMUNICATION, JB_OK} << QList<int>{11, 0, 13} << -1 << 0;
    QTest::newRow("reply waiting in the port")
        << QList<QByteArray>{clockReply(41) + clockReply(42), clockReply(43)} << int(clockReply(41).size())
        << QList<uint>{JB_OK, JB_OK} << QList<int>{41, 43} << -1 << 2 * kSplitPauseMs;
    QTest::newRow("drain with buffered bytes")
        << QList<QByteArray>{withBadCrc(clockReply(21)) + QByteArray("\x53\x01\x07", 3) + clockReply(22),
                             clockReply(23)}
        << 0 << QList<uint>{JB_ERR_COMMUNICATION, JB_OK} << QList<int>{0, 23} << -1 << 0;
    QTest::newRow("close and reopen") << QList<QByteArray>{clockReply(31) + clockReply(32), clockReply(33)} << 0
                                      << QList<uint>{JB_OK, JB_OK} << QList<int>{31, 33} << 1 << 0;
}

// Reads n bytes from the line into request. A pseudo-terminal's master reads EIO while the port is
// closed, so a reopen is waited for (until the deadline).
inline bool readBytes(int fd, int n, QByteArray &request, std::chrono::steady_clock::time_point deadline)
{
    for (int got = 0; got < n;) {
        char byte = 0;
        const ssize_t r = read(fd, &byte, 1);
        if (r < 0 && errno == EIO && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (r <= 0)
            return false;
        request.append(byte);
        ++got;
    }
    return true;
}

// Plays the drive on fd: reads the requests, and answers each clock request with the next answer
// (at most a few seconds, so that a reopen is waited for).
inline void playAnswers(int fd, const QList<QByteArray> &answers, int splitAt)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (qsizetype i = 0; i < answers.size();) {
        QByteArray request;
        if (!readBytes(fd, 1, request, deadline))
            return;
        const int size = request[0] & 4 ? 1 : 0;
        if (!readBytes(fd, size, request, deadline)
            || !readBytes(fd, 1 + (size ? uint8_t(request[1]) : 0) + 2, request, deadline))
            return;
        if (uint8_t(request[0]) == JBCMD_INSTANT_CMD) {
            const QByteArray settled = jbPacket(JBCMD_INSTANT_CMD_RET, 1, QByteArray());
            write(fd, settled.constData(), size_t(settled.size()));
            continue;
        }
        const QByteArray &answer = answers[i];
        const int cut = i == 0 && splitAt > 0 ? splitAt : int(answer.size());
        write(fd, answer.constData(), size_t(cut));
        if (cut < answer.size()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kSplitPauseMs));
            write(fd, answer.constData() + cut, size_t(answer.size() - cut));
        }
        ++i;
    }
}

// Runs the exchanges on an open bus; reopen() closes it and gives the bus opened again.
template<class Reopen>
void runExchanges(JbBusHandle bus, const QList<uint> &statuses, const QList<int> &clocks, int reopenBefore,
                  int settleMs, Reopen reopen)
{
    struct Closer
    {
        JbBusHandle &bus;
        ~Closer() { jbCloseBus(bus); } // also after a failed check: the line waits for the close
    } closer{bus};
    QVERIFY(bus >= 0);
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
        if (i == reopenBefore) {
            bus = reopen(bus);
            QVERIFY(bus >= 0);
        }
        uint16_t clock = 0;
        QCOMPARE(jbGetBufferClock(bus, 1, &clock), statuses[i]);
        if (statuses[i] == JB_OK)
            QCOMPARE(int(clock), clocks[i]);
    }
}

} // namespace readAheadCases

#endif
