/*
 * Simulates flashing a drive: image words gather in a buffer until a function code says what
 * becomes of them. A commit appends the buffer to the image, core programming takes it as the
 * whole core image, and an erase empties buffer and image. Refusals come back as a device error,
 * while failed verification or core programming shows only in the node's fault bits.
 */
#include "sim_bootloader.h"

#include "jb_consts.h"
#include "sim_devicecommands.h"
#include "sim_node.h"

SimBootloader::SimBootloader(SimNode &node)
{
    node.registers().define(JBP_FLASH_FUNCTION, {0, 0, 0xFFFF, false});
    node.registers().define(JBP_FLASH_DATA, {0, 0, 0xFFFF, false});
}

uint32_t SimBootloader::written(SimNode &node, uint16_t address, int32_t value)
{
    if (address != JBP_FLASH_FUNCTION && address != JBP_FLASH_DATA)
        return 0;
    if (!node.bootloaderMode())
        return JB_DEVERR_INVALID_PARAM_VALUE;
    if (address == JBP_FLASH_DATA) {
        received_.push_back(static_cast<uint16_t>(value));
        return 0;
    }
    switch (value) {
    case JB_FLASH_ERASE:
    case JB_FLASH_ERASE_WITH_FACTORY_RESET:
        image_.clear();
        received_.clear();
        commits_ = 0;
        factoryReset_ = value == JB_FLASH_ERASE_WITH_FACTORY_RESET;
        return 0;
    case JB_FLASH_COMMIT_CHUNK: {
        // A refused commit counts too: with rejectChunk 2, the third commit after an erase fails
        // and the fourth passes. While rejectChunks is set, the count stands still.
        const bool refused = rejectChunks || commits_++ == rejectChunk;
        if (!refused)
            image_.insert(image_.end(), received_.begin(), received_.end());
        // Dropped even on refusal, so the master must send the chunk's words again before another
        // commit.
        received_.clear();
        return refused ? JB_DEVERR_INVALID_PARAM_VALUE : 0;
    }
    case JB_FLASH_VERIFY: {
        const int32_t faults = node.registers().value(JBP_FAULT_BITS);
        node.registers().setValue(JBP_FAULT_BITS,
                                  failVerify ? faults | JB_FAULT_VERIFY_FAILED : faults & ~JB_FAULT_VERIFY_FAILED);
        return 0;
    }
    case JB_FLASH_START_FIRMWARE:
        node.restart(false, JB_ONE_TIME_ADDRESS);
        return 0;
    case JB_FLASH_PROGRAM_CORE: {
        coreImage_ = received_;
        received_.clear();
        const int32_t faults = node.registers().value(JBP_FAULT_BITS);
        node.registers().setValue(JBP_FAULT_BITS,
                                  failCoreProgram ? faults | JB_FAULT_VERIFY_FAILED : faults & ~JB_FAULT_VERIFY_FAILED);
        node.busyFor(coreProgramMs);
        return 0;
    }
    case JB_FLASH_WRITE_PROTECT:
        writeProtected_ = true;
        return 0;
    default:
        return JB_DEVERR_INVALID_PARAM_VALUE;
    }
}
