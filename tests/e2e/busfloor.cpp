#include "busfloor.h"

#include "bench_floor.h"
#include "jarnbus.h"

#include <QByteArray>

#include <algorithm>

namespace {

bool flashWritten(const TimedPhase &phase, const QList<TrafficLog::Write> &writes)
{
    for (const TrafficLog::Write &w : writes) {
        if (w.timeUs >= phase.startUs && w.timeUs <= phase.endUs && w.address == JBP_FLASH_FUNCTION)
            return true;
    }
    return false;
}

// New firmware runs at the one-time address until the drive restarts; the phases before it reached
// the drive at its own address, where a restart brings it back (with its stored settings).
void restartFromOneTimeAddress(const TrafficLog &traffic, quint16 port)
{
    const auto last = std::find_if(traffic.exchanges.rbegin(), traffic.exchanges.rend(),
                                   [](const TrafficLog::Exchange &x) { return x.bytesIn != 0; });
    if (last == traffic.exchanges.rend() || last->node != JB_ONE_TIME_ADDRESS)
        return;
    const JbBusHandle bus = jbOpenBus(QByteArray("127.0.0.1:" + QByteArray::number(port)).constData());
    if (bus < 0)
        return;
    if (jbSetParameter(bus, JB_ONE_TIME_ADDRESS, JBP_DEVICE_COMMAND, JB_DEVCMD_RESTART) != JB_OK)
        qWarning("bus floor: the drive at the one-time address did not take the restart");
    jbCloseBus(bus);
}

BenchExchange benchExchange(const TrafficLog::Exchange &x)
{
    return {std::vector<uint8_t>(x.request.begin(), x.request.end()), size_t(x.bytesIn)};
}

qint64 busFloorUs(const TimedPhase &phase, const QList<TrafficLog::Exchange> &exchanges, quint16 port)
{
    // A request's return values depend on what the drive was last asked (the register the replies
    // return, the address value items go to): the exchange before the phase is sent again first,
    // untimed, so that the phase's first requests find these as they did in the run.
    const auto before = std::find_if(exchanges.rbegin(), exchanges.rend(), [&](const TrafficLog::Exchange &x) {
        return x.timeUs < phase.startUs && x.bytesIn != 0;
    });
    if (before != exchanges.rend())
        benchReplaySeconds(port, {benchExchange(*before)});
    std::vector<BenchExchange> replayed;
    for (const TrafficLog::Exchange &x : answeredWithin(phase, exchanges))
        replayed.push_back(benchExchange(x));
    const double seconds = benchReplaySeconds(port, replayed);
    return seconds < 0 ? -1 : qRound64(seconds * 1e6);
}

} // namespace

void measureBusFloors(QList<TimedPhase> &phases, const TrafficLog &traffic, quint16 port)
{
    restartFromOneTimeAddress(traffic, port);
    for (TimedPhase &phase : phases) {
        if (!flashWritten(phase, traffic.writes))
            phase.busFloorUs = busFloorUs(phase, traffic.exchanges, port);
    }
}
