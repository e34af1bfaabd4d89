// A simulated drive reached in process through the protocol library, on a clock that moves on by
// the waits of the instant sleep: a restart that takes the drive 2 s is over after the library's
// 2000 ms wait, which returns at once.
#ifndef DEPLOY_LINE_H
#define DEPLOY_LINE_H

#include <chrono>

#include "instant_sleep.h"
#include "jarnbus.h"
#include "sim_bus.h"
#include "sim_inprocess.h"

struct DeployLine
{
    SimBus bus;
    SimInProcessPort port{bus};
    JbBusHandle handle = -1;

    explicit DeployLine(uint8_t node, const SimProfile &profile)
    {
        const auto start = std::chrono::steady_clock::now();
        const int64_t sleptAtStart = InstantSleep::sleptUs();
        bus.setTimeSource([start, sleptAtStart] {
            const auto real = std::chrono::steady_clock::now() - start;
            return std::chrono::duration_cast<std::chrono::microseconds>(real).count() + InstantSleep::sleptUs()
                   - sleptAtStart;
        });
        bus.addNode(node, profile);
        handle = jbOpenBusWithDiscard(port.name().c_str(), SimInProcessPort::open, SimInProcessPort::close,
                                      SimInProcessPort::read, SimInProcessPort::write, SimInProcessPort::discard);
        InstantSleep::clearWaits();
    }
    ~DeployLine() { jbCloseBus(handle); }
    DeployLine(const DeployLine &) = delete;
    DeployLine &operator=(const DeployLine &) = delete;

    int32_t value(uint8_t node, uint16_t address)
    {
        int32_t v = 0;
        bus.withNode(node, [&](SimNode &n) { v = n.registers().value(address); });
        return v;
    }
    void setValue(uint8_t node, uint16_t address, int32_t v)
    {
        bus.withNode(node, [&](SimNode &n) { n.registers().setValue(address, v); });
    }
    // The values written to a register, in order, accepted or not.
    QList<int32_t> writesTo(uint16_t address) const
    {
        QList<int32_t> values;
        for (const SimWrite &w : bus.writes())
            if (w.address == address)
                values.append(w.value);
        return values;
    }
};

#endif
