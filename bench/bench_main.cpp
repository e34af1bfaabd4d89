// tunelo-bench: the wire efficiency of the program's bus traffic. It serves a simulated drive over
// TCP on 127.0.0.1 and runs each benchmark three times with wire-time emulation at the gateway's
// baud rate and three times without. For the median runs it prints exchanges, bytes each way, the
// measured time, the time the bytes need on the wire (plus the drive's turnaround per exchange)
// and their ratio; without emulation, the time and the master thread's CPU time per exchange.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_measure.h"
#include "bench_tasks.h"
#include "jarnbus.h"
#include "sim_bus.h"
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
    std::function<bool(JbBusHandle)> run;
};

// Each run starts on a freshly started drive (an upload leaves it at another address).
std::vector<BenchResult> runAll(SimBus &bus, JbBusHandle handle, const std::vector<Benchmark> &benchmarks)
{
    std::vector<BenchResult> results;
    for (const Benchmark &b : benchmarks) {
        std::vector<BenchResult> runs;
        for (int i = 0; i < kRuns; ++i) {
            bus.addNode(kNode, *simFindProfile(kProfile));
            runs.push_back(benchMeasure(b.name, bus, [&] { return b.run(handle); }));
        }
        std::sort(runs.begin(), runs.end(),
                  [](const BenchResult &x, const BenchResult &y) { return x.seconds < y.seconds; });
        const bool allOk = std::all_of(runs.begin(), runs.end(), [](const BenchResult &r) { return r.ok; });
        results.push_back(runs[kRuns / 2]);
        results.back().ok = allOk;
    }
    return results;
}

} // namespace

int main()
{
    SimBus bus;
    bus.setLogging(true);
    bus.addNode(kNode, *simFindProfile(kProfile));
    std::vector<uint16_t> parameters;
    bus.withNode(kNode, [&](SimNode &n) { parameters = n.registers().addresses(); });

    SimTcpGateway gateway(bus);
    std::string error;
    if (!gateway.start(0, &error)) {
        std::fprintf(stderr, "tunelo-bench: TCP gateway: %s\n", error.c_str());
        return 1;
    }
    jbSetBaudrate(kBaud);
    jbSetTimeout(1000);
    const std::string port = "127.0.0.1:" + std::to_string(gateway.port());
    const JbBusHandle handle = jbOpenBus(port.c_str());
    if (handle < 0) {
        std::fprintf(stderr, "tunelo-bench: cannot open %s\n", port.c_str());
        return 1;
    }

    const std::vector<uint8_t> firmware = benchFirmwareImage(kFirmwareBytes, kDeviceType);
    const std::vector<Benchmark> benchmarks = {
        {"(a) read all parameters",
         [&](JbBusHandle h) { return benchReadParameters(h, kNode, parameters); }},
        {"(d) firmware upload 64 KiB",
         [&](JbBusHandle h) { return benchUploadFirmware(h, kNode, firmware); }},
    };

    bus.setWireTime(kBaud, kTurnaroundUs);
    const std::vector<BenchResult> emulated = runAll(bus, handle, benchmarks);
    bus.setWireTime(0);
    const std::vector<BenchResult> bare = runAll(bus, handle, benchmarks);
    jbCloseBus(handle);

    std::printf("Wire-time emulation at %ld baud, %lld us turnaround per exchange; %zu parameters\n\n",
                kBaud, static_cast<long long>(kTurnaroundUs), parameters.size());
    std::printf("%-26s %9s %9s %9s %11s %11s %6s | %12s %12s\n", "benchmark", "exchanges", "bytes out",
                "bytes in", "measured ms", "wire ms", "ratio", "bare us/exch", "CPU us/exch");
    bool allOk = true;
    for (size_t i = 0; i < emulated.size(); ++i) {
        const BenchResult &e = emulated[i];
        const BenchResult &b = bare[i];
        const double wire = wireBoundSeconds(e, kBaud, kTurnaroundUs);
        const double perExchange = b.exchanges ? 1e6 / double(b.exchanges) : 0;
        std::printf("%-26s %9ld %9ld %9ld %11.1f %11.1f %6.3f | %12.1f %12.1f%s\n", e.name.c_str(),
                    e.exchanges, e.bytesOut, e.bytesIn, e.seconds * 1e3, wire * 1e3,
                    wire > 0 ? e.seconds / wire : 0, b.seconds * perExchange, b.cpuSeconds * perExchange,
                    e.ok && b.ok ? "" : "  FAILED");
        allOk = allOk && e.ok && b.ok;
    }
    return allOk ? 0 : 1;
}
