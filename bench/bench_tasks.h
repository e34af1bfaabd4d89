// The bus traffic of the benchmarks, made through the protocol library the way the connection
// worker makes it. Each returns whether every call succeeded.
#pragma once

#include <cstdint>
#include <vector>

#include "jarnbus.h"

// Value, minimum and maximum of each parameter in one packet, one packet per parameter, as the
// worker's read of all parameters does it.
bool benchReadParameters(JbBusHandle bus, uint8_t node, const std::vector<uint16_t> &addresses);

// A firmware image of `primaryBytes` bytes of primary section for drives of `deviceType`, with a
// valid header and checksum.
std::vector<uint8_t> benchFirmwareImage(uint32_t primaryBytes, uint16_t deviceType);
// Uploads the image through the library's firmware uploader, step by step, until it is done.
bool benchUploadFirmware(JbBusHandle bus, uint8_t node, const std::vector<uint8_t> &image);
