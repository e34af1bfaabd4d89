// tunelo-bench: the wire efficiency of the program's bus traffic. It serves a simulated drive over
// TCP on 127.0.0.1 and runs each benchmark three times with wire-time emulation at the gateway's
// baud rate and three times without. For the median runs it prints exchanges, bytes each way, the
// measured time, the time the bytes need on the wire (plus the drive's turnaround per exchange)
// and their ratio; without emulation, the time and the master thread's CPU time per exchange.
//
// The connection worker's tasks run through its task bodies on this thread. Its trace and the
// library's debug stream (at the worker's level) go to an unbuffered /dev/null in place of standard
// error, so their cost stays in the figures and their lines stay out of the table. The firmware upload runs
// through the library's uploader on a bus of its own (a second gateway on the same drive).
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_firmware.h"
#include "bench_measure.h"
#include "bench_worker.h"
#include "jarnbus.h"
#include "sim_bus.h"
#include "sim_scope.h"
#include "sim_tcp.h"

namespace {

constexpr long kBaud = 460800;      // the only rate a TCP gateway is opened at
constexpr int64_t kTurnaroundUs = 100;
constexpr uint8_t kNode = 1;
constexpr const char *kProfile = "pexa-pro";
constexpr uint16_t kDeviceType = 11001;      // the profile's hardware type
constexpr uint32_t kFirmwareBytes = 64 * 1024;
constexpr int kRuns = 3; // each benchmark reports its median run

struct Benchmark {
    std::string name;
    std::function<bool()> run;
    std::function<bool()> prepare = [] { return true; }; // before each run, not measured
};

// Each run starts on a freshly started drive (an upload leaves it at another address).
std::vector<BenchResult> runAll(SimBus &bus, const std::vector<Benchmark> &benchmarks)
{
    std::vector<BenchResult> results;
    for (const Benchmark &b : benchmarks) {
        std::vector<BenchResult> runs;
        for (int i = 0; i < kRuns; ++i) {
            bus.addNode(kNode, *simFindProfile(kProfile));
            const bool prepared = b.prepare();
            runs.push_back(benchMeasure(b.name, bus, b.run));
            runs.back().ok = runs.back().ok && prepared;
        }
        std::sort(runs.begin(), runs.end(),
                  [](const BenchResult &x, const BenchResult &y) { return x.seconds < y.seconds; });
        const bool allOk = std::all_of(runs.begin(), runs.end(), [](const BenchResult &r) { return r.ok; });
        results.push_back(runs[kRuns / 2]);
        results.back().ok = allOk;
    }
    return results;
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

std::string portName(const SimTcpGateway &gateway) { return "127.0.0.1:" + std::to_string(gateway.port()); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SimBus bus;
    bus.addNode(kNode, *simFindProfile(kProfile));
    SimTcpGateway workerGateway(bus);
    SimTcpGateway uploaderGateway(bus);
    if (!startGateway(workerGateway) || !startGateway(uploaderGateway))
        return 1;

    debugSink = std::fopen("/dev/null", "w");
    if (debugSink)
        std::setvbuf(debugSink, nullptr, _IONBF, 0);
    qInstallMessageHandler(traceToSink);
    BenchWorker worker;
    jbSetDebugOutput(2, debugSink);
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
             // The simulated scope's recording ends the moment it is triggered.
             bus.withNode(kNode, [](SimNode &n) { n.engine<SimScope>()->setInstant(true); });
             return worker.armCapture();
         }},
        {"(d) firmware upload 64 KiB", [&] { return benchUploadFirmware(uploaderBus, kNode, firmware); }},
    };

    bus.setWireTime(kBaud, kTurnaroundUs);
    const std::vector<BenchResult> emulated = runAll(bus, benchmarks);
    bus.setWireTime(0);
    const std::vector<BenchResult> bare = runAll(bus, benchmarks);
    jbCloseBus(uploaderBus);

    std::printf("Wire-time emulation at %ld baud, %lld us turnaround per exchange\n\n", kBaud,
                static_cast<long long>(kTurnaroundUs));
    std::printf("%-28s %9s %9s %9s %11s %11s %6s | %12s %12s\n", "benchmark", "exchanges", "bytes out",
                "bytes in", "measured ms", "wire ms", "ratio", "bare us/exch", "CPU us/exch");
    bool allOk = true;
    for (size_t i = 0; i < emulated.size(); ++i) {
        const BenchResult &e = emulated[i];
        const BenchResult &b = bare[i];
        const double wire = wireBoundSeconds(e, kBaud, kTurnaroundUs);
        const double perExchange = b.exchanges ? 1e6 / double(b.exchanges) : 0;
        std::printf("%-28s %9ld %9ld %9ld %11.1f %11.1f %6.3f | %12.1f %12.1f%s\n", e.name.c_str(),
                    e.exchanges, e.bytesOut, e.bytesIn, e.seconds * 1e3, wire * 1e3,
                    wire > 0 ? e.seconds / wire : 0, b.seconds * perExchange, b.cpuSeconds * perExchange,
                    e.ok && b.ok ? "" : "  FAILED");
        allOk = allOk && e.ok && b.ok;
    }
    return allOk ? 0 : 1;
}
