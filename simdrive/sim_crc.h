// Checksums of the bus, computed bit by bit on the drive side (independent of the master's tables).
#pragma once

#include <cstddef>
#include <cstdint>

// CRC-16/ARC: polynomial 0x8005 reflected, initial value 0, no final XOR. Sent low byte first.
uint16_t simCrc16(const uint8_t *data, size_t length);
// CRC-8 of polynomial 0x07, not reflected, no final XOR, from the given initial value.
uint8_t simCrc8(const uint8_t *data, size_t length, uint8_t initial);

// Initial value of the CRC-8 of the fast update packets.
constexpr uint8_t kSimFastUpdateCrcInit = 0x52;
