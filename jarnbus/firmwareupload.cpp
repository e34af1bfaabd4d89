// The firmware uploader: a polled state machine that brings a drive into its bootloader, checks the
// image against the drive and writes the image's primary section through the bootloader. One upload
// at a time for the whole program.
#include "devicedeployment.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "sleep_ms.h"

namespace {

constexpr int refusedDeviceType = 4000;
// Gives the started firmware time to come up, so that the caller finds the drive ready to answer
// when it gets 100.
constexpr int startWaitMs = 2000;

constexpr uint32_t headerSize = 16;
constexpr uint32_t checksumSize = 4;
constexpr uint16_t formatVersion = 300;
constexpr uint32_t noSecondarySection = 0xFFFFFFFF;

constexpr int wordsPerStep = 256;

enum UploadState { Start, WaitForBootloader, SearchBootloader, CheckImage, WritePrimary, Finish };
enum WriterState { Prepare, SendData, Check };

// What jbFirmwareUploadFromBuffer keeps between calls. probe reads deviceType anew, so the image
// is checked against the type reported in bootloader mode; dfuAddress is where that bootloader
// answered, which need not be the caller's node.
struct Upload
{
    int state = Start;
    int progress = 0;
    int deviceType = 0;
    uint8_t dfuAddress = 0;
    uint32_t primaryMCUDataOffset = 0;
    uint32_t primaryMCUDataLenth = 0;
    uint32_t secondaryMCUDataOffset = 0;
    uint32_t secondaryMCUDataLength = 0;
    // The image the upload in progress works on.
    const uint8_t *image = nullptr;
    uint32_t imageLength = 0;
};

// State of the write inside WritePrimary. uploadIndex counts words, not bytes, and includes the
// padding of the last chunk, so it can end above the section's word count.
struct PrimaryWriter
{
    int state = Prepare;
    uint32_t uploadIndex = 0;
    int fwVersion = 0;
    int deviceType = 0;
};

// The image read by jbFirmwareUpload, kept until the upload ends, as the uploader holds only a
// pointer to it. This struct owns fwData, and freeLoadedFile releases it.
struct LoadedFile
{
    uint8_t *fwData = nullptr;
    uint32_t fwDataLength = 0;
    bool fileLoaded = false;
    std::string path;
};

Upload upload;
PrimaryWriter writer;
LoadedFile file;
int globalErrorDetailCode = 0;

uint16_t readU16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t readU32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
           | static_cast<uint32_t>(p[3]) << 24;
}

// Both machines are reset together: a writer left in SendData would go on from its old word index
// in the new image, without the erase that Prepare does.
void startOver()
{
    upload = Upload{};
    writer = PrimaryWriter{};
}

void freeLoadedFile()
{
    std::free(file.fwData);
    file = LoadedFile{};
}

// Reads parameter 2 and the device type at `address`; true when the drive answered there in its
// bootloader.
bool probe(JbBusHandle bus, uint8_t address, bool &inBootloader)
{
    int normalMode = -1;
    const JbStatus status =
        jbRead2Parameters(bus, address, JBP_NORMAL_MODE, &normalMode, JBP_DEVICE_TYPE, &upload.deviceType);
    inBootloader = status == JB_OK && normalMode == 0;
    return status == JB_OK;
}

// Sends the next chunk as one queue: the data address, JB_FLASH_CHUNK_WORDS words, then the
// commit. A last chunk that is not full is filled up with JB_FLASH_PADDING_WORD, so the number of
// replies to collect is the same each time.
bool sendChunk(JbBusHandle bus, uint8_t address, const uint8_t *section, uint32_t words)
{
    jbAppendJBCommandToQueue(bus, JB_ITEM_SETADDR, JBP_FLASH_DATA);
    for (int i = 0; i < JB_FLASH_CHUNK_WORDS; ++i, ++writer.uploadIndex) {
        const uint16_t word =
            writer.uploadIndex < words ? readU16(section + 2 * writer.uploadIndex) : JB_FLASH_PADDING_WORD;
        jbAppendJBCommandToQueue(bus, JB_ITEM_VALUE24, word);
    }
    jbAppendJBCommandToQueue(bus, JB_ITEM_SETADDR, JBP_FLASH_FUNCTION);
    jbAppendJBCommandToQueue(bus, JB_ITEM_VALUE24, JB_FLASH_COMMIT_CHUNK);
    jbExecuteCommandQueue(bus, address);
    // Every item answers with its command status: the chunk went in when all of them are 0.
    for (int i = 0; i < JB_FLASH_CHUNK_WORDS + 3; ++i) {
        int32_t itemStatus = 0;
        jbGetQueuedJBCommandReturnValue(bus, &itemStatus);
        if (getCumulativeStatus(bus) != JB_OK || itemStatus != 0)
            return false;
    }
    return true;
}

} // namespace

