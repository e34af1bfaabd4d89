/*
 * Follows a growing log file: each update reads what was added, parses the complete lines into
 * exchanges and writes, and keeps an unfinished line for the next time. The two queries update
 * first, so a caller can poll them alone.
 */
#include "trafficlog.h"

#include <chrono>

qint64 steadyNowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TrafficLog::TrafficLog(const QString &fileName)
    : file(fileName)
{
}

void TrafficLog::update()
{
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
        return;
    partial += file.readAll();
    const qsizetype end = partial.lastIndexOf('\n');
    if (end < 0)
        return;
    const QList<QByteArray> lines = partial.left(end).split('\n');
    partial.remove(0, end + 1);
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split(' ');
        const QByteArray request = QByteArray::fromHex(f.value(6));
        // The field count is checked before f[4] is read, and the decoded request must have the
        // logged length: "exchange 5000 1 2 3 0 0a0b0c" is a 3-byte request left unanswered.
        if (f.value(0) == "exchange" && f.size() == 7 && request.size() == f[4].toInt()) {
            exchanges.append({f[1].toLongLong(), f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt(), request});
        } else if (f.value(0) == "write" && f.size() == 5 && !exchanges.isEmpty()) {
            // A write line carries no time of its own and takes that of the exchange logged last,
            // so one that comes before any exchange is not taken.
            writes.append({exchanges.last().timeUs, f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt()});
        } else {
            qWarning("traffic log: unexpected line \"%s\"", line.constData());
        }
    }
}

QList<TrafficLog::Write> TrafficLog::acceptedWritesSince(qint64 timeUs)
{
    update();
    QList<Write> found;
    for (const Write &w : writes) {
        if (w.timeUs >= timeUs && w.errors == 0)
            found.append(w);
    }
    return found;
}

QList<int> TrafficLog::valuesWrittenSince(int address, qint64 timeUs)
{
    update();
    QList<int> values;
    for (const Write &w : writes) {
        if (w.timeUs >= timeUs && w.address == address)
            values.append(w.value);
    }
    return values;
}
