/*
 * Computes the two bus checksums bit by bit and keeps no state between calls; an empty input
 * returns the starting value, which is 0 for the 16-bit sum and `initial` for the 8-bit one.
 */
#include "sim_crc.h"

uint16_t simCrc16(const uint8_t *data, size_t length)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

uint8_t simCrc8(const uint8_t *data, size_t length, uint8_t initial)
{
    uint8_t crc = initial;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? static_cast<uint8_t>((crc << 1) ^ 0x07) : static_cast<uint8_t>(crc << 1);
    }
    return crc;
}