extern "C" {

// Does not touch the writer: flashFirmwarePrimaryMCU is already back in Prepare whenever it
// returns 0, so the next upload begins with an erase.
int abortFWUpload(int code, int *state, int detail)
{
    globalErrorDetailCode = detail;
    *state = Start;
    return code;
}

int jbGetDeploymentToolErrroDetail(void)
{
    return globalErrorDetailCode;
}

// The header is little-endian: the letters BVFW, the format version at 4, the device type at 6,
// the primary size at 8 and the secondary size at 12. The sections follow from 16, then the
// checksum. The outputs are written only when every check has passed.
int verifyFirmwareData(const uint8_t *image, uint32_t length, int deviceType, uint32_t *primaryOffset,
                       uint32_t *primaryLength, uint32_t *secondaryOffset, uint32_t *secondaryLength)
{
    if (length < headerSize + checksumSize || std::memcmp(image, "BVFW", 4) != 0)
        return JB_DEPLOY_ERR_IMAGE;
    const uint32_t primary = readU32(image + 8);
    uint32_t secondary = readU32(image + 12);
    if (secondary == noSecondarySection)
        secondary = 0;
    // The integer division compares thousands only: an image for type 4200 fits a drive of type
    // 4800, but not one of type 5200.
    if (readU16(image + 4) != formatVersion || readU16(image + 6) / 1000 != deviceType / 1000)
        return JB_DEPLOY_ERR_IMAGE_MISMATCH;
    // In 64 bits, so that sizes in the header cannot wrap around to a small end.
    const uint64_t end = uint64_t{headerSize} + primary + secondary;
    // The length check at the top keeps this subtraction from wrapping. A primary size of 1000 and
    // no secondary section give end = 1016, so the image needs at least 1020 bytes, and the
    // checksum read at end stays inside the buffer.
    if (end > length - checksumSize)
        return JB_DEPLOY_ERR_IMAGE;
    // Sum of all bytes but the last four, header included, wrapping at 32 bits.
    uint32_t sum = 0;
    for (uint32_t i = 0; i < length - checksumSize; ++i)
        sum += image[i];
    if (readU32(image + end) != sum)
        return JB_DEPLOY_ERR_IMAGE_MISMATCH;
    *primaryOffset = headerSize;
    *primaryLength = primary;
    *secondaryOffset = headerSize + primary;
    *secondaryLength = secondary;
    return JB_DEPLOY_DONE;
}

// Goes through Prepare, SendData for as many calls as it takes, then Check. A result of 1 means
// only that the step went well; the caller recognises the end of the write by *progress reaching
// 95.
int flashFirmwarePrimaryMCU(JbBusHandle bus, uint8_t address, const uint8_t *section, uint32_t length, int *progress)
{
    const uint32_t words = length / 2;
    switch (writer.state) {
    case Prepare:
        resetCumulativeStatus(bus);
        jbRead2Parameters(bus, address, JBP_FIRMWARE_VERSION, &writer.fwVersion, JBP_DEVICE_TYPE, &writer.deviceType);
        if (getCumulativeStatus(bus) != JB_OK)
            return 0;
        jbSetParameter(bus, address, JBP_FLASH_FUNCTION, JB_FLASH_ERASE);
        sleep_ms(JB_FLASH_ERASE_WAIT_MS);
        // Has to come before the first chunk, since sendChunk reads one command status for each
        // queued item.
        jbSetParameter(bus, address, JBP_REPLY_PARAM_LEN, JB_REPLY_FORM_STATUS);
        if (getCumulativeStatus(bus) != JB_OK)
            return 0;
        writer.state = SendData;
        writer.uploadIndex = 0;
        *progress = 5;
        return 1;
    case SendData:
        while (true) {
            // Tested before sending, so an empty section goes straight to Check and the division
            // by words below never sees 0.
            if (writer.uploadIndex >= words) {
                writer.state = Check;
                return 1;
            }
            if (!sendChunk(bus, address, section, words)) {
                writer.state = Prepare;
                return 0;
            }
            // Maps the words sent to 5 .. 94: 256 of 1024 words give 256 * 90 / 1024 + 5 = 27. The
            // full count would give 95 and padding even more, but the caller takes 95 as the end
            // of the write and would skip Check, hence the cap. The product needs 64 bits for
            // large indexes.
            const uint64_t done = uint64_t{writer.uploadIndex} * 90 / words + 5;
            *progress = done > 94 ? 94 : static_cast<int>(done);
            if (writer.uploadIndex % wordsPerStep == 0)
                return 1;
        }
    case Check:
        if (writer.fwVersion > JB_BOOTLOADER_LAST_WITHOUT_VERIFY) {
            int faults = 0;
            jbSetParameter(bus, address, JBP_FLASH_FUNCTION, JB_FLASH_VERIFY);
            jbRead1Parameter(bus, address, JBP_FAULT_BITS, &faults);
            if (getCumulativeStatus(bus) != JB_OK || (faults & JB_FAULT_VERIFY_FAILED)) {
                *progress = 0;
                writer.state = Prepare;
                return 0;
            }
        }
        writer.state = Prepare;
        *progress = 95;
        return 1;
    default:
        return 1;
    }
}

// Each call runs one state. A drive already in its bootloader goes from Start to CheckImage; one
// in normal mode is told to enter it and passes through WaitForBootloader. SearchBootloader is the
// fallback when the node does not answer, or not in bootloader mode after the wait.
int jbFirmwareUploadFromBuffer(JbBusHandle bus, uint32_t address, const uint8_t *image, uint32_t length)
{
    // Another image than the one of the upload in progress starts a new upload.
    if (upload.state != Start && (image != upload.image || length != upload.imageLength))
        startOver();
    upload.image = image;
    upload.imageLength = length;
    const auto node = static_cast<uint8_t>(address);
    bool inBootloader = false;

    switch (upload.state) {
    case Start:
        if (!probe(bus, node, inBootloader)) {
            upload.state = SearchBootloader;
        } else if (!inBootloader) {
            if (upload.deviceType == refusedDeviceType)
                return abortFWUpload(JB_DEPLOY_ERR_DEVICE, &upload.state, JB_UPLOAD_DETAIL_REFUSED_TYPE);
            upload.state = WaitForBootloader;
            if (jbSetParameter(bus, node, JBP_DEVICE_COMMAND, JB_DEVCMD_ENTER_BOOTLOADER) != JB_OK)
                return abortFWUpload(JB_DEPLOY_ERR_DEVICE, &upload.state, JB_UPLOAD_DETAIL_ENTER_FAILED);
        } else {
            upload.state = CheckImage;
        }
        upload.progress = 1;
        upload.dfuAddress = node;
        return 1;
    case WaitForBootloader:
        sleep_ms(JB_RESTART_WAIT_MS);
        probe(bus, node, inBootloader);
        upload.state = inBootloader ? CheckImage : SearchBootloader;
        upload.progress = 2;
        return 2;
    case SearchBootloader:
        for (int a = JB_BOOTLOADER_FIRST_ADDRESS; a <= JB_BOOTLOADER_LAST_ADDRESS; ++a) {
            if (probe(bus, static_cast<uint8_t>(a), inBootloader) && inBootloader) {
                upload.dfuAddress = static_cast<uint8_t>(a);
                upload.state = CheckImage;
                upload.progress = 3;
                return 3;
            }
        }
        return abortFWUpload(JB_DEPLOY_ERR_NO_BOOTLOADER, &upload.state, JB_UPLOAD_DETAIL_NO_BOOTLOADER);
    case CheckImage: {
        const int checked = verifyFirmwareData(image, length, upload.deviceType, &upload.primaryMCUDataOffset,
                                               &upload.primaryMCUDataLenth, &upload.secondaryMCUDataOffset,
                                               &upload.secondaryMCUDataLength);
        if (checked != JB_DEPLOY_DONE)
            return abortFWUpload(checked, &upload.state, JB_UPLOAD_DETAIL_IMAGE);
        upload.state = WritePrimary;
        upload.progress = 4;
        return 4;
    }
    case WritePrimary:
        if (!flashFirmwarePrimaryMCU(bus, upload.dfuAddress, image + upload.primaryMCUDataOffset,
                                     upload.primaryMCUDataLenth, &upload.progress))
            return abortFWUpload(JB_DEPLOY_ERR_DEVICE, &upload.state, JB_UPLOAD_DETAIL_WRITE_FAILED);
        if (upload.progress < 95)
            return upload.progress;
        upload.state = Finish;
        return upload.progress;
    case Finish:
        jbSetParameter(bus, upload.dfuAddress, JBP_FLASH_FUNCTION, JB_FLASH_START_FIRMWARE);
        sleep_ms(startWaitMs);
        upload.progress = 100;
        upload.state = Start;
        return 100;
    default:
        return upload.progress;
    }
}

int jbFirmwareUpload(JbBusHandle bus, uint32_t address, const char *path)
{
    // A file is read when an upload starts, and again when another file is given: a freshly read
    // file always starts a new upload. A file that cannot be read changes nothing.
    if (!file.fileLoaded || file.path != path) {
        uint8_t *data = nullptr;
        uint32_t length = 0;
        // Read into locals first: the image in use is freed only once the new one is there, so a
        // failed read leaves a running upload its data.
        if (!loadBinaryFile(path, &data, &length))
            return JB_DEPLOY_ERR_FILE;
        freeLoadedFile();
        startOver();
        file.fwData = data;
        file.fwDataLength = length;
        file.fileLoaded = true;
        file.path = path;
    }
    const int result = jbFirmwareUploadFromBuffer(bus, address, file.fwData, file.fwDataLength);
    // The image is dropped when the upload ends, well or badly, so the next call reads the file
    // again even for the same path.
    if (result < 0 || result == JB_DEPLOY_DONE)
        freeLoadedFile();
    return result;
}

} // extern "C"
