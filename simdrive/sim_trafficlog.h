// The traffic log file of tunelo-simdrive: what the drive received and answered, as text lines that
// a test reading the file while the drive runs can follow.
#pragma once

#include <cstdint>
#include <string>

#include "sim_log.h"

// One line for the request, then one line per register write it made:
//   exchange <time us> <node> <id> <request bytes> <reply bytes> <request in hex>
//   write <node> <address> <value> <device error bits, 0 when accepted>
// The time is the steady clock's (CLOCK_MONOTONIC on Linux) when the request was complete; a
// request the drive left unanswered has 0 reply bytes. The request's bytes are in lower-case hex
// without separators, so that a reader can send the same request again.
std::string simTrafficLines(const SimTransaction &transaction, int64_t timeUs);
