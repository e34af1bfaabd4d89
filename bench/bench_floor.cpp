#include "bench_floor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "bench_measure.h"

namespace {

int connectLoopback(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A reply that never comes ends the replay instead of hanging it.
    const timeval limit{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool exchange(int fd, const BenchExchange &e, uint8_t *reply)
{
    if (::write(fd, e.request.data(), e.request.size()) != ssize_t(e.request.size()))
        return false;
    return e.replyBytes == 0 || ::recv(fd, reply, e.replyBytes, MSG_WAITALL) == ssize_t(e.replyBytes);
}

// A reply longer than logged, or one to a request logged as unanswered, is not noticed by the read
// that takes it (each read takes only the bytes logged), but its surplus is still there at the end.
// The wait gives a reply that may still be on its way its time on the wire; it is not timed.
bool bytesLeftOver(int fd)
{
    constexpr int graceMs = 20;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, graceMs) > 0;
}

double replay(uint16_t port, const std::vector<BenchExchange> &exchanges)
{
    const int fd = connectLoopback(port);
    if (fd < 0)
        return -1;
    uint8_t reply[256];
    bool ok = true;
    const double start = benchWallClock();
    for (const BenchExchange &e : exchanges) {
        if (e.replyBytes > sizeof reply || !exchange(fd, e, reply)) {
            ok = false;
            break;
        }
    }
    const double seconds = benchWallClock() - start;
    ok = ok && !bytesLeftOver(fd);
    ::close(fd);
    return ok ? seconds : -1;
}

} // namespace

std::vector<BenchExchange> benchExchanges(const SimBus &bus)
{
    std::vector<BenchExchange> exchanges;
    for (const SimTransaction &t : bus.log())
        exchanges.push_back({t.request, t.answered ? t.reply.size() : 0});
    return exchanges;
}

double benchReplaySeconds(uint16_t port, const std::vector<BenchExchange> &exchanges)
{
    double seconds = -1;
    std::thread([&] { seconds = replay(port, exchanges); }).join();
    return seconds;
}
