/*
 * Simulates USB adapters in memory, with a callback per adapter, its peer, that computes the
 * answers to written bytes. All functions work on one shared State, which setAdapters replaces at
 * the start of a test. The open calls then create handles, FT_Write passes its bytes to the peer
 * and queues the answer with arrival times, and FT_Read hands the queue out at those times.
 * Configuration calls go through configure, which logs them and applies the failures requested
 * with failCall, so a test can compare the exact sequence.
 */
#include "d2xx_fake.h"

#include "d2xx.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// One opened adapter. The object outlives its close with open set to false, so a late call on it
// is answered with FT_INVALID_HANDLE. pending is ordered by arrival time, which FT_Read relies on.
struct Handle
{
    explicit Handle(size_t adapterIndex)
        : adapter(adapterIndex)
    {
    }
    size_t adapter;
    bool open = true;
    uint32_t readTimeoutMs = 0;
    std::deque<std::pair<Clock::time_point, uint8_t>> pending; // bytes the peer answered, by arrival
};

// handles stores pointers so that the addresses given out as FT_HANDLE stay the same when the
// vector grows.
struct State
{
    std::vector<d2xxfake::Adapter> adapters;
    std::vector<std::string> log;
    std::set<std::string> failing;
    std::vector<std::unique_ptr<Handle>> handles;
};

State &state()
{
    static State s;
    return s;
}

bool fails(const char *name)
{
    return state().failing.count(name) != 0;
}

Handle *openHandle(FT_HANDLE h)
{
    for (auto &handle : state().handles) {
        if (handle.get() == h && handle->open)
            return handle.get();
    }
    return nullptr;
}

// Logs the call and answers it, unless the handle is bad or the call was made to fail.
FT_STATUS configure(FT_HANDLE h, const char *name, const std::string &args = {})
{
    Handle *handle = openHandle(h);
    if (!handle)
        return FT_INVALID_HANDLE;
    std::string entry = name;
    if (!args.empty())
        entry += ' ' + args;
    // Logged before the failure is decided, so a call made to fail appears too. An entry is the
    // name and its arguments, such as "SetTimeouts 100 50".
    state().log.push_back(entry);
    return fails(name) ? FT_IO_ERROR : FT_OK;
}

FT_STATUS open(size_t adapter, FT_HANDLE *handle)
{
    state().handles.push_back(std::make_unique<Handle>(adapter));
    *handle = state().handles.back().get();
    return FT_OK;
}

} // namespace

namespace d2xxfake {

// Also empties the log, the requested failures and the handles, so failCall and the open calls
// have to come after it.
void setAdapters(std::vector<Adapter> adapters)
{
    state() = State{};
    state().adapters = std::move(adapters);
}

// The name is given without FT_, such as "Read", and the failure lasts until the next setAdapters.
void failCall(const std::string &name)
{
    state().failing.insert(name);
}

const std::vector<std::string> &log()
{
    return state().log;
}

int openHandles()
{
    return static_cast<int>(
        std::count_if(state().handles.begin(), state().handles.end(), [](const auto &h) { return h->open; }));
}

} // namespace d2xxfake

