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
};

// A table of the phases: the drive's exchanges and bytes within each, its measured time and the
// wire-time bound of those bytes at baud, and their ratio.
QString timingReport(const QList<TimedPhase> &phases, const QList<TrafficLog::Exchange> &exchanges, long baud);
