/*
 * Builds a synthetic firmware image in memory and runs the library's stepwise uploader on it until
 * it finishes or fails.
 */
#include "bench_firmware.h"

#include "devicedeployment.h"

std::vector<uint8_t> benchFirmwareImage(uint32_t primaryBytes, uint16_t deviceType)
{
    constexpr uint16_t formatVersion = 300;
    std::vector<uint8_t> image = {'B', 'V', 'F', 'W'};
    const auto put = [&image](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            image.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put(formatVersion, 2);
    put(deviceType, 2);
    put(primaryBytes, 4);
    put(0, 4); // no secondary section
    // The shifted term keeps 256-byte blocks from repeating: byte 0 is 0, byte 256 is 1.
    for (uint32_t i = 0; i < primaryBytes; ++i)
        image.push_back(static_cast<uint8_t>(i * 31 + (i >> 8)));
    uint32_t sum = 0;
    for (const uint8_t byte : image)
        sum += byte;
    put(sum, 4);
    return image;
}

bool benchUploadFirmware(JbBusHandle bus, uint8_t node, const std::vector<uint8_t> &image)
{
    int result = 0;
    // Positive results below JB_DEPLOY_DONE mean more steps remain; zero or a negative value ends
    // the loop as a failure.
    do
        result = jbFirmwareUploadFromBuffer(bus, node, image.data(), static_cast<uint32_t>(image.size()));
    while (result > 0 && result < JB_DEPLOY_DONE);
    return result == JB_DEPLOY_DONE;
}
