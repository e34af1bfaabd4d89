// Sub-command items of a command packet and the return values of its reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SimItem
{
    int type;      // JB_ITEM_VALUE32, JB_ITEM_VALUE24 or JB_ITEM_SETADDR
    int32_t value; // values sign-extended from 30 or 22 bits; an address as its 14 bits
    bool operator==(const SimItem &) const = default;
};

int32_t simSignExtend(uint32_t value, int bits);

// Splits a command payload into items. Returns false when an item has the unused class (top bits
// 11) or is cut off by the end of the payload; the items before it are in `items`.
bool simParseItems(const uint8_t *payload, size_t length, std::vector<SimItem> &items);

// Return values travel in the smallest class that holds them: 1 byte (6 bits), 2 (14), 3 (22)
// or 4 bytes (30 bits). Values beyond 30 bits keep their low 30 bits.
size_t simReturnValueSize(int32_t value);
// Appends the value in its class, or in the class of `minSize` bytes when that is larger.
void simAppendReturnValue(std::vector<uint8_t> &out, int32_t value, size_t minSize = 1);
