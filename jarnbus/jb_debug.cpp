/*
 * Formats trace messages and passes them to a single sink, a stream or a handler; setting one
 * clears the other, and without a sink messages are dropped.
 */
#include "jb_bus_state.h"

#include <cstdarg>

namespace {
uint32_t jbDebugThreshold = 4;
FILE *jbDebugOut = nullptr;
JbDebugHandlerFn jbDebugHandler = nullptr;
void *jbDebugHandlerContext = nullptr;
} // namespace

extern "C" {

void jbSetDebugOutput(uint32_t threshold, FILE *stream)
{
    jbDebugThreshold = threshold;
    jbDebugOut = stream;
    jbDebugHandler = nullptr;
    jbDebugHandlerContext = nullptr;
}

void jbSetDebugHandler(uint32_t threshold, JbDebugHandlerFn handler, void *context)
{
    jbDebugThreshold = threshold;
    jbDebugOut = nullptr;
    jbDebugHandler = handler;
    jbDebugHandlerContext = context;
}

void jbDebug(JbBusHandle bus, uint32_t level, const char *format, ...)
{
    // A higher level means more detail: with threshold 2, a level 3 message ends here, before any
    // formatting cost.
    if ((!jbDebugOut && !jbDebugHandler) || jbDebugThreshold < level)
        return;
    const JbBusState *b = nullptr;
    // A negative handle means no particular bus and gets the general prefix; a message for a bus
    // that is not open is dropped.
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
    // Room for the longest bus name, its ": " and the longest message.
    char line[sizeof message + sizeof b->name + 2];
    snprintf(line, sizeof line, "%s: %s", b ? b->name : "JBLib", message);
    // The line lives on this stack frame, so a handler must copy what it keeps.
    if (jbDebugHandler)
        jbDebugHandler(jbDebugHandlerContext, level, line);
    else
        fputs(line, jbDebugOut);
}

} // extern "C"
