/*
 * Converts between packed packet bytes and 32-bit values. The top two bits of the first byte give
 * the class and so the size; its other six bits are the highest of the number, and whole bytes
 * follow, high byte first.
 */
#include "sim_items.h"

#include <algorithm>

#include "jb_consts.h"

// Flipping the sign bit and then subtracting it extends the sign: with 6 bits, 0x3F becomes 0x1F,
// and 0x1F minus 0x20 is -1. `bits` must lie between 1 and 31.
int32_t simSignExtend(uint32_t value, int bits)
{
    const uint32_t sign = 1u << (bits - 1);
    value &= (sign << 1) - 1;
    return static_cast<int32_t>(value ^ sign) - static_cast<int32_t>(sign);
}

bool simParseItems(const uint8_t *payload, size_t length, std::vector<SimItem> &items)
{
    size_t pos = 0;
    while (pos < length) {
        const uint8_t first = payload[pos];
        size_t size = 0;
        int type = 0;
        switch (first >> 6) {
        case 0:
            type = JB_ITEM_VALUE32;
            size = 4;
            break;
        case 1:
            type = JB_ITEM_VALUE24;
            size = 3;
            break;
        case 2:
            type = JB_ITEM_SETADDR;
            size = 2;
            break;
        default:
            return false;
        }
        // `size` counts the first byte as well, so a class 0 item with only 3 bytes left is cut
        // off.
        if (pos + size > length)
            return false;
        uint32_t raw = first & 0x3Fu;
        for (size_t i = 1; i < size; ++i)
            raw = (raw << 8) | payload[pos + i];
        int32_t value = 0;
        if (type == JB_ITEM_SETADDR)
            value = static_cast<int32_t>(raw);
        else
            value = simSignExtend(raw, type == JB_ITEM_VALUE32 ? 30 : 22);
        items.push_back({type, value});
        pos += size;
    }
    return true;
}

size_t simReturnValueSize(int32_t value)
{
    if (value >= -32 && value <= 31)
        return 1;
    if (value >= -8192 && value <= 8191)
        return 2;
    if (value >= -2097152 && value <= 2097151)
        return 3;
    return 4;
}

void simAppendReturnValue(std::vector<uint8_t> &out, int32_t value, size_t minSize)
{
    // Unsigned, so that the shifts work on the plain bit pattern: -1 goes out as 0xFF, or as 0xBF
    // 0xFF when `minSize` is 2.
    const uint32_t v = static_cast<uint32_t>(value);
    switch (std::max(simReturnValueSize(value), minSize)) {
    case 1:
        out.push_back(static_cast<uint8_t>(0xC0 | (v & 0x3F)));
        break;
    case 2:
        out.push_back(static_cast<uint8_t>(0x80 | ((v >> 8) & 0x3F)));
        out.push_back(static_cast<uint8_t>(v));
        break;
    case 3:
        out.push_back(static_cast<uint8_t>(0x40 | ((v >> 16) & 0x3F)));
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
        break;
    default:
        out.push_back(static_cast<uint8_t>((v >> 24) & 0x3F));
        out.push_back(static_cast<uint8_t>(v >> 16));
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
        break;
    }
}
