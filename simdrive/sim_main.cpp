// tunelo-simdrive: the simulated drive as a program, served over TCP on 127.0.0.1 and/or a
// pseudo-terminal until SIGINT or SIGTERM.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>

#include "sim_bus.h"
#include "sim_options.h"
#include "sim_pty.h"
#include "sim_tcp.h"
#include "sim_trafficlog.h"

// Exits with 2 for a bad command line, 1 when the log file, the TCP port or the pseudo-terminal
// cannot be opened, and 0 after a stop signal.
int main(int argc, char **argv)
{
    SimOptions options;
    std::string error;
    if (!simParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "tunelo-simdrive: %s\n%s", error.c_str(), kSimUsage);
        return 2;
    }

    // The serving threads inherit the blocked signals; the main thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to come before either server starts: a thread with these signals unblocked could take
    // one with its default action, ending the process without the stops below.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    SimBus bus;
    bus.setLogging(false);
    bus.setWireTime(options.baud);
    // The profile lookup is dereferenced unchecked because simParseOptions has already refused
    // unknown names.
    for (const SimNodeOption &node : options.nodes)
        bus.addNode(node.address, *simFindProfile(node.profile));

    // Line-buffered, so a reader sees each request as soon as the drive has handled it.
    std::unique_ptr<FILE, int (*)(FILE *)> trafficLog(nullptr, &std::fclose);
    if (!options.logFile.empty()) {
        trafficLog.reset(std::fopen(options.logFile.c_str(), "w"));
        if (!trafficLog) {
            std::perror(("tunelo-simdrive: " + options.logFile).c_str());
            return 1;
        }
        std::setvbuf(trafficLog.get(), nullptr, _IOLBF, 0);
        bus.setTrafficSink([log = trafficLog.get()](const SimTransaction &t) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            const std::string lines =
                simTrafficLines(t, std::chrono::duration_cast<std::chrono::microseconds>(now).count());
            std::fputs(lines.c_str(), log);
        });
    }

    SimTcpGateway gateway(bus);
    SimPtyLink pty(bus);
    if (options.tcp) {
        if (!gateway.start(options.tcpPort, &error)) {
            std::fprintf(stderr, "tunelo-simdrive: TCP gateway: %s\n", error.c_str());
            return 1;
        }
        // Prints the port the gateway reports, not the option, since port 0 lets the system
        // choose.
        std::printf("listening on tcp 127.0.0.1:%u\n", unsigned(gateway.port()));
    }
    if (options.pty) {
        if (!pty.start(&error)) {
            std::fprintf(stderr, "tunelo-simdrive: pseudo-terminal: %s\n", error.c_str());
            return 1;
        }
        std::printf("listening on %s\n", pty.linkPath().c_str());
    }
    // Into a pipe stdout is fully buffered, so without this a parent process waiting for the lines
    // above would see nothing.
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    gateway.stop();
    pty.stop();
    // The sink holds the raw file pointer, and trafficLog, declared after bus, closes before bus
    // is destroyed. So it is dropped once both servers have stopped.
    bus.setTrafficSink(nullptr);
    return 0;
}
