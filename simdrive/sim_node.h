// One simulated drive on the bus: its registers, the sub-command interpreter, the clock, the fast
// update exchange, and the engines that add further functions.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "sim_engine.h"
#include "sim_log.h"
#include "sim_packet.h"
#include "sim_profiles.h"
#include "sim_registers.h"

class SimNode
{
public:
    SimNode(uint8_t address, const SimProfile &profile);

    // The address the node was added at, which names it in the log and for `SimBus::withNode`.
    uint8_t address() const { return address_; }
    // The address it answers at now (-1: none), which a restart may change.
    int busAddress() const { return busAddress_; }
    // The address the last address item set (-1: none yet); value items of later requests go there.
    int writeTarget() const { return writeTarget_; }
    const SimProfile &profile() const { return profile_; }
    SimRegisterFile &registers() { return registers_; }
    const SimRegisterFile &registers() const { return registers_; }

    // In the bootloader, register 2 reads 0 and the firmware version registers report the
    // bootloader's version.
    void setBootloaderMode(bool on);
    bool bootloaderMode() const { return bootloaderMode_; }

    // Keeps the values of the writable registers as the drive's stored settings (the registers
    // it starts with are stored from the start).
    void storeSettings();
    const std::map<uint16_t, int32_t> &storedSettings() const { return stored_; }

    // Restarts the drive: it stays silent for the profile's restart time, then answers at
    // `busAddress` (-1: nowhere), running its bootloader or its firmware.
    void restart(bool intoBootloader, int busAddress);
    // The node is busy and answers nothing for `ms` of bus time from the request being answered.
    void busyFor(int32_t ms);

    void addEngine(std::unique_ptr<SimEngine> engine) { engines_.push_back(std::move(engine)); }
    // The node's engine of type T (the first one), or nullptr.
    template<typename T>
    T *engine()
    {
        for (auto &e : engines_)
            if (auto *found = dynamic_cast<T *>(e.get()))
                return found;
        return nullptr;
    }

    // Bus time in microseconds of the request being answered, or of the moment within it that an
    // engine works out with `at`.
    int64_t now() const { return nowUs_; }
    // Runs `action` at an earlier bus time: the command buffer runs each setpoint at its period's.
    template<typename F>
    void at(int64_t us, F &&action)
    {
        const int64_t request = nowUs_;
        nowUs_ = std::min(us, request);
        action();
        nowUs_ = request;
    }
    // The log record of the request being answered, for engines to fill; null outside a request.
    SimTransaction *trace() { return trace_; }

    // Answers one request addressed to this node; false means the node stays silent. What the
    // request did is added to `trace`.
    bool answer(const SimPacket &request, int64_t nowUs, SimPacket &reply, SimTransaction &trace);

    // A register write as a value item makes it. Returns the device error bits it raised, which
    // are also added to the error register.
    uint32_t write(uint16_t address, int32_t value);
    // Adds device error bits to the error register (an access to a missing register also raises
    // the bus fault bit).
    void raiseErrors(uint32_t bits);
    // The value, minimum or maximum that `selection` (in the form of the return-address register)
    // selects; 0 when it names a register the node lacks.
    int32_t selectedValue(int32_t selection);
    // The return value of an item in return form `form`: its command status `status` (form 3) or
    // the value `selection` names.
    int32_t returnValue(uint32_t status, int32_t form, int32_t selection);

private:
    // Whether the profile has the node leave this request unanswered in its present mode.
    bool ignores(const SimPacket &request) const;
    void runCommands(const std::vector<uint8_t> &payload, std::vector<uint8_t> &out, SimTransaction &trace);
    void applyIdentity();

    uint8_t address_;
    SimProfile profile_;
    SimRegisterFile registers_;
    bool bootloaderMode_ = false;
    int busAddress_;
    int64_t silentUntilUs_ = 0;
    int64_t nowUs_ = 0;
    int writeTarget_ = -1; // address the last address item set, kept from packet to packet
    SimTransaction *trace_ = nullptr;
    std::vector<std::unique_ptr<SimEngine>> engines_;
    std::map<uint16_t, int32_t> stored_;
};
