/*
 * Connects the library's port callbacks to a bus object in the same process. Opening looks the
 * name up in a shared registry and creates a link; writing runs the bytes through the bus at once
 * and queues the outputs with their due times, and reading takes them from the front of that
 * queue. The mutex guards the registry but not the links, and the bus must outlive its links.
 */
#include "sim_inprocess.h"

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "busdevice.h"

namespace {

struct Link
{
    SimBus *bus = nullptr;
    std::deque<SimOutput> pending;
    bool dropped = false;
};

std::mutex registryMutex;
std::map<std::string, SimBus *> registry;
int nextPortNumber = 0;

} // namespace

SimInProcessPort::SimInProcessPort(SimBus &bus)
{
    std::lock_guard lock(registryMutex);
    name_ = "simbus:" + std::to_string(nextPortNumber++);
    registry[name_] = &bus;
}

SimInProcessPort::~SimInProcessPort()
{
    std::lock_guard lock(registryMutex);
    registry.erase(name_);
}

JbPortHandle SimInProcessPort::open(const char *portName, int, uint8_t *ok)
{
    *ok = 0;
    std::lock_guard lock(registryMutex);
    auto it = registry.find(portName ? portName : "");
    if (it == registry.end())
        return 0;
    auto *link = new Link;
    link->bus = it->second;
    *ok = 1;
    return reinterpret_cast<JbPortHandle>(link);
}

int SimInProcessPort::close(JbPortHandle port)
{
    delete reinterpret_cast<Link *>(port);
    return 0;
}

int SimInProcessPort::read(JbPortHandle port, uint8_t *buffer, int count)
{
    auto *link = reinterpret_cast<Link *>(port);
    if (link->dropped || link->pending.empty() || count < 1)
        return 0;
    SimOutput &front = link->pending.front();
    const int64_t wait = front.atUs - link->bus->now();
    if (wait > 0) {
        const int64_t timeoutUs = static_cast<int64_t>(jbReadWaitMs(readTimeoutMs)) * 1000;
        // Sleeps for the shorter of the two: with 30 ms to go and a 10 ms timeout it sleeps 10 ms,
        // returns 0 bytes and leaves the output queued.
        std::this_thread::sleep_for(std::chrono::microseconds(std::min(wait, timeoutUs)));
        if (wait > timeoutUs)
            return 0;
    }
    int n = 0;
    // A read stops at the end of one output, so it can return fewer bytes than asked for.
    while (n < count && !front.bytes.empty()) {
        buffer[n++] = front.bytes.front();
        front.bytes.erase(front.bytes.begin());
    }
    if (front.bytes.empty())
        link->pending.pop_front();
    return n;
}

int SimInProcessPort::discard(JbPortHandle port)
{
    auto *link = reinterpret_cast<Link *>(port);
    const int64_t now = link->bus->now();
    while (!link->pending.empty() && link->pending.front().atUs <= now)
        link->pending.pop_front();
    return 1;
}

int SimInProcessPort::write(JbPortHandle port, const uint8_t *buffer, int count)
{
    auto *link = reinterpret_cast<Link *>(port);
    if (link->dropped)
        return -1;
    for (SimOutput &out : link->bus->receive(buffer, static_cast<size_t>(count))) {
        // A drop also discards the outputs still queued from earlier writes and the rest of this
        // batch.
        if (out.drop) {
            link->dropped = true;
            link->pending.clear();
            break;
        }
        link->pending.push_back(std::move(out));
    }
    return count;
}
