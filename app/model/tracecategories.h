#pragma once

#include <QLoggingCategory>

// The program's traces, one category per part: their debug lines are off unless developer mode or
// QT_LOGGING_RULES turns them on ("tunelo.*.debug=true"); warnings and errors are always on.
Q_DECLARE_LOGGING_CATEGORY(lcWindow)     // "tunelo.window": the main window and its pages
Q_DECLARE_LOGGING_CATEGORY(lcWorker)     // "tunelo.worker": the drive connection worker
Q_DECLARE_LOGGING_CATEGORY(lcParameters) // "tunelo.parameters": the parameter model
Q_DECLARE_LOGGING_CATEGORY(lcBus)        // "tunelo.bus": the bus library's debug stream

// The filter rule that turns every trace of the program on.
inline constexpr char kAllTracesRule[] = "tunelo.*.debug=true";

// Hands the bus library's debug stream to "tunelo.bus": its errors and warnings (level 1) as
// warnings, its packet summaries (level 2) as debug lines, and only while those are enabled.
void routeBusTraces();
