#pragma once

#include <QList>
#include <QString>

// Log lines that report the outcome of a drive function.
struct LogLine
{
    QString text;
    QString cssclass; // "logline", "finish", "error" or "task"
    bool operator==(const LogLine &) const = default;
};

// State the commutation sensor autodetection reports while it still runs (parameter 8100).
constexpr int commutationDetectionRunning = 400000;

// The lines for a final state of the commutation sensor autodetection; targetMa and drivenMa are
// the target and driven coil currents the drive reported with it (parameters 8101, 8102).
QList<LogLine> commutationDetectionResult(int state, int targetMa, int drivenMa);
