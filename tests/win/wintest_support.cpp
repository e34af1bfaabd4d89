/*
 * Gives the tests their surroundings: captured debug output, loopback sockets, a clock and one
 * complete read from a simulated drive. The listener and closedLoopbackPort share bindLoopback;
 * the first goes on to listen, the second releases the port again. Both need Winsock already
 * started, normally by a WinsockUse in the caller. The winsockStarted check tells something about
 * the driver only when the caller holds no such use.
 */
#include "wintest_support.h"

#include "jarnbus.h"
#include "wincheck.h"

#include <windows.h>

DebugCapture::DebugCapture(uint32_t threshold)
    : file(std::tmpfile())
{
    jbSetDebugOutput(threshold, file);
}

DebugCapture::~DebugCapture()
{
    // The library lets go of the stream before the file closes, so no later debug line goes to a
    // closed FILE.
    jbSetDebugOutput(0, nullptr);
    if (file)
        std::fclose(file);
}

std::string DebugCapture::text()
{
    std::string result;
    if (!file)
        return result;
    std::fflush(file);
    std::rewind(file);
    char chunk[512];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        result.append(chunk, n);
    // Back at the end, new debug lines are appended, and a later call returns old and new text
    // together.
    std::fseek(file, 0, SEEK_END);
    return result;
}

namespace {

SOCKET bindLoopback(uint16_t port, uint16_t *boundPort)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return s;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    int length = sizeof address;
    // With port 0 the system picks the port at bind, and getsockname writes it back into address.
    if (bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    *boundPort = ntohs(address.sin_port);
    return s;
}

} // namespace

LoopbackListener::LoopbackListener(uint16_t port)
{
    listener = bindLoopback(port, &boundPort);
    if (listener != INVALID_SOCKET && listen(listener, 4) != 0) {
        closesocket(listener);
        listener = INVALID_SOCKET;
    }
}

LoopbackListener::~LoopbackListener()
{
    if (listener != INVALID_SOCKET)
        closesocket(listener);
}

SOCKET LoopbackListener::accept(int waitMs)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(listener, &readable);
    // 2000 ms becomes 2 s and 0 µs; 100 ms becomes 0 s and 100000 µs.
    timeval wait{waitMs / 1000, (waitMs % 1000) * 1000};
    if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
        return INVALID_SOCKET;
    return ::accept(listener, nullptr, nullptr);
}

uint16_t closedLoopbackPort()
{
    uint16_t port = 0;
    SOCKET s = bindLoopback(0, &port);
    if (s != INVALID_SOCKET)
        closesocket(s);
    return port;
}

bool winsockStarted()
{
    const SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Only WSANOTINITIALISED means that no use is held; a socket refused for another reason still
    // counts as started.
    if (probe == INVALID_SOCKET)
        return WSAGetLastError() != WSANOTINITIALISED;
    closesocket(probe);
    return true;
}

uint64_t nowMs()
{
    return GetTickCount64();
}

WinsockUse::WinsockUse()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
}

WinsockUse::~WinsockUse()
{
    WSACleanup();
}

void readDriveHardwareType(const char *portName)
{
    constexpr uint8_t node = 1;
    constexpr int16_t hardwareType = 6020;
    constexpr int pexaProHardwareType = 11001;
    WCOMPARE(jbSetTimeout(1000), JB_OK);
    const JbBusHandle bus = jbOpenBus(portName);
    if (WCHECK(bus >= 0)) {
        int value = 0;
        WCOMPARE(jbRead1Parameter(bus, node, hardwareType, &value), JB_OK);
        WCOMPARE(value, pexaProHardwareType);
        WCOMPARE(jbCloseBus(bus), JB_OK);
        // A WinsockUse held by the caller would keep Winsock started and fail this check.
        WCHECK(!winsockStarted());
    } else {
        std::printf("  could not open %s\n", portName);
    }
    jbSetTimeout(500);
}
