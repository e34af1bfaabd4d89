#pragma once

#include "timingreport.h"
#include "trafficlog.h"

#include <QList>

// The bus floor of each phase: after the run, the exchanges the drive answered within the phase
// are sent again in order by the benchmarks' minimal master (one write per request, one read of the
// logged length per reply), each phase on a connection of its own, to a simulated drive started
// afresh like the run's (node, profile, wire time at baud) and served on 127.0.0.1. The phases go
// in their order, so the drive goes through the run's writes again. Its wall time goes into the
// phase's busFloorUs; it stays -1 where a reply came with another length than logged, and for a
// phase that worked the bootloader's flash memory, which is not sent again.
void measureBusFloors(QList<TimedPhase> &phases, const TrafficLog &traffic, int node, const char *profile, long baud);
