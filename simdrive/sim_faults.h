// Fault injection: rules that spoil the drive's answer to chosen requests.
#pragma once

#include <cstdint>
#include <vector>

enum class SimFaultKind {
    Silence,     // the request is lost: not executed, no reply
    Late,        // the reply goes out `delayMs` later than it would
    BadCrc,      // the reply's checksum is wrong
    Drop,        // the connection is dropped instead of replying (TCP gateway, in-process link)
    Stray,       // `stray` bytes go out before the reply
    GarbledSize, // the reply's size byte is one too large (replies without a size byte are kept)
    Trickle,     // the request is lost; the `stray` bytes go out one at a time, `delayMs` apart
};

struct SimFault
{
    SimFaultKind kind = SimFaultKind::Silence;
    int node = -1;              // node address the rule applies to; -1 any node
    int paramAddress = -1;      // only requests that address this parameter (set, written by a value item
                                // through the address an earlier request set, or returned); -1 any
    int nth = 0;                // only the n-th matching request after the rule was added; 0 every one
    int after = 0;              // the first `after` matching requests pass unspoilt (a line that fails
                                // after so many replies)
    int times = 1;              // how many exchanges the rule spoils; -1 without end
    int delayMs = 0;            // Late, Trickle
    std::vector<uint8_t> stray; // Stray, Trickle
};
