#include "jb_bus_state.h"

#include <cstdarg>

namespace {
uint32_t jbDebugThreshold = 4;
FILE *jbDebugOut = nullptr;
} // namespace

extern "C" {

void jbSetDebugOutput(uint32_t threshold, FILE *stream)
{
    jbDebugThreshold = threshold;
    jbDebugOut = stream;
}

void jbDebug(JbBusHandle bus, uint32_t level, const char *format, ...)
{
    if (!jbDebugOut || jbDebugThreshold < level)
        return;
    const JbBusState *b = nullptr;
    if (bus >= 0) {
        b = jbOpenRecord(bus);
        if (!b)
            return;
    }
    char message[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (b)
        fprintf(jbDebugOut, "%s: %s", b->name, message);
    else
        fprintf(jbDebugOut, "JBLib: %s", message);
}

} // extern "C"
