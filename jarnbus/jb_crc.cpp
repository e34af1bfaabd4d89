#include "jarnbus.h"

#include <array>

namespace {

// The Modbus table pair: one step of the reflected CRC-16 (polynomial 0x8005) split into the byte
// that is XORed into the register's high byte (hi) and the byte that becomes its low byte (lo).
struct Crc16Tables
{
    std::array<uint8_t, 256> hi{};
    std::array<uint8_t, 256> lo{};
};

constexpr Crc16Tables makeCrc16Tables()
{
    Crc16Tables t;
    for (int i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
        t.hi[i] = static_cast<uint8_t>(crc & 0xFF);
        t.lo[i] = static_cast<uint8_t>(crc >> 8);
    }
    return t;
}

constexpr std::array<uint8_t, 256> makeCrc8Table()
{
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        uint8_t crc = static_cast<uint8_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? static_cast<uint8_t>((crc << 1) ^ 0x07) : static_cast<uint8_t>(crc << 1);
        t[i] = crc;
    }
    return t;
}

constexpr Crc16Tables table_crc16 = makeCrc16Tables();
constexpr std::array<uint8_t, 256> table_crc8 = makeCrc8Table();

} // namespace

extern "C" {

uint16_t calcCRC16(uint8_t byte, uint16_t crc)
{
    const uint8_t i = static_cast<uint8_t>((crc >> 8) ^ byte);
    const uint8_t hi = static_cast<uint8_t>((crc & 0xFF) ^ table_crc16.hi[i]);
    return static_cast<uint16_t>(hi << 8 | table_crc16.lo[i]);
}

uint16_t calcCRC16Buf(const uint8_t *buffer, uint16_t length)
{
    uint16_t crc = 0xFFFF;
    for (uint16_t i = 0; i < length; ++i)
        crc = calcCRC16(buffer[i], crc);
    return crc;
}

uint8_t calcCRC8Buf(const uint8_t *buffer, int length, uint8_t initial)
{
    uint8_t crc = initial;
    for (int i = 0; i < length; ++i)
        crc = table_crc8[crc ^ buffer[i]];
    return crc;
}

} // extern "C"
