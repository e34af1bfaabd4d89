// tunelo-bench: the wire efficiency of the program's bus traffic. It serves a simulated drive over
// TCP on 127.0.0.1 and runs each benchmark five times with wire-time emulation at the gateway's
// baud rate and five times without. Each emulated run is followed by its floor: a minimal master
// replaying the same requests on a gateway of its own (bench_floor.h). For the median runs it prints
// exchanges, bytes each way, the measured time, the floor, the time the bytes need on the wire (plus
// the drive's turnaround per exchange) and the ratios; without emulation, the time and the master
// thread's CPU time per exchange.
//
// The connection worker's tasks run through its task bodies on this thread, with the trace settings
// the program starts with (the worker's trace and the library's packet summaries off unless asked
// for); what is still written goes to an unbuffered /dev/null in place of standard error, so its cost
// stays in the figures and its lines stay out of the table. The firmware upload runs
// through the library's uploader on a bus of its own (a second gateway on the same drive).
#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_firmware.h"
#include "bench_floor.h"
#include "bench_measure.h"
#include "bench_worker.h"
#include "jarnbus.h"
#include "sim_bus.h"
#include "sim_scope.h"
#include "sim_tcp.h"

#include <unistd.h>

namespace {

constexpr long kBaud = 460800; // the only rate a TCP gateway is opened at
constexpr int64_t kTurnaroundUs = 100;
constexpr uint8_t kNode = 1;
constexpr const char *kProfile = "pexa-pro";
constexpr uint16_t kDeviceType = 11001; // the profile's hardware type
constexpr uint32_t kFirmwareBytes = 64 * 1024;
constexpr int kRuns = 5; // each benchmark reports its median run

struct Benchmark
{
    std::string name;
    std::function<bool()> run;
    std::function<bool()> prepare = [] { return true; }; // before each run, not measured
};

struct Run
{
    BenchResult program;
    double floorSeconds = 0; // the minimal master on the same requests; 0 when not measured
    double overFloor = 0;    // program / floor of the same run
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each run starts on a freshly started drive (an upload leaves it at another address), and so does
// its floor. The median run is reported; with a floor gateway, with the median floor and the median
// of the runs' ratios to their own floors (the machine's load moves both together), and the floor's
// requests are counted in `floorRequests`.
std::vector<Run> runAll(SimBus &bus, const std::vector<Benchmark> &benchmarks, const SimTcpGateway *floor,
                        long &floorRequests)
{
    std::vector<Run> results;
    for (const Benchmark &b : benchmarks) {
        std::vector<Run> runs;
        bool allOk = true;
        for (int i = 0; i < kRuns; ++i) {
            bus.addNode(kNode, *simFindProfile(kProfile));
            const bool prepared = b.prepare();
            Run run{benchMeasure(b.name, bus, b.run)};
            allOk = allOk && prepared && run.program.ok;
            if (floor) {
                const std::vector<BenchExchange> exchanges = benchExchanges(bus);
                bus.addNode(kNode, *simFindProfile(kProfile));
                allOk = allOk && b.prepare();
                run.floorSeconds = benchReplaySeconds(floor->port(), exchanges);
                floorRequests += long(exchanges.size());
                allOk = allOk && run.floorSeconds > 0;
                run.overFloor = run.program.seconds / run.floorSeconds;
            }
            runs.push_back(run);
        }
        std::vector<double> floors, overFloors;
        for (const Run &run : runs) {
            floors.push_back(run.floorSeconds);
            overFloors.push_back(run.overFloor);
        }
        std::sort(runs.begin(), runs.end(),
                  [](const Run &x, const Run &y) { return x.program.seconds < y.program.seconds; });
        results.push_back(runs[kRuns / 2]);
        results.back().program.ok = allOk;
        results.back().floorSeconds = median(floors);
        results.back().overFloor = median(overFloors);
    }
    return results;
}

void printLoad(const char *when)
{
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("Load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

bool startGateway(SimTcpGateway &gateway)
{
    std::string error;
    if (gateway.start(0, &error))
        return true;
    std::fprintf(stderr, "tunelo-bench: TCP gateway: %s\n", error.c_str());
    return false;
}

FILE *debugSink = nullptr;

void traceToSink(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (debugSink)
        std::fprintf(debugSink, "%s\n", qPrintable(message));
}

std::string portName(const SimTcpGateway &gateway)
{
    return "127.0.0.1:" + std::to_string(gateway.port());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SimBus bus;
    bus.addNode(kNode, *simFindProfile(kProfile));
    SimTcpGateway workerGateway(bus);
    SimTcpGateway uploaderGateway(bus);
    SimTcpGateway floorGateway(bus);
    if (!startGateway(workerGateway) || !startGateway(uploaderGateway) || !startGateway(floorGateway))
        return 1;
    // Every request the drive logs, the floor's included; the master's are the rest.
    std::atomic<long> requestsLogged = 0;
    bus.setTrafficSink([&](const SimTransaction &) { ++requestsLogged; });
    printLoad("at the start");

    debugSink = std::fopen("/dev/null", "w");
    if (debugSink)
        std::setvbuf(debugSink, nullptr, _IONBF, 0);
    qInstallMessageHandler(traceToSink);
    BenchWorker worker;
    if (!worker.connectTo(QString::fromStdString(portName(workerGateway)), kNode)) {
        std::fprintf(stderr, "tunelo-bench: the worker cannot connect to the drive\n");
        return 1;
    }
    const JbBusHandle uploaderBus = jbOpenBus(portName(uploaderGateway).c_str());
    if (uploaderBus < 0) {
        std::fprintf(stderr, "tunelo-bench: cannot open a bus for the uploader\n");
        return 1;
    }

    const std::vector<uint8_t> firmware = benchFirmwareImage(kFirmwareBytes, kDeviceType);
    const std::vector<Benchmark> benchmarks = {
        {"(a) read all parameters", [&] { return worker.readAllParameters(); }},
        {"(b) status poll cycle", [&] { return worker.pollCycle(); }},
        {"(c) scope download 2048", [&] { return worker.downloadCapture(); },
         [&] {
             // The simulated scope's recording ends the moment it is triggered and reads back as the
             // test pattern: samples as large as a moving drive's, not the zeros of this one at rest.
             bus.withNode(kNode, [](SimNode &n) {
                 n.engine<SimScope>()->setInstant(true);
                 n.engine<SimScope>()->setTestPattern(true);
             });
             return worker.armCapture();
         }},
        {"(d) firmware upload 64 KiB", [&] { return benchUploadFirmware(uploaderBus, kNode, firmware); }},
    };

    bus.setWireTime(kBaud, kTurnaroundUs);
    long floorRequests = 0;
    const std::vector<Run> emulated = runAll(bus, benchmarks, &floorGateway, floorRequests);
    bus.setWireTime(0);
    const std::vector<Run> bare = runAll(bus, benchmarks, nullptr, floorRequests);
    jbCloseBus(uploaderBus);

    std::printf("Wire-time emulation at %ld baud, %lld us turnaround per exchange\n\n", kBaud,
                static_cast<long long>(kTurnaroundUs));
    std::printf("%-28s %9s %9s %9s %11s %9s %9s %7s %7s %7s | %12s %12s\n", "benchmark", "exchanges", "bytes out",
                "bytes in", "measured ms", "floor ms", "wire ms", "x wire", "x floor", "floor/w", "bare us/exch",
                "CPU us/exch");
    bool allOk = true;
    for (size_t i = 0; i < emulated.size(); ++i) {
        const BenchResult &e = emulated[i].program;
        const double floor = emulated[i].floorSeconds;
        const BenchResult &b = bare[i].program;
        const double wire = wireBoundSeconds(e, kBaud, kTurnaroundUs);
        const double perExchange = b.exchanges ? 1e6 / double(b.exchanges) : 0;
        std::printf("%-28s %9ld %9ld %9ld %11.1f %9.1f %9.1f %7.3f %7.3f %7.3f | %12.1f %12.1f%s\n", e.name.c_str(),
                    e.exchanges, e.bytesOut, e.bytesIn, e.seconds * 1e3, floor * 1e3, wire * 1e3,
                    wire > 0 ? e.seconds / wire : 0, emulated[i].overFloor, wire > 0 ? floor / wire : 0,
                    b.seconds * perExchange, b.cpuSeconds * perExchange, e.ok && b.ok ? "" : "  FAILED");
        allOk = allOk && e.ok && b.ok;
    }
    printLoad("at the end");
    std::printf("\nThe master (process %d, main thread) made %ld requests in all, connect and set-ups "
                "included;\nits system calls per request: strace -ff -o DIR/t, then the lines of DIR/t.%d "
                "over that count.\n",
                int(getpid()), requestsLogged.load() - floorRequests, int(getpid()));
    return allOk ? 0 : 1;
}
