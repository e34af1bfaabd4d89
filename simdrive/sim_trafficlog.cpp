/*
 * Turns one transaction into the text lines of the traffic log: the request line first, its bytes
 * spelled out by hex(), then a line for each register write in stored order.
 */
#include "sim_trafficlog.h"

namespace {

std::string hex(const std::vector<uint8_t> &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t b : bytes) {
        // High half first, so 0x0f becomes "0f" and each byte gives exactly two digits.
        text += digits[b >> 4];
        text += digits[b & 0xf];
    }
    return text;
}

} // namespace

std::string simTrafficLines(const SimTransaction &t, int64_t timeUs)
{
    std::string lines = "exchange " + std::to_string(timeUs) + ' ' + std::to_string(t.node) + ' ' + std::to_string(t.id)
                        + ' ' + std::to_string(t.request.size()) + ' ' + std::to_string(t.answered ? t.reply.size() : 0)
                        + ' ' + hex(t.request) + '\n';
    for (const SimWrite &w : t.writes)
        lines += "write " + std::to_string(w.node) + ' ' + std::to_string(w.address) + ' ' + std::to_string(w.value)
                 + ' ' + std::to_string(w.errors) + '\n';
    return lines;
}
