// The deadline cases shared by the serial and the FTDI driver tests: a line that keeps an answer
// coming, a byte every 90 ms, each within the read timeout of 100 ms, holds one exchange no longer
// than its deadline, however the driver waits for a byte.
#ifndef TESTS_LIB_DEADLINE_CASES_H
#define TESTS_LIB_DEADLINE_CASES_H

#include <QElapsedTimer>
#include <QTest>

#include "jarnbus.h"

namespace deadlineCases {

constexpr int kTimeoutMs = 100;
constexpr int kByteEveryMs = 90;
constexpr int kSlackMs = 50;

// Columns: the exchange is a fast update (else a parameter read); the bytes the answer starts with,
// after which it trickles; the exchange's deadline.
inline void addRows()
{
    QTest::addColumn<bool>("fastUpdate");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("deadlineMs");
    const int reply = 2 * kTimeoutMs + 3; // two read timeouts and the longest reply's wire time
    QTest::newRow("reply") << false << QByteArray::fromHex("257801") << reply;
    QTest::newRow("fast update reply") << true << QByteArray::fromHex("11") << reply;
    // A malformed first byte: the line is drained, for one read timeout at most.
    QTest::newRow("drain after a bad reply") << false << QByteArray::fromHex("26") << kTimeoutMs;
}

// Runs the row's exchange on an open bus and checks that it failed by its deadline.
inline void checkExchange(JbBusHandle bus, bool fastUpdate, int deadlineMs)
{
    QElapsedTimer clock;
    clock.start();
    int value = 0;
    const JbStatus status =
        fastUpdate ? jbFastUpdateCycle(bus, 1, 0, 0, nullptr, nullptr) : jbRead1Parameter(bus, 1, 7, &value);
    const qint64 tookMs = clock.elapsed();
    QVERIFY(status != JB_OK);
    QVERIFY2(tookMs <= deadlineMs + kSlackMs, qPrintable(QString::number(tookMs)));
}

} // namespace deadlineCases

#endif
