// TCP client driver for bus gateways ("a.b.c.d" or "a.b.c.d:port", port 4001 by default), taken only
// at the gateway baud rate. The handle is the socket. This driver writes no messages.
#include "ipaddress.h"
#include "portdrivers.h"
#include "readahead.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kGatewayBaudRate = 460800;
constexpr uint16_t kDefaultPort = 4001;
constexpr int kConnectTimeoutMs = 5000;

ReadAheadTable readAheads;

bool setBlocking(int fd, bool blocking)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    return fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

// poll in place of select: a descriptor number above FD_SETSIZE must not overrun an fd_set.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int n;
    do {
        n = poll(&p, 1, timeoutMs);
    } while (n < 0 && errno == EINTR);
    return n > 0 && (p.revents & events);
}

bool connectWithin(int fd, const sockaddr_in &to, int timeoutMs)
{
    if (!setBlocking(fd, false))
        return false;
    if (connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
        if (errno != EINPROGRESS || !waitFor(fd, POLLOUT, timeoutMs))
            return false;
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return false;
    }
    return setBlocking(fd, true);
}

} // namespace

JbPortHandle tcpipPortOpen(const char *name, int baudRate, uint8_t *ok)
{
    *ok = 0;
    if (validateIpAddress(name, nullptr, nullptr) != 0)
        return -1;
    uint16_t port = kDefaultPort;
    char address[128];
    if (parseIpAddress(name, address, sizeof address, &port) != 0 || baudRate != kGatewayBaudRate)
        return -1;

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const int noDelay = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = inet_addr(address);
    to.sin_port = htons(port);
    if (!connectWithin(fd, to, kConnectTimeoutMs) || !readAheads.claim(fd)) {
        close(fd);
        return -1;
    }
    *ok = 1;
    return fd;
}

// Served from the read-ahead; an empty one waits for the socket at most the read timeout current at
// this call, or the time left to the deadline of the library's read when that is less, and then
// reads whatever has arrived.
int tcpipPortRead(JbPortHandle handle, uint8_t *buffer, int count)
{
    ReadAhead *ahead = readAheads.find(handle);
    if (count < 0 || !ahead)
        return -1;
    const int fd = static_cast<int>(handle);
    return readAhead(*ahead, buffer, count, [fd](uint8_t *bytes, int capacity) {
        if (!waitFor(fd, POLLIN, int(jbReadWaitMs(readTimeoutMs))))
            return -1;
        return static_cast<int>(read(fd, bytes, static_cast<size_t>(capacity)));
    });
}

// MSG_NOSIGNAL: a gateway that has gone away gives an error here instead of killing the program.
int tcpipPortWrite(JbPortHandle handle, const uint8_t *buffer, int count)
{
    if (count < 0)
        return -1;
    return static_cast<int>(send(static_cast<int>(handle), buffer, static_cast<size_t>(count), MSG_NOSIGNAL));
}

// Takes as many bytes as the socket holds at the start, none of them waited for.
int tcpipPortDiscardInput(JbPortHandle handle)
{
    ReadAhead *ahead = readAheads.find(handle);
    const int fd = static_cast<int>(handle);
    int waiting = 0;
    if (!ahead || ioctl(fd, FIONREAD, &waiting) != 0)
        return 0;
    return discardWaiting(*ahead, waiting, [fd](uint8_t *bytes, int capacity) {
        return static_cast<int>(recv(fd, bytes, static_cast<size_t>(capacity), MSG_DONTWAIT));
    });
}

int tcpipPortClose(JbPortHandle handle)
{
    readAheads.release(handle);
    return close(static_cast<int>(handle));
}
