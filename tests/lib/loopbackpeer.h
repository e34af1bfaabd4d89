// A TCP listener on 127.0.0.1 (a free port) that serves one connection on its own thread with the
// given handler, which gets the connected socket.
#ifndef TESTS_LIB_LOOPBACKPEER_H
#define TESTS_LIB_LOOPBACKPEER_H

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

class LoopbackPeer
{
public:
    explicit LoopbackPeer(std::function<void(int)> handler)
        : listener_(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(listener_, 1);
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, handler] {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 10000) != 1)
                return;
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0)
                return;
            accepted_ = true;
            handler(fd);
            close(fd);
        });
    }
    ~LoopbackPeer()
    {
        shutdown(listener_, SHUT_RDWR); // wakes the poll when nobody connected
        thread_.join();
        close(listener_);
    }
    LoopbackPeer(const LoopbackPeer &) = delete;
    LoopbackPeer &operator=(const LoopbackPeer &) = delete;

    QByteArray name() const { return "127.0.0.1:" + QByteArray::number(port_); }
    bool accepted() const { return accepted_; }

private:
    int listener_;
    uint16_t port_ = 0;
    std::atomic<bool> accepted_{false};
    std::thread thread_;
};

// A gateway that keeps sending random bytes, `burst` at a time every `intervalMs`, until the client
// goes away, `stop` is set, or `limit` has passed (so that a reader without bounds fails its test
// instead of hanging).
inline std::function<void(int)> chatteringGateway(int burst, int intervalMs, std::chrono::seconds limit,
                                                  const std::atomic<bool> *stop = nullptr)
{
    return [=](int fd) {
        const int noDelay = 1; // each burst goes out when sent, not gathered up for an acknowledgement
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        std::minstd_rand random(static_cast<unsigned>(burst));
        QByteArray bytes(burst, 0);
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!(stop && *stop) && std::chrono::steady_clock::now() < end) {
            for (char &b : bytes)
                b = char(random());
            if (send(fd, bytes.constData(), size_t(burst), MSG_NOSIGNAL) < 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
        }
    };
}

// A 127.0.0.1 port name on which nothing listens.
inline QByteArray refusingLoopbackName()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd);
    return "127.0.0.1:" + QByteArray::number(ntohs(address.sin_port));
}

#endif
