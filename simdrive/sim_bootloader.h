// The bootloader's flash functions: register 191 selects a function, register 192 receives the
// image words. Both answer only while the node runs its bootloader.
#pragma once

#include <vector>

#include "sim_engine.h"

class SimBootloader : public SimEngine
{
public:
    explicit SimBootloader(SimNode &node);
    uint32_t written(SimNode &node, uint16_t address, int32_t value) override;

    // The words committed to flash by function 2 since the last erase, in order.
    const std::vector<uint16_t> &image() const { return image_; }
    // The core image that function 5 programmed.
    const std::vector<uint16_t> &coreImage() const { return coreImage_; }
    bool factoryReset() const { return factoryReset_; }
    bool writeProtected() const { return writeProtected_; }

    // Knobs: verification (function 3) fails and sets fault bit 7; function 2 refuses the words;
    // function 2 refuses only the chunk of this number (0: the first commit after the erase);
    // programming the core (function 5) fails and sets fault bit 7.
    bool failVerify = false;
    bool rejectChunks = false;
    int rejectChunk = -1;
    bool failCoreProgram = false;
    // How long the node is busy (silent) programming the core image.
    int32_t coreProgramMs = 0;

private:
    std::vector<uint16_t> received_; // words on 192 since the last commit
    std::vector<uint16_t> image_;
    std::vector<uint16_t> coreImage_;
    int commits_ = 0; // commits since the last erase
    bool factoryReset_ = false;
    bool writeProtected_ = false;
};
