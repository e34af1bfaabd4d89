// Serial port driver for POSIX terminals (/dev/tty*, /dev/cu.*). The handle is the file descriptor.
#include "portdrivers.h"
#include "readahead.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kMaxReadCount = 4096;

// Keyed by the port's descriptor: open claims an entry, read and discard look it up, close
// releases it. A handle without an entry reads as 0 bytes.
ReadAheadTable readAheads;

struct Rate
{
    int baud;
    speed_t speed;
};

constexpr Rate kRates[] = {
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},     {115200, B115200},
    {230400, B230400},   {460800, B460800},   {500000, B500000},   {576000, B576000},   {921600, B921600},
    {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000},
    {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// Only an exact match counts: 14400 gives null, which serialPortOpen turns into a failed open.
const Rate *findRate(int baud)
{
    for (const Rate &rate : kRates) {
        if (rate.baud == baud)
            return &rate;
    }
    return nullptr;
}

bool isSerialName(const char *name)
{
    return std::strncmp(name, "/dev/tty", 8) == 0 || std::strncmp(name, "/dev/cu.", 8) == 0;
}

// Reads wait for the first byte at most this long, in tenths of a second, never below one tenth.
cc_t readTimeoutTenths()
{
    // The division rounds down: 250 ms gives 2 tenths, and 99 ms gives 0, which is raised to 1.
    // With VMIN 0, a VTIME of 0 would make reads return without waiting at all.
    const int tenths = readTimeoutMs / 100;
    return static_cast<cc_t>(tenths < 1 ? 1 : tenths);
}

void setLowLatency(int fd)
{
    serial_struct serial{};
    // The current settings are fetched first so that the write back changes nothing but the
    // latency flag. Failure in either step is only logged, and the port stays usable.
    if (ioctl(fd, TIOCGSERIAL, &serial) < 0) {
        jbDebug(-1, 1,
                "Serial port warning: unable to read TIOCGSERIAL for low latency mode, maybe try running with root "
                "permissions.");
        return;
    }
    serial.flags |= ASYNC_LOW_LATENCY;
    if (ioctl(fd, TIOCSSERIAL, &serial) < 0)
        jbDebug(-1, 1, "Serial port warning: unable to set low latency mode, maybe try running with root permissions.");
}

// Returns -1 so that serialPortOpen can return its result directly. It touches no read-ahead
// entry, so it fits only the steps before a claim has succeeded.
int failOpen(int fd, const char *message)
{
    close(fd);
    jbDebug(-1, 1, "%s", message);
    return -1;
}

} // namespace

JbPortHandle serialPortOpen(const char *name, int baudRate, uint8_t *ok)
{
    *ok = 0;
    if (!isSerialName(name))
        return -1;
    // O_NONBLOCK keeps open from waiting for a carrier signal; O_NOCTTY keeps the port from
    // becoming the process's controlling terminal.
    const int fd = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        jbDebug(-1, 1, "Serial port error: port open failed");
        return -1;
    }
    if (ioctl(fd, TIOCEXCL) < 0)
        return failOpen(fd, "Serial port error: error setting TIOCEXCL");
    // Blocking mode has to be back before the first read, or VTIME would have no effect and an
    // empty port would fail with EAGAIN.
    if (fcntl(fd, F_SETFL, 0) < 0)
        return failOpen(fd, "Serial port error: error clearing O_NONBLOCK");

    const Rate *rate = findRate(baudRate);
    termios options{};
    cfmakeraw(&options);
    options.c_iflag = IGNPAR;
    options.c_oflag = 0;
    options.c_cflag = CS8 | CREAD | CLOCAL;
    options.c_lflag = 0;
    options.c_cc[VMIN] = 0;
    options.c_cc[VTIME] = readTimeoutTenths();
    // An unknown rate is set up as 9600 and refused only after tcsetattr, so a failure to set the
    // parameters is reported first.
    cfsetispeed(&options, rate ? rate->speed : B9600);
    cfsetospeed(&options, rate ? rate->speed : B9600);
    if (tcsetattr(fd, TCSANOW, &options) < 0)
        return failOpen(fd, "Serial port error: failed to set port parameters");
    if (!rate)
        return failOpen(fd, "Serial port error: unsupported baudrate\n");

    ReadAhead *ahead = readAheads.claim(fd);
    if (!ahead)
        return failOpen(fd, "Serial port error: port open failed");
    // Taken back from VTIME, not from readTimeoutMs, so it equals the terminal's real wait: 250 ms
    // became 2 tenths, hence 200 here. serialPortRead compares against it.
    ahead->timeoutMs = options.c_cc[VTIME] * 100u;
    setLowLatency(fd);
    // Bytes that arrive during this pause are thrown away by the flush after it, so the first read
    // starts with fresh input.
    usleep(100 * 1000);
    tcflush(fd, TCIOFLUSH);
    *ok = 1;
    return fd;
}

// Served from the read-ahead; an empty one reads whatever has arrived, waiting for the first byte
// at most the read timeout set at open (VMIN 0, VTIME), or the time left to the deadline of the
// library's read when that is less: the terminal's own wait cannot be cut, so that one is a poll.
int serialPortRead(JbPortHandle handle, uint8_t *buffer, int count)
{
    ReadAhead *ahead = readAheads.find(handle);
    if (!ahead)
        return 0;
    const int fd = static_cast<int>(handle);
    const uint32_t waitMs = jbReadWaitMs(ahead->timeoutMs);
    // With a 200 ms timeout and 50 ms left, cut is true and poll waits the 50 ms. Otherwise ready
    // stays 1 and read does the waiting through VTIME.
    const bool cut = waitMs < ahead->timeoutMs;
    return readAhead(*ahead, buffer, count < kMaxReadCount ? count : kMaxReadCount,
                     [fd, waitMs, cut](uint8_t *bytes, int capacity) {
                         pollfd p{fd, POLLIN, 0};
                         int ready = 1;
                         while (cut && (ready = poll(&p, 1, int(waitMs))) < 0 && errno == EINTR) {}
                         if (ready <= 0)
                             return 0;
                         return static_cast<int>(read(fd, bytes, static_cast<size_t>(capacity)));
                     });
}

int serialPortWrite(JbPortHandle handle, const uint8_t *buffer, int count)
{
    // Cast to size_t, a negative count would become a huge length.
    if (count < 0)
        return -1;
    return static_cast<int>(write(static_cast<int>(handle), buffer, static_cast<size_t>(count)));
}

int serialPortDiscardInput(JbPortHandle handle)
{
    ReadAhead *ahead = readAheads.find(handle);
    if (!ahead)
        return 0;
    // Input waits in two places, the read-ahead and the terminal's queue, and both must be emptied
    // or old bytes would turn up in the next read. Returns 1 on success, 0 on failure.
    ahead->clear();
    return tcflush(static_cast<int>(handle), TCIFLUSH) == 0;
}

int serialPortClose(JbPortHandle handle)
{
    // Released before close, because once closed the same descriptor number can be given to
    // another open, which would claim it anew.
    readAheads.release(handle);
    return close(static_cast<int>(handle));
}
