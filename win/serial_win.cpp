// Serial port driver of the Windows build: COM ports through the Win32 communications calls.
// Same names and contract as the POSIX driver it replaces.
#include "portdrivers.h"
#include "readahead.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxReadCount = 4096;
constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;

ReadAheadTable readAheads;

HANDLE toHandle(JbPortHandle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// The port's read time-out is the one set at open, or the time left to the deadline of the library's
// read when that is less: set for each read that waits, whenever it differs from the one the port
// has. False when the port refuses it, and the read must not wait at all.
bool setReadWait(HANDLE handle, ReadAhead &ahead)
{
    const uint32_t wait = jbReadWaitMs(ahead.timeoutMs);
    if (wait == ahead.waitMs)
        return true;
    COMMTIMEOUTS timeouts;
    if (!GetCommTimeouts(handle, &timeouts))
        return false;
    timeouts.ReadTotalTimeoutConstant = wait;
    if (!SetCommTimeouts(handle, &timeouts)) {
        jbDebug(-1, 1, "Serial port error: Failed to set port timeout settings\n");
        return false;
    }
    ahead.waitMs = wait;
    return true;
}

// One read of count bytes: it returns when they have all arrived or the read time-out has passed,
// with what came.
int readCount(HANDLE handle, uint8_t *bytes, DWORD count)
{
    DWORD bytesRead = 0;
    ReadFile(handle, bytes, count, &bytesRead, nullptr);
    return int(bytesRead);
}

// Reads what the driver has queued, without waiting; when nothing is queued, waits for one byte,
// unless the read may not wait (a port whose time-outs are all 0 would wait without end).
int readArrived(HANDLE handle, uint8_t *bytes, int capacity, bool mayWait)
{
    COMSTAT status{};
    DWORD errors = 0;
    const DWORD queued = ClearCommError(handle, &errors, &status) ? status.cbInQue : 0;
    if (queued < 1 && !mayWait)
        return 0;
    return readCount(handle, bytes, queued < 1 ? 1 : queued < DWORD(capacity) ? queued : DWORD(capacity));
}

JbPortHandle failAndClose(HANDLE handle, const char *message)
{
    jbDebug(-1, 1, "%s", message);
    CloseHandle(handle);
    return 0;
}

} // namespace

JbPortHandle serialPortOpen(const char *portName, int baudRate, uint8_t *ok)
{
    *ok = 0;
    if (std::strncmp(portName, "COM", 3) != 0)
        return 0;

    char settings[64];
    std::snprintf(settings, sizeof settings, "baud=%d data=8 parity=N stop=1", baudRate);

    // "\\.\" plus a name of up to 27 characters; a longer name does not fit and is refused.
    char devicePath[32];
    const int pathLength = std::snprintf(devicePath, sizeof devicePath, "\\\\.\\%s", portName);
    if (pathLength < 0 || pathLength >= int(sizeof devicePath)) {
        jbDebug(-1, 1, "Serial port error: Unable to create serial port handle");
        return 0;
    }

    HANDLE handle = CreateFileA(devicePath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        jbDebug(-1, 1, "Serial port error: Unable to create serial port handle");
        return 0;
    }

    DCB dcb;
    std::memset(&dcb, 0, sizeof dcb);
    dcb.DCBlength = sizeof dcb;
    if (!BuildCommDCBA(settings, &dcb))
        return failAndClose(handle, "Serial port error: Unable to build DCB settings\n");
    if (!SetCommState(handle, &dcb))
        return failAndClose(handle, "Serial port error: Unable to set port settings\n");

    // A read returns when the bytes asked for arrived or the read time-out passed; a write of n bytes
    // may take 50 + 50 n ms.
    COMMTIMEOUTS timeouts;
    timeouts.ReadIntervalTimeout = 0;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = readTimeoutMs;
    timeouts.WriteTotalTimeoutMultiplier = 50;
    timeouts.WriteTotalTimeoutConstant = 50;
    if (!SetCommTimeouts(handle, &timeouts))
        return failAndClose(handle, "Serial port error: Failed to set port timeout settings\n");

    ReadAhead *ahead = readAheads.claim(reinterpret_cast<JbPortHandle>(handle));
    if (!ahead)
        return failAndClose(handle, "Serial port error: Unable to create serial port handle");
    ahead->timeoutMs = ahead->waitMs = timeouts.ReadTotalTimeoutConstant;
    PurgeComm(handle, kPurgeAll);
    *ok = 1;
    return reinterpret_cast<JbPortHandle>(handle);
}

// Served from the read-ahead; 0 after the read time-out.
int serialPortRead(JbPortHandle handle, unsigned char *buffer, int count)
{
    ReadAhead *ahead = readAheads.find(handle);
    if (!ahead)
        return 0;
    HANDLE port = toHandle(handle);
    const int wanted = count < kMaxReadCount ? count : kMaxReadCount;
    const bool mayWait = jbReadWaitMs(ahead->timeoutMs) != 0;
    if (ahead->empty() && mayWait && !setReadWait(port, *ahead))
        return 0;
    // A caller with room for more than the read-ahead holds waits for all it asked for, as before.
    if (ahead->empty() && mayWait && wanted > kReadAheadBytes)
        return readCount(port, buffer, DWORD(wanted));
    return readAhead(*ahead, buffer, wanted, [port, mayWait](uint8_t *bytes, int capacity) {
        return readArrived(port, bytes, capacity, mayWait);
    });
}

int serialPortWrite(JbPortHandle handle, const unsigned char *buffer, int count)
{
    DWORD bytesWritten = 0;
    if (!WriteFile(toHandle(handle), buffer, DWORD(count), &bytesWritten, nullptr))
        return -1;
    return int(bytesWritten);
}

int serialPortDiscardInput(JbPortHandle handle)
{
    ReadAhead *ahead = readAheads.find(handle);
    if (!ahead)
        return 0;
    ahead->clear();
    return PurgeComm(toHandle(handle), PURGE_RXCLEAR) ? 1 : 0;
}

int serialPortClose(JbPortHandle handle)
{
    readAheads.release(handle);
    return CloseHandle(toHandle(handle));
}
