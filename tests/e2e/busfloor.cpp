#include "busfloor.h"

#include "bench_floor.h"
#include "jarnbus.h"
#include "sim_scope.h"
#include "sim_tcp.h"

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

void measureBusFloors(QList<TimedPhase> &phases, const TrafficLog &traffic, int node, const char *profile, long baud)
{
    // Not the run's drive: later steps leave their mark on it (the motor measurement's result,
    // which every status poll reads; new firmware at the one-time address).
    SimBus bus;
    bus.setLogging(false);
    bus.setWireTime(baud);
    bus.addNode(uint8_t(node), *simFindProfile(profile));
    // The recording's time is no bus traffic (a phase counts it off the bus): here a recording ends
    // the moment it is triggered, and its samples are there for the download that follows.
    bus.withNode(uint8_t(node), [](SimNode &n) { n.engine<SimScope>()->setInstant(true); });
    SimTcpGateway gateway(bus);
    std::string error;
    if (!gateway.start(0, &error)) {
        qWarning("bus floor: no gateway: %s", error.c_str());
        return;
    }
    for (TimedPhase &phase : phases) {
        if (!flashWritten(phase, traffic.writes))
            phase.busFloorUs = busFloorUs(phase, traffic.exchanges, gateway.port());
    }
}
