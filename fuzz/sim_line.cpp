/*
 * Ties a simulated bus with one node to a library bus handle for the object's lifetime.
 */
#include "sim_line.h"

#include <cstdio>
#include <cstdlib>

SimLine::SimLine(uint8_t node, const char *profile)
{
    // Static, so only the first SimLine opens and installs the sink, which then stays open.
    static FILE *debugSink = [] {
        FILE *sink = fopen("/dev/null", "w");
        jbSetDebugOutput(4, sink);
        return sink;
    }();
    (void)debugSink;

    bus.setLogging(false);
    bus.addNode(node, *simFindProfile(profile));
    handle = jbOpenBusWithCallbacks(port.name().c_str(), SimInProcessPort::open, SimInProcessPort::close,
                                    SimInProcessPort::read, SimInProcessPort::write);
    if (handle < 0)
        abort();
}

SimLine::~SimLine()
{
    jbCloseBus(handle);
}
