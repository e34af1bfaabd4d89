// USB bus adapter access on Windows: the FTD2XX library that the adapter's driver installs, loaded
// at first use and bound by the ordinals of its exports. Without the library, or when it lacks one of
// these functions, no adapter is present: the listing fails (so none is listed) and every open
// fails; nothing is called through a missing entry.
#include "d2xx.h"

#include <windows.h>

namespace {

// x64 has a single calling convention, so the declarations of d2xx.h describe the library's
// functions exactly.
static_assert(sizeof(void *) == 8, "the FTD2XX binding is written for 64-bit Windows");

struct Ftd2xx
{
    decltype(&FT_Open) open = nullptr;
    decltype(&FT_Close) close = nullptr;
    decltype(&FT_Read) read = nullptr;
    decltype(&FT_Write) write = nullptr;
    decltype(&FT_ResetDevice) resetDevice = nullptr;
    decltype(&FT_SetBaudRate) setBaudRate = nullptr;
    decltype(&FT_SetDataCharacteristics) setDataCharacteristics = nullptr;
    decltype(&FT_SetFlowControl) setFlowControl = nullptr;
    decltype(&FT_Purge) purge = nullptr;
    decltype(&FT_SetTimeouts) setTimeouts = nullptr;
    decltype(&FT_OpenEx) openEx = nullptr;
    decltype(&FT_ListDevices) listDevices = nullptr;
    decltype(&FT_SetLatencyTimer) setLatencyTimer = nullptr;
};

template<typename Fn>
bool bind(HMODULE library, WORD ordinal, Fn &entry)
{
    entry = reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal))));
    return entry != nullptr;
}

// Looked for in the program's folder and in the system folder, never in the current folder.
Ftd2xx load()
{
    HMODULE library =
        LoadLibraryExW(L"FTD2XX.DLL", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library)
        return {};
    Ftd2xx f;
    const bool complete = bind(library, 1, f.open) && bind(library, 2, f.close) && bind(library, 3, f.read)
                          && bind(library, 4, f.write) && bind(library, 6, f.resetDevice)
                          && bind(library, 7, f.setBaudRate) && bind(library, 8, f.setDataCharacteristics)
                          && bind(library, 9, f.setFlowControl) && bind(library, 16, f.purge)
                          && bind(library, 17, f.setTimeouts) && bind(library, 27, f.openEx)
                          && bind(library, 28, f.listDevices) && bind(library, 29, f.setLatencyTimer);
    if (!complete) {
        FreeLibrary(library);
        return {};
    }
    return f;
}

// The binding, made once for the process; the listing may run on another thread than the bus.
// Null when the library is absent or incomplete.
const Ftd2xx *bound()
{
    static const Ftd2xx functions = load();
    return functions.open ? &functions : nullptr;
}

} // namespace

extern "C" {

FT_STATUS FT_ListDevices(void *arg1, void *arg2, uint32_t flags)
{
    const Ftd2xx *f = bound();
    return f ? f->listDevices(arg1, arg2, flags) : FT_DEVICE_NOT_FOUND;
}

FT_STATUS FT_Open(int deviceIndex, FT_HANDLE *handle)
{
    const Ftd2xx *f = bound();
    return f ? f->open(deviceIndex, handle) : FT_DEVICE_NOT_FOUND;
}

FT_STATUS FT_OpenEx(void *arg, uint32_t flags, FT_HANDLE *handle)
{
    const Ftd2xx *f = bound();
    return f ? f->openEx(arg, flags, handle) : FT_DEVICE_NOT_FOUND;
}

// Without the library there is no open handle to pass to any of the calls below.

FT_STATUS FT_Close(FT_HANDLE handle)
{
    const Ftd2xx *f = bound();
    return f ? f->close(handle) : FT_INVALID_HANDLE;
}

FT_STATUS FT_ResetDevice(FT_HANDLE handle)
{
    const Ftd2xx *f = bound();
    return f ? f->resetDevice(handle) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, uint32_t baudRate)
{
    const Ftd2xx *f = bound();
    return f ? f->setBaudRate(handle, baudRate) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint8_t milliseconds)
{
    const Ftd2xx *f = bound();
    return f ? f->setLatencyTimer(handle, milliseconds) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetFlowControl(FT_HANDLE handle, uint16_t flow, uint8_t xon, uint8_t xoff)
{
    const Ftd2xx *f = bound();
    return f ? f->setFlowControl(handle, flow, xon, xoff) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength, uint8_t stopBits, uint8_t parity)
{
    const Ftd2xx *f = bound();
    return f ? f->setDataCharacteristics(handle, wordLength, stopBits, parity) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, uint32_t readTimeoutMs, uint32_t writeTimeoutMs)
{
    const Ftd2xx *f = bound();
    return f ? f->setTimeouts(handle, readTimeoutMs, writeTimeoutMs) : FT_INVALID_HANDLE;
}

FT_STATUS FT_Purge(FT_HANDLE handle, uint32_t mask)
{
    const Ftd2xx *f = bound();
    return f ? f->purge(handle, mask) : FT_INVALID_HANDLE;
}

FT_STATUS FT_Read(FT_HANDLE handle, void *buffer, uint32_t count, uint32_t *bytesRead)
{
    const Ftd2xx *f = bound();
    if (!f) {
        *bytesRead = 0;
        return FT_INVALID_HANDLE;
    }
    return f->read(handle, buffer, count, bytesRead);
}

FT_STATUS FT_Write(FT_HANDLE handle, const void *buffer, uint32_t count, uint32_t *bytesWritten)
{
    const Ftd2xx *f = bound();
    if (!f) {
        *bytesWritten = 0;
        return FT_INVALID_HANDLE;
    }
    return f->write(handle, buffer, count, bytesWritten);
}

} // extern "C"
