/*
 * Turns the run's phases and the logged exchanges into a fixed-width text table with a legend
 * above it. For each phase the answered exchanges within its time are summed, and its measured
 * time is set against two yardsticks: the wire time computed from those sums, and the floor stored
 * in the phase. The floor must therefore be filled in before the report is made, or its columns
 * show a dash.
 */
#include "timingreport.h"

#include "bench_measure.h"

namespace {

constexpr int64_t turnaroundUs = 100; // the simulated drive's default, before each reply

QString column(const QString &text, int width)
{
    // Pads but does not cut: a longer name pushes the rest of its row to the right.
    return text.leftJustified(width);
}

} // namespace

QList<TrafficLog::Exchange> answeredWithin(const TimedPhase &phase, const QList<TrafficLog::Exchange> &exchanges)
{
    QList<TrafficLog::Exchange> within;
    for (const TrafficLog::Exchange &x : exchanges) {
        // Both ends count, and phases may overlap: an exchange at the moment one phase ends and
        // the next begins belongs to both.
        if (x.timeUs >= phase.startUs && x.timeUs <= phase.endUs && x.bytesIn != 0)
            within.append(x);
    }
    return within;
}

QString timingReport(const QList<TimedPhase> &phases, const QList<TrafficLog::Exchange> &exchanges, long baud)
{
    QString report =
        QStringLiteral(
            "Traffic and time of the end-to-end run, from the simulated drive's traffic log at %1 baud.\n"
            "measured: the window's time from the user's action (a button's release) to the result the step\n"
            "waits for;\n"
            "wire: (bytes out + bytes in) x 10 / baud + 100 us turnaround per exchange, the least any master\n"
            "needs for those bytes; exchanges the drive left unanswered (the bus scan's empty addresses) are not\n"
            "counted, nor are the drive's fixed waits (restart, erase) that the firmware flash sits through.\n"
            "ratio: measured / wire.\n"
            "floor: the bus floor plus the time within the phase that is not bus traffic and that no master\n"
            "can save (where the run knows it: the capture's recording and the page's own load). The bus floor:\n"
            "after the run, the exchanges the wire counts are sent again in order by a minimal master (one write\n"
            "per request, one read of the logged length per reply), each phase on a connection of its own, to a\n"
            "simulated drive started afresh like the run's, on which a recording ends as soon as it is triggered;\n"
            "the phases go in their order, each after the exchange before it, sent again untimed (it sets what\n"
            "the drive's replies return).\n"
            "\"-\": the phase was not sent again (the firmware flash: it works the bootloader's flash memory), or a\n"
            "reply came with another length than logged (the drive's state differed from the run's).\n"
            "x floor: measured / floor.\n\n")
            .arg(baud)
        + column(QStringLiteral("phase"), 44)
        + QStringLiteral("exchanges  bytes out  bytes in  measured ms    wire ms   ratio   floor ms  x floor\n");
    for (const TimedPhase &phase : phases) {
        BenchResult r;
        for (const TrafficLog::Exchange &x : answeredWithin(phase, exchanges)) {
            ++r.exchanges;
            r.bytesOut += x.bytesOut;
            r.bytesIn += x.bytesIn;
        }
        r.seconds = double(phase.endUs - phase.startUs) * 1e-6;
        // At 460800 baud, 100 exchanges of 4608 bytes in all need 100 ms on the wire and 10 ms of
        // turnaround; measured at 220 ms, the phase has a ratio of 2.00.
        const double wire = wireBoundSeconds(r, baud, turnaroundUs);
        // A bus floor of -1 means no floor at all, whatever the time off the bus. With 40000 us on
        // the bus and 102400 us off it, the floor is 142.4 ms.
        const double floor = phase.busFloorUs < 0 ? -1 : double(phase.busFloorUs + phase.offBusUs) * 1e-6;
        // The name stays outside the arg() chain, so a percent sign in it is not taken for a place
        // marker.
        report += column(phase.name, 44)
                  + QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8\n")
                        .arg(r.exchanges, 9)
                        .arg(r.bytesOut, 9)
                        .arg(r.bytesIn, 8)
                        .arg(r.seconds * 1000, 11, 'f', 1)
                        .arg(wire * 1000, 9, 'f', 1)
                        .arg(wire > 0 ? r.seconds / wire : 0.0, 6, 'f', 2)
                        .arg(floor < 0 ? QStringLiteral("-") : QString::number(floor * 1000, 'f', 1), 9)
                        .arg(floor > 0 ? QString::number(r.seconds / floor, 'f', 2) : QStringLiteral("-"), 7);
    }
    return report;
}
