// The firmware upload benchmark: an image and its upload through the library's uploader.
#pragma once

#include <cstdint>
#include <vector>

#include "jarnbus.h"

// A firmware image of `primaryBytes` bytes of primary section for drives of `deviceType`, with a
// valid header and checksum.
std::vector<uint8_t> benchFirmwareImage(uint32_t primaryBytes, uint16_t deviceType);
// Uploads the image through the library's firmware uploader, step by step, until it is done.
bool benchUploadFirmware(JbBusHandle bus, uint8_t node, const std::vector<uint8_t> &image);
