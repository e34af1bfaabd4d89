// A stand-in for the FTD2XX library, a fixture of the Windows tests: one USB adapter, described as
// "USB-JBV2 stand-in", whose far end is the simulated drive's TCP gateway (the address the test
// command puts in TUNELO_SIM_TCP). Its module-definition files export the adapter functions by
// ordinal only, so a binding by name finds nothing; by name it exports standinCalls, the log of
// opening and configuring calls in the form "SetBaudRate 460800".
#include "d2xx.h"

#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char *kDescription = "USB-JBV2 stand-in";

// The one adapter; a handle is its address, valid while the adapter is open.
struct Adapter
{
    SOCKET line = INVALID_SOCKET;
    uint32_t readTimeoutMs = 500;
} adapter;

std::string calls;

void logCall(const std::string &call)
{
    calls += call;
    calls += '\n';
}

bool isOpen(FT_HANDLE handle)
{
    return handle == &adapter && adapter.line != INVALID_SOCKET;
}

FT_STATUS configure(FT_HANDLE handle, const std::string &call)
{
    if (!isOpen(handle))
        return FT_INVALID_HANDLE;
    logCall(call);
    return FT_OK;
}

// Connects the adapter's line to the gateway named by TUNELO_SIM_TCP ("127.0.0.1:<port>").
FT_STATUS open(FT_HANDLE *handle)
{
    const char *gateway = std::getenv("TUNELO_SIM_TCP");
    const char *colon = gateway ? std::strchr(gateway, ':') : nullptr;
    if (adapter.line != INVALID_SOCKET || !colon)
        return FT_DEVICE_NOT_FOUND;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return FT_IO_ERROR;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr(std::string(gateway, colon).c_str());
    address.sin_port = htons(static_cast<u_short>(std::atoi(colon + 1)));
    SOCKET line = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (line == INVALID_SOCKET || connect(line, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (line != INVALID_SOCKET)
            closesocket(line);
        WSACleanup();
        return FT_DEVICE_NOT_FOUND;
    }
    const BOOL noDelay = TRUE;
    setsockopt(line, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&noDelay), sizeof noDelay);
    adapter = Adapter{line};
    *handle = &adapter;
    return FT_OK;
}

// Waits at most timeoutMs for the line to have something to read.
bool readable(SOCKET line, uint32_t timeoutMs)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(line, &set);
    timeval wait{long(timeoutMs / 1000), long(timeoutMs % 1000) * 1000};
    return select(0, &set, nullptr, nullptr, &wait) > 0;
}

} // namespace

extern "C" {

const char *standinCalls()
{
    static std::string taken;
    taken = std::move(calls);
    calls.clear();
    return taken.c_str();
}

FT_STATUS FT_ListDevices(void *arg1, void *arg2, uint32_t flags)
{
    if (flags == FT_LIST_NUMBER_ONLY) {
        *static_cast<uint32_t *>(arg1) = 1;
        return FT_OK;
    }
    if (flags != (FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION))
        return FT_INVALID_PARAMETER;
    if (reinterpret_cast<uintptr_t>(arg1) != 0)
        return FT_DEVICE_NOT_FOUND;
    std::snprintf(static_cast<char *>(arg2), FT_DESCRIPTION_SIZE, "%s", kDescription);
    return FT_OK;
}

FT_STATUS FT_Open(int deviceIndex, FT_HANDLE *handle)
{
    logCall("Open " + std::to_string(deviceIndex));
    return deviceIndex == 0 ? open(handle) : FT_DEVICE_NOT_FOUND;
}

FT_STATUS FT_OpenEx(void *arg, uint32_t flags, FT_HANDLE *handle)
{
    const char *description = static_cast<const char *>(arg);
    logCall(std::string("OpenEx ") + description);
    if (flags != FT_OPEN_BY_DESCRIPTION || std::strcmp(description, kDescription) != 0)
        return FT_DEVICE_NOT_FOUND;
    return open(handle);
}

FT_STATUS FT_Close(FT_HANDLE handle)
{
    const FT_STATUS status = configure(handle, "Close");
    if (status == FT_OK) {
        closesocket(adapter.line);
        adapter = Adapter{};
        WSACleanup();
    }
    return status;
}

FT_STATUS FT_ResetDevice(FT_HANDLE handle)
{
    return configure(handle, "ResetDevice");
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, uint32_t baudRate)
{
    return configure(handle, "SetBaudRate " + std::to_string(baudRate));
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint8_t milliseconds)
{
    return configure(handle, "SetLatencyTimer " + std::to_string(milliseconds));
}

FT_STATUS FT_SetFlowControl(FT_HANDLE handle, uint16_t flow, uint8_t, uint8_t)
{
    return configure(handle, "SetFlowControl " + std::to_string(flow));
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength, uint8_t stopBits, uint8_t parity)
{
    return configure(handle, "SetDataCharacteristics " + std::to_string(wordLength) + ' ' + std::to_string(stopBits)
                                 + ' ' + std::to_string(parity));
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, uint32_t readTimeoutMs, uint32_t writeTimeoutMs)
{
    const FT_STATUS status =
        configure(handle, "SetTimeouts " + std::to_string(readTimeoutMs) + ' ' + std::to_string(writeTimeoutMs));
    if (status == FT_OK)
        adapter.readTimeoutMs = readTimeoutMs;
    return status;
}

FT_STATUS FT_Purge(FT_HANDLE handle, uint32_t mask)
{
    const FT_STATUS status = configure(handle, "Purge " + std::to_string(mask));
    char discarded[256];
    while (status == FT_OK && (mask & FT_PURGE_RX) && readable(adapter.line, 0)
           && recv(adapter.line, discarded, sizeof discarded, 0) > 0) {}
    return status;
}

// Returns once count bytes arrived or the read timeout passed, as the library does.
FT_STATUS FT_Read(FT_HANDLE handle, void *buffer, uint32_t count, uint32_t *bytesRead)
{
    *bytesRead = 0;
    if (!isOpen(handle))
        return FT_INVALID_HANDLE;
    const ULONGLONG deadline = GetTickCount64() + adapter.readTimeoutMs;
    char *out = static_cast<char *>(buffer);
    while (*bytesRead < count) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline || !readable(adapter.line, static_cast<uint32_t>(deadline - now)))
            break;
        const int n = recv(adapter.line, out + *bytesRead, static_cast<int>(count - *bytesRead), 0);
        if (n <= 0)
            return FT_IO_ERROR;
        *bytesRead += static_cast<uint32_t>(n);
    }
    return FT_OK;
}

FT_STATUS FT_Write(FT_HANDLE handle, const void *buffer, uint32_t count, uint32_t *bytesWritten)
{
    *bytesWritten = 0;
    if (!isOpen(handle))
        return FT_INVALID_HANDLE;
    const int n = send(adapter.line, static_cast<const char *>(buffer), static_cast<int>(count), 0);
    if (n < 0)
        return FT_IO_ERROR;
    *bytesWritten = static_cast<uint32_t>(n);
    return FT_OK;
}

} // extern "C"
