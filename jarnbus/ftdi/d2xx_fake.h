// Test double of the USB bus adapter access (d2xx.h). A test declares the adapters present; each
// adapter hands what the host writes to its peer and delivers the peer's answer to FT_Read, which
// waits for an answer still on its way at most the read timeout set last (FT_SetTimeouts).
// Calls that configure or open are logged as text ("SetBaudRate 460800"), so a test can compare
// the whole sequence at once, and any call can be made to fail by its name.
#ifndef JARNBUS_FTDI_D2XX_FAKE_H
#define JARNBUS_FTDI_D2XX_FAKE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace d2xxfake {

using Peer = std::function<std::vector<uint8_t>(const uint8_t *data, size_t size)>;

struct Adapter
{
    std::string description;
    Peer peer;           // may be empty: written bytes are then dropped
    int byteEveryMs = 0; // the answer comes a byte at a time, this far apart (a line that trickles)
};

// Replaces the adapters present and clears the log, the failures and any handle left open.
void setAdapters(std::vector<Adapter> adapters);

// Every later call of that name ("Open", "SetLatencyTimer", "ListDevices", "Read", ...) fails.
void failCall(const std::string &name);

// Logged calls in order: "Open 0", "OpenEx <description>", "ResetDevice", "SetBaudRate <baud>",
// "SetLatencyTimer <ms>", "SetFlowControl <flow>", "SetDataCharacteristics <bits> <stop> <parity>",
// "SetTimeouts <read> <write>", "Purge <mask>", "Close". Reads, writes and listings are not logged.
const std::vector<std::string> &log();

int openHandles();

} // namespace d2xxfake

#endif
