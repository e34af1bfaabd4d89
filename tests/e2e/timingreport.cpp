#include "timingreport.h"

#include "bench_measure.h"

namespace {

constexpr int64_t turnaroundUs = 100; // the simulated drive's default, before each reply

QString column(const QString &text, int width)
{
    return text.leftJustified(width);
}

} // namespace

QString timingReport(const QList<TimedPhase> &phases, const QList<TrafficLog::Exchange> &exchanges, long baud)
{
    QString report =
        QStringLiteral(
            "Traffic and time of the end-to-end run, from the simulated drive's traffic log at %1 baud.\n"
            "measured: the window's time from the user's action to the result the step waits for;\n"
            "wire: (bytes out + bytes in) x 10 / baud + 100 us turnaround per exchange, the least any master\n"
            "needs for those bytes; exchanges the drive left unanswered (the bus scan's empty addresses) are not\n"
            "counted, nor are the drive's fixed waits (restart, erase) that the firmware flash sits through.\n\n")
            .arg(baud)
        + column(QStringLiteral("phase"), 44)
        + QStringLiteral("exchanges  bytes out  bytes in  measured ms    wire ms   ratio\n");
    for (const TimedPhase &phase : phases) {
        BenchResult r;
        for (const TrafficLog::Exchange &x : exchanges) {
            if (x.timeUs < phase.startUs || x.timeUs > phase.endUs || x.bytesIn == 0)
                continue;
            ++r.exchanges;
            r.bytesOut += x.bytesOut;
            r.bytesIn += x.bytesIn;
        }
        r.seconds = double(phase.endUs - phase.startUs) * 1e-6;
        const double wire = wireBoundSeconds(r, baud, turnaroundUs);
        report += column(phase.name, 44)
                  + QStringLiteral("%1  %2  %3  %4  %5  %6\n")
                        .arg(r.exchanges, 9)
                        .arg(r.bytesOut, 9)
                        .arg(r.bytesIn, 8)
                        .arg(r.seconds * 1000, 11, 'f', 1)
                        .arg(wire * 1000, 9, 'f', 1)
                        .arg(wire > 0 ? r.seconds / wire : 0.0, 6, 'f', 2);
    }
    return report;
}
