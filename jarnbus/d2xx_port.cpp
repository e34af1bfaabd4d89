// FTDI USB adapter driver ("FTDI<index>" or an adapter's USB description) and the adapter listing.
// The handle is the adapter layer's FT_HANDLE.
#include "ftdi/d2xx.h"
#include "portdrivers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// Adapter descriptions that mark the maker's bus adapters, compared over each prefix's length.
constexpr const char *kBusAdapterPrefixes[] = {"TTL232R", "JBV2USB", "USB-JBV2", "FT230X", "PEXACUBE", "NUVIK"};

bool isBusAdapter(const char *description)
{
    for (const char *prefix : kBusAdapterPrefixes) {
        if (std::strncmp(description, prefix, std::strlen(prefix)) == 0)
            return true;
    }
    return false;
}

// "FTDI" followed by decimal digits only names an adapter by index. Sets *index to -1 when the
// digits do not fit an int (no such adapter can exist).
bool parseAdapterIndex(const char *name, int *index)
{
    if (std::strncmp(name, "FTDI", 4) != 0)
        return false;
    const char *digits = name + 4;
    const char *end = digits + std::strlen(digits);
    if (digits == end)
        return false;
    for (const char *p = digits; p != end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
    }
    if (std::from_chars(digits, end, *index).ec != std::errc())
        *index = -1;
    return true;
}

FT_HANDLE handleOf(JbPortHandle handle)
{
    return reinterpret_cast<FT_HANDLE>(handle);
}

// The read timeout of each open adapter: the one set at open, and the one FT_Read waits with now.
struct AdapterWait
{
    FT_HANDLE handle;
    uint32_t timeoutMs;
    uint32_t waitMs;
};
AdapterWait adapterWaits[JB_BUS_DEVICE_SLOTS];

AdapterWait *waitOf(FT_HANDLE h)
{
    for (AdapterWait &w : adapterWaits)
        if (w.handle == h)
            return &w;
    return nullptr;
}

// FT_Read waits at most the read timeout set at open, or the time left to the deadline of the
// library's read when that is less: the adapter's timeout is set anew whenever the two differ. A
// read that may not wait waits 1 ms, the adapter's latency, for a timeout of 0 is none at all.
bool setReadWait(FT_HANDLE h)
{
    AdapterWait *w = waitOf(h);
    if (!w)
        return true;
    const uint32_t wait = std::max<uint32_t>(jbReadWaitMs(w->timeoutMs), 1);
    if (wait == w->waitMs)
        return true;
    if (FT_SetTimeouts(h, wait, w->timeoutMs) != FT_OK) {
        jbDebug(-1, 1, "FTDI port error: failed to set timeout\n");
        return false;
    }
    w->waitMs = wait;
    return true;
}

bool configure(FT_HANDLE h, int baudRate)
{
    // Applied one after another; the first failure ends the chain with its message.
    auto run = [](FT_STATUS status, const char *failure) {
        if (status == FT_OK)
            return true;
        jbDebug(-1, 1, "%s", failure);
        return false;
    };
    const uint32_t timeout = readTimeoutMs;
    return run(FT_ResetDevice(h), "FTDI port error: failed to reset USB chip\n")
           && run(FT_SetBaudRate(h, static_cast<uint32_t>(baudRate)), "FTDI port error: failed to set baud rate\n")
           && run(FT_SetLatencyTimer(h, 1), "FTDI port error: failed to set latency\n")
           && run(FT_SetFlowControl(h, FT_FLOW_NONE, 0, 0), "FTDI port error: failed to set flow control\n")
           && run(FT_SetDataCharacteristics(h, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE),
                  "FTDI port error: failed to set data characteristics\n")
           && run(FT_SetTimeouts(h, timeout, timeout), "FTDI port error: failed to set timeout\n")
           && run(FT_Purge(h, FT_PURGE_RX | FT_PURGE_TX), "FTDI port error: failed to set purge\n");
}

} // namespace

JbPortHandle d2xxPortOpen(const char *name, int baudRate, uint8_t *ok)
{
    *ok = 0;
    FT_HANDLE h = nullptr;
    int index = 0;
    if (parseAdapterIndex(name, &index)) {
        if (index < 0 || FT_Open(index, &h) != FT_OK) {
            jbDebug(-1, 1, "FTDI port error: FT_Open with name %s (index %d) failed\n", name, index);
            return 0;
        }
    } else if (FT_OpenEx(const_cast<char *>(name), FT_OPEN_BY_DESCRIPTION, &h) != FT_OK) {
        jbDebug(-1, 1, "FTDI port error: FT_OpenEx with device description %s failed.\n", name);
        jbDebug(-1, 1,
                "FTDI port error additional info: FTDI D2XX port open attempt was made by device description because "
                "jbOpenBus() argument format was not FTDIn where index number (0 or greater), or any other supported "
                "port name format.\n");
        return 0;
    }
    AdapterWait *wait = waitOf(nullptr);
    if (!configure(h, baudRate) || !wait) {
        FT_Close(h);
        return 0;
    }
    *wait = AdapterWait{h, readTimeoutMs, readTimeoutMs};
    jbDebug(-1, 2, "FTDI port opened\n");
    *ok = 1;
    return reinterpret_cast<JbPortHandle>(h);
}

int d2xxPortRead(JbPortHandle handle, uint8_t *buffer, int count)
{
    uint32_t got = 0;
    if (!setReadWait(handleOf(handle)))
        return 0;
    if (count < 0 || FT_Read(handleOf(handle), buffer, static_cast<uint32_t>(count), &got) != FT_OK) {
        jbDebug(-1, 1, "FTDI port error: failed to receive data from port\n");
        return 0;
    }
    return static_cast<int>(got);
}

int d2xxPortWrite(JbPortHandle handle, const uint8_t *buffer, int count)
{
    uint32_t written = 0;
    if (count < 0 || FT_Write(handleOf(handle), buffer, static_cast<uint32_t>(count), &written) != FT_OK) {
        jbDebug(-1, 1, "FTDI port error: failed to write data to port\n");
        return 0;
    }
    return static_cast<int>(written);
}

int d2xxPortDiscardInput(JbPortHandle handle)
{
    if (FT_Purge(handleOf(handle), FT_PURGE_RX) != FT_OK) {
        jbDebug(-1, 1, "FTDI port error: failed to set purge\n");
        return 0;
    }
    return 1;
}

int d2xxPortClose(JbPortHandle handle)
{
    if (AdapterWait *w = waitOf(handleOf(handle)))
        *w = AdapterWait{};
    if (FT_Close(handleOf(handle)) != FT_OK) {
        jbDebug(-1, 1, "FTDI port error: failed to close port\n");
        return 0;
    }
    return 1;
}

int d2xxGetNumberOfDetectedBuses()
{
    uint32_t count = 0;
    if (FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK)
        return 0;
    return static_cast<int>(count);
}

int d2xxGetBusDeviceDetails(int index, JbBusDeviceInfo *info)
{
    char description[FT_DESCRIPTION_SIZE] = {};
    if (index < 0
        || FT_ListDevices(reinterpret_cast<void *>(static_cast<uintptr_t>(index)), description,
                          FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION)
               != FT_OK)
        return 0;
    description[FT_DESCRIPTION_SIZE - 1] = '\0';
    info->isBusAdapter = isBusAdapter(description) ? 1 : 0;
    std::snprintf(info->description, sizeof info->description,
                  info->isBusAdapter ? "Jarnbus USB (%s)" : "Unknown FTDI device (%s)", description);
    std::snprintf(info->name, sizeof info->name, "FTDI%d", index);
    return 1;
}
