// Measuring one benchmark: its exchanges and bytes as the simulated drive saw them, the time it
// took, the master thread's CPU time, and the time the bytes alone need on the wire.
#pragma once

#include <cstdint>
#include <string>

#include "sim_bus.h"

struct BenchResult
{
    std::string name;
    bool ok = false;       // every call of the benchmark succeeded
    long exchanges = 0;    // requests the drive answered
    long bytesOut = 0;     // request bytes, master to drive
    long bytesIn = 0;      // reply bytes, drive to master
    double seconds = 0;    // wall time
    double cpuSeconds = 0; // CPU time of the master thread
};

// The time the bytes need at `baud` with 10 bits a byte, plus the turnaround per exchange: what
// the wire-time emulation makes the drive wait, and so the least any master can take.
double wireBoundSeconds(const BenchResult &r, long baud, int64_t turnaroundUs);

// Runs `body` (which returns whether all its calls succeeded) and measures it from the drive's
// transaction log, which it clears first.
template<typename Body>
BenchResult benchMeasure(const std::string &name, SimBus &bus, Body body);

// Wall and thread CPU clocks in seconds.
double benchWallClock();
double benchThreadCpuClock();
// Fills the exchange and byte counts from the drive's transaction log.
void benchCountTraffic(const SimBus &bus, BenchResult &r);

template<typename Body>
BenchResult benchMeasure(const std::string &name, SimBus &bus, Body body)
{
    BenchResult r;
    r.name = name;
    bus.clearLog();
    const double wall = benchWallClock();
    const double cpu = benchThreadCpuClock();
    r.ok = body();
    r.seconds = benchWallClock() - wall;
    r.cpuSeconds = benchThreadCpuClock() - cpu;
    benchCountTraffic(bus, r);
    return r;
}
