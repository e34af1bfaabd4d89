#include "tracecategories.h"

#include "jarnbus.h"

Q_LOGGING_CATEGORY(lcWindow, "tunelo.window", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWorker, "tunelo.worker", QtInfoMsg)
Q_LOGGING_CATEGORY(lcParameters, "tunelo.parameters", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBus, "tunelo.bus", QtInfoMsg)

namespace {

// The library's messages carry their own line end; the log adds one.
void busTrace(void *, uint32_t level, const char *text)
{
    QByteArray line(text);
    if (line.endsWith('\n'))
        line.chop(1);
    if (level <= 1)
        qCWarning(lcBus).noquote() << QString::fromLocal8Bit(line);
    else
        qCDebug(lcBus).noquote() << QString::fromLocal8Bit(line);
}

} // namespace

void routeBusTraces()
{
    // Below the threshold the library does not even format its packet summaries.
    jbSetDebugHandler(lcBus().isDebugEnabled() ? 2 : 1, busTrace, nullptr);
}
