// Read-ahead for the stream port drivers (serial and TCP, on every platform). One system call takes
// whatever has arrived into a small buffer of the port, and the library's one-byte reads are served
// from it; only an empty buffer waits for the line, at most the read timeout as before. A byte is
// handed out once: the library's drain reads the buffer empty before it reads the line again, and
// the driver's discard before a request empties it together with the port's own buffer.
// A port's buffer is claimed at open and given back at close, so bytes left over from a closed port
// never reach a port opened later under the same descriptor.
#ifndef JARNBUS_READAHEAD_H
#define JARNBUS_READAHEAD_H

#include "busdevice.h"

#include <cstring>

constexpr int kReadAheadBytes = 256; // two of the longest replies

struct ReadAhead
{
    JbPortHandle port = 0;
    bool inUse = false;
    int next = 0; // first byte not handed out yet
    int end = 0;  // end of the bytes read
    uint8_t bytes[kReadAheadBytes];
    // For a serial port, whose read timeout is fixed when it opens: that timeout, and the one the port
    // waits with now (the library's wait near a deadline may cut it for a read).
    uint32_t timeoutMs = 0;
    uint32_t waitMs = 0;

    bool empty() const { return next == end; }
    void clear() { next = end = 0; }
};

// The buffers of one driver's open ports, as many as the bus device layer has slots.
class ReadAheadTable
{
public:
    // A fresh, empty buffer for a port just opened; null when every buffer is taken.
    ReadAhead *claim(JbPortHandle port);
    // The buffer of an open port; null for a handle this driver did not open.
    ReadAhead *find(JbPortHandle port);
    void release(JbPortHandle port);

private:
    ReadAhead records_[JB_BUS_DEVICE_SLOTS];
};

// Hands out up to count buffered bytes. When none are buffered, fill(bytes, capacity) makes the one
// system call that waits for input and reads what has arrived; a result of no bytes (0 or a negative
// error) is returned as it is. A read for more than the buffer holds, with nothing buffered, is
// filled straight into the caller's buffer.
template<class Fill>
int readAhead(ReadAhead &r, uint8_t *buffer, int count, Fill fill)
{
    if (count <= 0)
        return 0;
    if (r.empty() && count > kReadAheadBytes)
        return fill(buffer, count);
    if (r.empty()) {
        const int got = fill(r.bytes, kReadAheadBytes);
        if (got <= 0)
            return got;
        r.next = 0;
        r.end = got;
    }
    const int n = count < r.end - r.next ? count : r.end - r.next;
    std::memcpy(buffer, r.bytes + r.next, size_t(n));
    r.next += n;
    return n;
}

// Drops the buffered bytes and then `waiting` more, as many as the port said it holds:
// take(bytes, capacity) reads at most capacity of them into the buffer, where they are forgotten.
// Bytes that arrive meanwhile are neither waited for nor read without end. False when a take reads
// nothing.
template<class Take>
bool discardWaiting(ReadAhead &r, long waiting, Take take)
{
    r.clear();
    while (waiting > 0) {
        const int got = take(r.bytes, waiting < kReadAheadBytes ? int(waiting) : kReadAheadBytes);
        if (got <= 0)
            return false;
        waiting -= got;
    }
    return true;
}

#endif
