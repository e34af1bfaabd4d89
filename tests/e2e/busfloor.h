#pragma once

#include "timingreport.h"
#include "trafficlog.h"

#include <QList>

// The bus floor of each phase: after the run, the exchanges the drive answered within the phase
// are sent again in order, each phase on a connection of its own, to the drive still serving on
// 127.0.0.1 at port, by the benchmarks' minimal master (one write per request, one read of the
// logged length per reply). Its wall time goes into the phase's busFloorUs; it stays -1 where a
// reply came with another length than logged, and for a phase that worked the bootloader's flash
// memory, which is not sent again.
void measureBusFloors(QList<TimedPhase> &phases, const TrafficLog &traffic, quint16 port);
