/*
 * Offers the bus on a loopback TCP port, one client at a time, from a thread of its own. start()
 * prepares the listening socket before it launches the thread, which alternates between accepting
 * a client and serving it until the stop pipe is notified. That one pipe ends both the wait for a
 * client and a running session.
 */
#include "sim_tcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool SimTcpGateway::start(uint16_t port, std::string *error)
{
    // The message is built before close(), which may overwrite errno.
    auto fail = [&](const char *what) {
        *error = std::string(what) + ": " + std::strerror(errno);
        if (listenFd_ >= 0)
            ::close(listenFd_);
        listenFd_ = -1;
        return false;
    };
    if (!stop_.ok())
        return fail("pipe");
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        return fail("socket");
    const int one = 1;
    // Allows binding the port again while connections of an earlier run linger in TIME_WAIT.
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::bind(listenFd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
        return fail("bind");
    if (::listen(listenFd_, 1) != 0)
        return fail("listen");
    // With port 0 the system picks a free one, so the real number has to be read back.
    socklen_t len = sizeof addr;
    if (getsockname(listenFd_, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        return fail("getsockname");
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread(&SimTcpGateway::run, this);
    return true;
}

void SimTcpGateway::stop()
{
    // The thread is joined before the socket is closed, so it never polls a closed descriptor.
    if (thread_.joinable()) {
        stop_.notify();
        thread_.join();
    }
    if (listenFd_ >= 0)
        ::close(listenFd_);
    listenFd_ = -1;
}

void SimTcpGateway::run()
{
    for (;;) {
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {stop_.fd(), POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (p[1].revents)
            return;
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const int one = 1;
        // Otherwise small replies could be held back to be merged, which would upset their
        // emulated timing.
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const SimStreamEnd end = simServeStream(bus_, client, stop_, true, true);
        ::close(client);
        // After a closed or dropped connection the loop accepts the next client.
        if (end == SimStreamEnd::Stopped)
            return;
    }
}
