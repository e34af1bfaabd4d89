#include "instant_sleep.h"

#include "sleep_ms.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex mutex;
QList<int> recorded;
std::atomic<int64_t> totalUs{0};
} // namespace

void sleep_ms(int ms)
{
    std::lock_guard lock(mutex);
    recorded.append(ms);
    if (ms > 0)
        totalUs += int64_t{ms} * 1000;
}

QList<int> InstantSleep::waits()
{
    std::lock_guard lock(mutex);
    return recorded;
}

void InstantSleep::clearWaits()
{
    std::lock_guard lock(mutex);
    // A fresh list rather than clear(): Qt 6.4 compares an emptied list with an empty one through
    // memcmp with a null pointer, which the sanitizer build rejects.
    recorded = QList<int>();
}

int64_t InstantSleep::sleptUs()
{
    return totalUs;
}
