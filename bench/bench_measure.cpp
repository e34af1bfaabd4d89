/*
 * Reads the clocks and totals the drive's log for benchMeasure, and derives the wire-time floor
 * from those totals.
 */
#include "bench_measure.h"

#include <ctime>

namespace {

double clockSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace

double benchWallClock()
{
    return clockSeconds(CLOCK_MONOTONIC);
}

double benchThreadCpuClock()
{
    return clockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// Adds to the counts already in `r`, so it needs a fresh result; unanswered requests add nothing,
// not even their bytes.
void benchCountTraffic(const SimBus &bus, BenchResult &r)
{
    for (const SimTransaction &t : bus.log()) {
        if (!t.answered)
            continue;
        ++r.exchanges;
        r.bytesOut += long(t.request.size());
        r.bytesIn += long(t.reply.size());
    }
}

double wireBoundSeconds(const BenchResult &r, long baud, int64_t turnaroundUs)
{
    // 4608 bytes in 10 exchanges at 460800 baud with 100 us turnaround give 0.1 + 0.001 = 0.101 s.
    return double(r.bytesOut + r.bytesIn) * 10.0 / double(baud) + double(r.exchanges * turnaroundUs) * 1e-6;
}
