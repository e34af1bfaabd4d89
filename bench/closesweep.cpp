// tunelo-closesweep: how long closing the program takes while the line to the drive fails. For each
// way of failing (silent, a trickle of a byte just under each read timeout, a flood of noise), after
// so many replies, it connects a connection worker to a simulated drive behind a TCP gateway on
// 127.0.0.1 (wire time at 460800 baud), queues the connect and the read of all parameters, and
// destroys the worker (what closing the window does) so many milliseconds later. It prints, per way
// of failing, the runs, the median and the longest close, and the runs over the bound: one exchange
// of the bus library (its drain and its reply deadline) plus 100 ms.
//
//   tunelo-closesweep [silent|trickle|flood ...]
#include "connection.h"
#include "jarnbus.h"
#include "sim_bus.h"
#include "sim_profiles.h"
#include "sim_tcp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr long kBaud = 460800;
constexpr int kReadTimeoutMs = 1000;                           // the connected worker's
constexpr int kReplies[] = {0, 1, 2, 3, 5, 8, 12, 16, 20, 40}; // the connect takes 17
constexpr int kQuitAfterMs[] = {50, 500, 1000, 1600, 2100, 2600, 3100, 4100};

struct LineFault
{
    const char *name;
    SimFault fault;
};

SimFault failing(SimFaultKind kind, int delayMs, std::vector<uint8_t> stray)
{
    SimFault f;
    f.kind = kind;
    f.node = 1;
    f.times = -1;
    f.delayMs = delayMs;
    f.stray = std::move(stray);
    return f;
}

std::vector<LineFault> lineFaults()
{
    return {
        {"silent", failing(SimFaultKind::Silence, 0, {})},
        {"trickle", failing(SimFaultKind::Trickle, kReadTimeoutMs - 10, std::vector<uint8_t>(60, 0x55))},
        {"flood", failing(SimFaultKind::Trickle, 0, std::vector<uint8_t>(256 * 1024, 0x55))},
    };
}

// What one exchange of the library may take: the drain before the request (a read timeout), and
// the reply's deadline (two read timeouts and the longest reply's wire time, twice).
double exchangeBoundMs()
{
    const double longestReplyMs = (1 + 1 + 1 + JB_PAYLOAD_LIMIT + 2) * 10 * 1000.0 / kBaud;
    return 3.0 * kReadTimeoutMs + 2 * longestReplyMs;
}

bool anyBusOpen()
{
    for (JbBusHandle h = 0; h < JB_MAX_BUSES; ++h)
        if (jbIsHandleOpen(h))
            return true;
    return false;
}

// One close: milliseconds the worker's destruction took, -1 when a bus stayed open.
double closeMs(SimFault fault, int replies, int quitAfterMs)
{
    SimBus bus;
    bus.addNode(1, *simFindProfile("pexa"));
    bus.setWireTime(kBaud);
    fault.after = replies;
    bus.addFault(fault);
    SimTcpGateway gateway(bus);
    std::string error;
    if (!gateway.start(0, &error)) {
        std::fprintf(stderr, "tunelo-closesweep: %s\n", error.c_str());
        return -1;
    }
    auto worker = std::make_unique<Connection>();
    worker->connectDevice(QStringLiteral("127.0.0.1:%1").arg(gateway.port()), 1);
    worker->getParams();
    QThread::msleep(quitAfterMs);
    QElapsedTimer timer;
    timer.start();
    worker.reset();
    const double took = double(timer.nsecsElapsed()) / 1e6;
    return anyBusOpen() ? -1 : took;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> chosen(argv + 1, argv + argc);
    const double bound = exchangeBoundMs() + 100.0;
    std::printf("bound: %.0f ms (one exchange, %.0f ms, plus 100 ms)\n\n", bound, exchangeBoundMs());
    std::printf("| line | runs | median ms | longest ms | over the bound | bus left open |\n");
    std::printf("|---|---|---|---|---|---|\n");
    bool allWithin = true;
    for (const LineFault &line : lineFaults()) {
        if (!chosen.empty() && std::find(chosen.cbegin(), chosen.cend(), line.name) == chosen.cend())
            continue;
        std::vector<double> times;
        int over = 0;
        int open = 0;
        for (int replies : kReplies) {
            for (int quitAfterMs : kQuitAfterMs) {
                const double took = closeMs(line.fault, replies, quitAfterMs);
                if (took < 0) {
                    ++open;
                    continue;
                }
                times.push_back(took);
                if (took > bound) {
                    ++over;
                    std::fprintf(stderr, "%s after %d replies, quit at %d ms: %.0f ms\n", line.name, replies,
                                 quitAfterMs, took);
                }
            }
        }
        std::sort(times.begin(), times.end());
        const double median = times.empty() ? 0 : times[times.size() / 2];
        const double longest = times.empty() ? 0 : times.back();
        std::printf("| %s | %zu | %.0f | %.0f | %d | %d |\n", line.name, times.size() + size_t(open), median, longest,
                    over, open);
        std::fflush(stdout);
        allWithin = allWithin && over == 0 && open == 0;
    }
    return allWithin ? 0 : 1;
}
