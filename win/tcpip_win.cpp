// TCP driver of the Windows build: a Winsock client to a bus gateway. Same names and contract as
// the POSIX driver it replaces. Each open port holds its own use of Winsock, so start-ups and
// clean-ups stay balanced however many buses are opened and closed.
#include "ipaddress.h"
#include "portdrivers.h"
#include "readahead.h"

#include <winsock2.h>

#include <cstdio>

namespace {

constexpr uint16_t kDefaultPort = 4001;
constexpr long kTcpBaudRate = 460800;
constexpr long kConnectWaitSeconds = 5;

ReadAheadTable readAheads;

SOCKET toSocket(JbPortHandle handle)
{
    return static_cast<SOCKET>(handle);
}

void setBlocking(SOCKET s, bool blocking)
{
    u_long nonBlocking = blocking ? 0 : 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
}

// The connect has been started on a non-blocking socket; it must complete within the wait.
bool connectCompletes(SOCKET s, const sockaddr_in &address)
{
    if (connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return true;
    if (WSAGetLastError() != WSAEWOULDBLOCK)
        return false;

    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(s, &writable);
    timeval wait{kConnectWaitSeconds, 0};
    if (select(0, nullptr, &writable, nullptr, &wait) <= 0 || !FD_ISSET(s, &writable))
        return false;

    int pendingError = 0;
    int length = sizeof pendingError;
    if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&pendingError), &length) != 0)
        return false;
    return pendingError == 0;
}

} // namespace

JbPortHandle tcpipPortOpen(const char *portName, int baudRate, uint8_t *ok)
{
    *ok = 0;
    if (validateIpAddress(portName, nullptr, nullptr) != 0)
        return 0;

    uint16_t port = kDefaultPort;
    char addressText[128];
    if (parseIpAddress(portName, addressText, sizeof addressText, &port) != 0 || baudRate != kTcpBaudRate)
        return 0;

    WSADATA wsaData;
    const bool started = WSAStartup(MAKEWORD(2, 2), &wsaData) == 0;
    if (!started)
        std::puts("WSAStartup failed");

    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        if (started)
            WSACleanup();
        return 0;
    }

    const BOOL noDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&noDelay), sizeof noDelay);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr(addressText);
    address.sin_port = htons(port);

    setBlocking(s, false);
    if (!connectCompletes(s, address) || !readAheads.claim(JbPortHandle(s))) {
        tcpipPortClose(JbPortHandle(s));
        return 0;
    }
    setBlocking(s, true);
    *ok = 1;
    return JbPortHandle(s);
}

// Served from the read-ahead; an empty one waits for the socket at most the read timeout current at
// this call, or the time left to the deadline of the library's read when that is less, and then
// receives whatever has arrived.
int tcpipPortRead(JbPortHandle handle, unsigned char *buffer, int count)
{
    ReadAhead *ahead = readAheads.find(handle);
    if (!ahead)
        return -1;
    const SOCKET s = toSocket(handle);
    return readAhead(*ahead, buffer, count, [s](uint8_t *bytes, int capacity) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        const unsigned timeoutMs = jbReadWaitMs(readTimeoutMs);
        timeval wait{long(timeoutMs / 1000), long(timeoutMs % 1000) * 1000};
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0 || !FD_ISSET(s, &readable))
            return -1;
        return recv(s, reinterpret_cast<char *>(bytes), capacity, 0);
    });
}

int tcpipPortWrite(JbPortHandle handle, const unsigned char *buffer, int count)
{
    return send(toSocket(handle), reinterpret_cast<const char *>(buffer), count, 0);
}

// Takes as many bytes as the socket holds at the start; the socket has them, so no receive waits.
int tcpipPortDiscardInput(JbPortHandle handle)
{
    ReadAhead *ahead = readAheads.find(handle);
    const SOCKET s = toSocket(handle);
    u_long waiting = 0;
    if (!ahead || ioctlsocket(s, FIONREAD, &waiting) != 0)
        return 0;
    return discardWaiting(*ahead, long(waiting), [s](uint8_t *bytes, int capacity) {
        return recv(s, reinterpret_cast<char *>(bytes), capacity, 0);
    });
}

int tcpipPortClose(JbPortHandle handle)
{
    readAheads.release(handle);
    closesocket(toSocket(handle));
    WSACleanup();
    return 0;
}
