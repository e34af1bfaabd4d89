// Fuzzes the firmware uploader's image check: the input is an image. An image the check accepts
// must have its sections inside it, and uploading it to a simulated drive must put exactly its
// primary section (padded to whole chunks) into the drive's flash.
#include <cstdlib>
#include <vector>

#include "devicedeployment.h"
#include "jb_consts.h"
#include "sim_bootloader.h"
#include "sim_line.h"

namespace {

constexpr int kDeviceType = 11000; // the "pexa" profile's
constexpr int kMaxSteps = 100000;  // far more than any image of libFuzzer's sizes needs

std::vector<uint16_t> paddedWords(const uint8_t *section, uint32_t length)
{
    std::vector<uint16_t> words;
    for (uint32_t i = 0; i + 1 < length; i += 2)
        words.push_back(static_cast<uint16_t>(section[i] | section[i + 1] << 8));
    while (words.size() % JB_FLASH_CHUNK_WORDS)
        words.push_back(JB_FLASH_PADDING_WORD);
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint32_t primaryOffset = 0;
    uint32_t primaryLength = 0;
    uint32_t secondaryOffset = 0;
    uint32_t secondaryLength = 0;
    const uint32_t length = static_cast<uint32_t>(size);
    const int checked = verifyFirmwareData(data, length, kDeviceType, &primaryOffset, &primaryLength, &secondaryOffset,
                                           &secondaryLength);
    if (checked != JB_DEPLOY_DONE) {
        if (checked != JB_DEPLOY_ERR_IMAGE && checked != JB_DEPLOY_ERR_IMAGE_MISMATCH)
            abort();
        return 0;
    }
    const uint64_t checksumAt = uint64_t{secondaryOffset} + secondaryLength;
    if (primaryOffset != 16 || secondaryOffset != uint64_t{primaryOffset} + primaryLength || checksumAt + 4 > size)
        abort();

    SimLine line(1, "pexa");
    int result = 0;
    int steps = 0;
    do {
        result = jbFirmwareUploadFromBuffer(line.handle, 1, data, length);
        if (++steps > kMaxSteps)
            abort();
    } while (result > 0 && result < JB_DEPLOY_DONE);
    if (result != JB_DEPLOY_DONE)
        abort();

    std::vector<uint16_t> flashed;
    line.bus.withNode(1, [&](SimNode &n) { flashed = n.engine<SimBootloader>()->image(); });
    if (flashed != paddedWords(data + primaryOffset, primaryLength))
        abort();
    return 0;
}
