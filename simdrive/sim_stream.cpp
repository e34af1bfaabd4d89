/*
 * Carries bytes between a descriptor and the bus on the calling thread. The serving loop sleeps
 * until data or a stop notice arrives, hands the data to the bus, then holds each output until its
 * bus time before sending it. No new input is read while outputs are pending. The notice is never
 * read out of the pipe, so once given it is seen by each later wait too.
 */
#include "sim_stream.h"

#include <cerrno>
#include <ctime>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Waits at most `timeoutUs` for the stop notice. Microseconds, not milliseconds: the wire-time
// emulation must not round every reply's wait up to the next millisecond.
bool stopRequested(const SimWakePipe &stop, int64_t timeoutUs)
{
    pollfd p{stop.fd(), POLLIN, 0};
    // 1500000 us becomes 1 s and 500000000 ns.
    const timespec timeout{time_t(timeoutUs / 1000000), long(timeoutUs % 1000000) * 1000};
    // A timeout and an interrupted wait both count as not stopped; waitUntil() then checks the
    // clock again.
    return ppoll(&p, 1, &timeout, nullptr) > 0;
}

// Waits until bus time `atUs`; false when stopped meanwhile.
bool waitUntil(SimBus &bus, int64_t atUs, const SimWakePipe &stop)
{
    for (;;) {
        const int64_t left = atUs - bus.now();
        if (left <= 0)
            return true;
        if (stopRequested(stop, left))
            return false;
    }
}

bool sendAll(int fd, const std::vector<uint8_t> &bytes, bool isSocket)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // A pseudo-terminal needs write(), since send() works on sockets only. Without
        // MSG_NOSIGNAL a closed peer would raise SIGPIPE, which by default ends the process.
        const ssize_t n = isSocket ? ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL)
                                   : ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // Either call may take only part of the bytes, so the loop goes on from there.
        sent += size_t(n);
    }
    return true;
}

} // namespace

SimWakePipe::SimWakePipe()
{
    // The -1 makes ok() false, which the links check before they start.
    if (pipe(fds_) != 0)
        fds_[0] = fds_[1] = -1;
}

SimWakePipe::~SimWakePipe()
{
    for (int fd : fds_)
        if (fd >= 0)
            ::close(fd);
}

void SimWakePipe::notify()
{
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(fds_[1], &c, 1);
}

SimStreamEnd simServeStream(SimBus &bus, int fd, const SimWakePipe &stop, bool isSocket, bool canDrop)
{
    // Replies leave at their emulated wire times, not up to the default 50 us timer slack later.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    uint8_t buffer[256];
    for (;;) {
        pollfd p[2] = {{fd, POLLIN, 0}, {stop.fd(), POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return SimStreamEnd::PeerClosed;
        }
        // Checked before the data, so steady traffic cannot put off a stop.
        if (p[1].revents)
            return SimStreamEnd::Stopped;
        if (!p[0].revents)
            continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // 0 means end of stream; other read errors end the session the same way.
        if (n <= 0)
            return SimStreamEnd::PeerClosed;
        for (const SimOutput &out : bus.receive(buffer, size_t(n))) {
            if (!waitUntil(bus, out.atUs, stop))
                return SimStreamEnd::Stopped;
            if (out.drop) {
                // Returning here also discards the outputs still queued behind the drop.
                if (canDrop)
                    return SimStreamEnd::Dropped;
                continue;
            }
            if (!sendAll(fd, out.bytes, isSocket))
                return SimStreamEnd::PeerClosed;
        }
    }
}
