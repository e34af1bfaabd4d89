#pragma once

#include "trafficlog.h"

#include <QList>
#include <QString>

// One timed stretch of the run, on the steady clock of the traffic log.
struct TimedPhase
{
    QString name;
    qint64 startUs = 0;
    qint64 endUs = 0;
    qint64 offBusUs = 0;    // time within the phase that is not bus traffic and that no master can save
    qint64 busFloorUs = -1; // a minimal master's time on the phase's exchanges (busfloor.h); -1: none
};

// The exchanges the drive answered within the phase, in order: what its wire time counts.
QList<TrafficLog::Exchange> answeredWithin(const TimedPhase &phase, const QList<TrafficLog::Exchange> &exchanges);

// A table of the phases: the drive's exchanges and bytes within each, its measured time, the
// wire-time bound of those bytes at baud, the floor (bus floor plus time off the bus) and the
// measured time's ratios to both.
QString timingReport(const QList<TimedPhase> &phases, const QList<TrafficLog::Exchange> &exchanges, long baud);