extern "C" {

FT_STATUS FT_ListDevices(void *arg1, void *arg2, uint32_t flags)
{
    if (fails("ListDevices"))
        return FT_IO_ERROR;
    const auto &adapters = state().adapters;
    if (flags == FT_LIST_NUMBER_ONLY) {
        *static_cast<uint32_t *>(arg1) = static_cast<uint32_t>(adapters.size());
        return FT_OK;
    }
    if (flags != (FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION))
        return FT_INVALID_PARAMETER;
    const uintptr_t index = reinterpret_cast<uintptr_t>(arg1);
    if (index >= adapters.size())
        return FT_DEVICE_NOT_FOUND;
    char *out = static_cast<char *>(arg2);
    // Copies at most 63 characters; strncpy adds no terminator to a longer description, so the
    // next line sets it.
    std::strncpy(out, adapters[index].description.c_str(), FT_DESCRIPTION_SIZE - 1);
    out[FT_DESCRIPTION_SIZE - 1] = '\0';
    return FT_OK;
}

FT_STATUS FT_Open(int deviceIndex, FT_HANDLE *handle)
{
    state().log.push_back("Open " + std::to_string(deviceIndex));
    if (fails("Open") || deviceIndex < 0 || static_cast<size_t>(deviceIndex) >= state().adapters.size())
        return FT_DEVICE_NOT_FOUND;
    return open(static_cast<size_t>(deviceIndex), handle);
}

FT_STATUS FT_OpenEx(void *arg, uint32_t flags, FT_HANDLE *handle)
{
    const char *description = static_cast<const char *>(arg);
    state().log.push_back(std::string("OpenEx ") + description);
    if (fails("OpenEx") || flags != FT_OPEN_BY_DESCRIPTION)
        return FT_DEVICE_NOT_FOUND;
    const auto &adapters = state().adapters;
    for (size_t i = 0; i < adapters.size(); ++i) {
        if (adapters[i].description == description)
            return open(i, handle);
    }
    return FT_DEVICE_NOT_FOUND;
}

FT_STATUS FT_Close(FT_HANDLE h)
{
    const FT_STATUS status = configure(h, "Close");
    // The handle is closed even when Close was made to fail: openHandles goes down although the
    // caller gets FT_IO_ERROR.
    if (Handle *handle = openHandle(h))
        handle->open = false;
    return status;
}

FT_STATUS FT_ResetDevice(FT_HANDLE h)
{
    return configure(h, "ResetDevice");
}

FT_STATUS FT_SetBaudRate(FT_HANDLE h, uint32_t baudRate)
{
    return configure(h, "SetBaudRate", std::to_string(baudRate));
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE h, uint8_t milliseconds)
{
    return configure(h, "SetLatencyTimer", std::to_string(milliseconds));
}

FT_STATUS FT_SetFlowControl(FT_HANDLE h, uint16_t flow, uint8_t, uint8_t)
{
    return configure(h, "SetFlowControl", std::to_string(flow));
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE h, uint8_t wordLength, uint8_t stopBits, uint8_t parity)
{
    return configure(h, "SetDataCharacteristics",
                     std::to_string(wordLength) + ' ' + std::to_string(stopBits) + ' ' + std::to_string(parity));
}

FT_STATUS FT_SetTimeouts(FT_HANDLE h, uint32_t readTimeoutMs, uint32_t writeTimeoutMs)
{
    const FT_STATUS status =
        configure(h, "SetTimeouts", std::to_string(readTimeoutMs) + ' ' + std::to_string(writeTimeoutMs));
    // FT_OK from configure means that the handle is open, so this lookup cannot give null. The
    // write timeout is only logged.
    if (status == FT_OK)
        openHandle(h)->readTimeoutMs = readTimeoutMs;
    return status;
}

// A purge of the receive side drops what the peer has answered and the host has not read.
FT_STATUS FT_Purge(FT_HANDLE h, uint32_t mask)
{
    const FT_STATUS status = configure(h, "Purge", std::to_string(mask));
    if (status == FT_OK && (mask & FT_PURGE_RX))
        openHandle(h)->pending.clear();
    return status;
}

// Delivers what the peer's answer has brought so far, waiting for more of it at most the read
// timeout; with nothing on its way it returns at once. A shortfall stands for a read timeout.
FT_STATUS FT_Read(FT_HANDLE h, void *buffer, uint32_t count, uint32_t *bytesRead)
{
    *bytesRead = 0;
    Handle *handle = openHandle(h);
    if (!handle)
        return FT_INVALID_HANDLE;
    if (fails("Read"))
        return FT_IO_ERROR;
    auto *out = static_cast<uint8_t *>(buffer);
    // One deadline for the whole call, not one per byte. With a timeout of 20 ms and bytes due 0,
    // 8, 16 and 24 ms after the call begins, a read of 4 returns 3 and the last byte stays queued
    // for a later read.
    const Clock::time_point timeout = Clock::now() + std::chrono::milliseconds(handle->readTimeoutMs);
    while (*bytesRead < count && !handle->pending.empty()) {
        const Clock::time_point arrives = handle->pending.front().first;
        if (arrives > timeout) {
            std::this_thread::sleep_until(timeout);
            break;
        }
        std::this_thread::sleep_until(arrives);
        out[(*bytesRead)++] = handle->pending.front().second;
        handle->pending.pop_front();
    }
    return FT_OK;
}

FT_STATUS FT_Write(FT_HANDLE h, const void *buffer, uint32_t count, uint32_t *bytesWritten)
{
    *bytesWritten = 0;
    Handle *handle = openHandle(h);
    if (!handle)
        return FT_INVALID_HANDLE;
    if (fails("Write"))
        return FT_IO_ERROR;
    const d2xxfake::Adapter &adapter = state().adapters[handle->adapter];
    if (adapter.peer) {
        // The first byte is due at once, or together with the last byte still queued from an
        // earlier answer, which keeps the queue in order. Each further byte comes byteEveryMs
        // later: with 5, three bytes are due after 0, 5 and 10 ms.
        Clock::time_point arrives = Clock::now();
        if (!handle->pending.empty())
            arrives = std::max(arrives, handle->pending.back().first);
        for (uint8_t byte : adapter.peer(static_cast<const uint8_t *>(buffer), count)) {
            handle->pending.emplace_back(arrives, byte);
            arrives += std::chrono::milliseconds(adapter.byteEveryMs);
        }
    }
    *bytesWritten = count;
    return FT_OK;
}

} // extern "C"
