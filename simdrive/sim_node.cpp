#include "sim_node.h"

#include <algorithm>

#include "sim_bootloader.h"
#include "sim_catalogue.h"
#include "sim_cmdbuffer.h"
#include "sim_devicecommands.h"
#include "sim_motion.h"
#include "sim_scope.h"
#include "sim_drivefunctions.h"
#include "jb_consts.h"

namespace {

constexpr int64_t kClockTickUs = 100;

// Register 9 names a register by its low 14 bits; bit 14 selects its minimum, bit 15 its maximum.
struct Selection
{
    uint16_t address;
    int part; // 0 value, 1 minimum, 2 maximum, 3 nothing
};

// Identification registers are read-only and hold exactly their value.
void defineIdentity(SimRegisterFile &registers, uint16_t address, int32_t value)
{
    registers.define(address, {value, value, value, true});
}

Selection decodeSelection(int32_t registerNine)
{
    const uint32_t v = static_cast<uint32_t>(registerNine) & 0xFFFF;
    return {static_cast<uint16_t>(v & JBP_ADDRESS_MASK), static_cast<int>(v >> 14)};
}

} // namespace

uint32_t SimEngine::written(SimNode &, uint16_t, int32_t)
{
    return 0;
}
void SimEngine::reading(SimNode &, uint16_t)
{
}
bool SimEngine::answer(SimNode &, const SimPacket &, SimPacket &)
{
    return false;
}

SimNode::SimNode(uint8_t address, const SimProfile &profile)
    : address_(address),
      profile_(profile),
      busAddress_(address)
{
    simLoadDefaultRegisters(registers_);
    applyIdentity();
    if (profile_.commandBufferBytes > 0)
        addEngine(std::make_unique<SimCommandBuffer>(*this, profile_.commandBufferBytes));
    // The motion follows the setpoints the buffer runs and moves on before the engines that read
    // its state (the scope records it).
    addEngine(std::make_unique<SimMotion>(*this));
    addEngine(std::make_unique<SimDeviceCommands>(*this));
    addEngine(std::make_unique<SimBootloader>(*this));
    addEngine(std::make_unique<SimScope>(profile_.scopeBaseRateHz));
    addEngine(std::make_unique<SimDriveFunctions>(*this));
    storeSettings();
}

void SimNode::storeSettings()
{
    stored_ = registers_.writableValues();
}

void SimNode::busyFor(int32_t ms)
{
    silentUntilUs_ = std::max(silentUntilUs_, nowUs_ + static_cast<int64_t>(std::max(ms, 0)) * 1000);
}

void SimNode::restart(bool intoBootloader, int busAddress)
{
    // A drive is back within 2 s, which is what the masters wait after a restart.
    constexpr int32_t longestRestartMs = 2000;
    silentUntilUs_ = nowUs_;
    busyFor(std::min(profile_.restartMs, longestRestartMs));
    busAddress_ = busAddress;
    setBootloaderMode(intoBootloader);
    // Settings come back as stored; registers added since then keep their values.
    for (const auto &[address, value] : stored_)
        registers_.setValue(address, value);
    // The restart the status word asked for has happened.
    registers_.setValue(JBP_STATUS_BITS, registers_.value(JBP_STATUS_BITS) & ~JB_STATUS_PERMANENT_STOP);
}

void SimNode::applyIdentity()
{
    defineIdentity(registers_, JBP_JB_VERSION, profile_.protocol);
    defineIdentity(registers_, JBP_PROTOCOL_COMPAT, profile_.protocolCompat);
    defineIdentity(registers_, JBP_HW_SERIAL, profile_.serialBase + address_);
    defineIdentity(registers_, JBP_UID, profile_.uidBase + address_);
    defineIdentity(registers_, JBP_CAPS1, profile_.caps1);
    defineIdentity(registers_, JBP_CAPS2, profile_.caps2);
    defineIdentity(registers_, JBP_CORE_FIRMWARE, profile_.coreFirmware);
    defineIdentity(registers_, JBP_CORE_FIRMWARE_COMPAT, profile_.coreFirmwareCompat);
    defineIdentity(registers_, JBP_BUILD_REVISION, profile_.buildRevision);
    defineIdentity(registers_, JBP_DEVICE_TYPE, profile_.hwType);
    setBootloaderMode(bootloaderMode_);
}

void SimNode::setBootloaderMode(bool on)
{
    bootloaderMode_ = on;
    defineIdentity(registers_, JBP_NORMAL_MODE, on ? 0 : 1);
    defineIdentity(registers_, JBP_FIRMWARE_VERSION, on ? profile_.bootloader : profile_.firmware);
    defineIdentity(registers_, JBP_FIRMWARE_COMPAT, on ? profile_.bootloaderCompat : profile_.firmwareCompat);
}

void SimNode::raiseErrors(uint32_t bits)
{
    if (!bits)
        return;
    SimRegister *errors = registers_.find(JBP_CUMULATIVE_STATUS);
    if (errors)
        errors->value |= static_cast<int32_t>(bits);
    if (bits & JB_DEVERR_INVALID_PARAM_ADDR) {
        if (SimRegister *faults = registers_.find(JBP_FAULT_BITS))
            faults->value |= JB_FAULT_JARNBUS;
    }
}

uint32_t SimNode::write(uint16_t address, int32_t value)
{
    uint32_t errors = 0;
    SimRegister *reg = registers_.find(address);
    if (!reg) {
        errors = JB_DEVERR_INVALID_PARAM_ADDR;
    } else if (reg->readOnly) {
        errors = JB_DEVERR_INVALID_PARAM_VALUE;
    } else if (address == JBP_REPLY_PARAM_ADDR) {
        // Taken as 16 bits, whatever the item's sign extension made of it.
        reg->value = value & 0xFFFF;
        const Selection sel = decodeSelection(reg->value);
        if (sel.part == 3 || !registers_.has(sel.address))
            errors = JB_DEVERR_INVALID_PARAM_ADDR;
    } else if (value > reg->max) {
        errors = JB_DEVERR_VALUE_TOO_HIGH;
    } else if (value < reg->min) {
        errors = JB_DEVERR_VALUE_TOO_LOW;
    } else {
        reg->value = value;
        for (auto &engine : engines_)
            errors |= engine->written(*this, address, value);
    }
    raiseErrors(errors);
    if (trace_)
        trace_->writes.push_back({address_, address, value, errors});
    return errors;
}

int32_t SimNode::selectedValue(int32_t selection)
{
    const Selection sel = decodeSelection(selection);
    if (sel.part == 3)
        return 0;
    for (auto &engine : engines_)
        engine->reading(*this, sel.address);
    const SimRegister *reg = registers_.find(sel.address);
    if (!reg)
        return 0;
    return sel.part == 0 ? reg->value : sel.part == 1 ? reg->min : reg->max;
}

int32_t SimNode::returnValue(uint32_t status, int32_t form, int32_t selection)
{
    return form == JB_REPLY_FORM_STATUS ? static_cast<int32_t>(status) : selectedValue(selection);
}

void SimNode::runCommands(const std::vector<uint8_t> &payload, std::vector<uint8_t> &out, SimTransaction &trace)
{
    std::vector<SimItem> items;
    const bool wellFormed = simParseItems(payload.data(), payload.size(), items);
    trace.items = items;
    for (const SimItem &item : items) {
        uint32_t status = 0;
        if (item.type == JB_ITEM_SETADDR) {
            writeTarget_ = item.value;
        } else if (writeTarget_ < 0) {
            status = JB_DEVERR_NACK;
            raiseErrors(status);
        } else {
            status = write(static_cast<uint16_t>(writeTarget_), item.value);
        }
        const int32_t ret =
            returnValue(status, registers_.value(JBP_REPLY_PARAM_LEN), registers_.value(JBP_REPLY_PARAM_ADDR));
        // Return values that would take the reply beyond its limit are left out.
        if (out.size() + simReturnValueSize(ret) > JB_PAYLOAD_LIMIT)
            continue;
        simAppendReturnValue(out, ret);
        trace.returns.push_back(ret);
    }
    if (!wellFormed)
        raiseErrors(JB_DEVERR_NACK);
}

bool SimNode::ignores(const SimPacket &request) const
{
    const uint8_t mode = bootloaderMode_ ? SimInBootloader : SimInFirmware;
    if (request.id == JBCMD_GET_CLOCK)
        return profile_.ignoresClock & mode;
    if (request.id == JBCMD_INSTANT_CMD && request.payload.empty())
        return profile_.ignoresEmptyCommand & mode;
    return false;
}

bool SimNode::answer(const SimPacket &request, int64_t nowUs, SimPacket &reply, SimTransaction &trace)
{
    nowUs_ = nowUs;
    if (nowUs < silentUntilUs_ || ignores(request))
        return false; // still restarting, or deaf to this request
    reply = SimPacket{};
    reply.address = static_cast<uint8_t>(busAddress_);
    // Engines come first, so that a drive function can take over a request the node would answer
    // itself (the command buffer answers the clock with its executed periods).
    trace_ = &trace;
    for (auto &engine : engines_) {
        if (engine->answer(*this, request, reply)) {
            trace_ = nullptr;
            return true;
        }
    }
    trace_ = nullptr;
    switch (request.id) {
    case JBCMD_INSTANT_CMD:
        trace_ = &trace;
        runCommands(request.payload, reply.payload, trace);
        trace_ = nullptr;
        reply.id = JBCMD_INSTANT_CMD_RET;
        return true;
    case JBCMD_GET_CLOCK: {
        const auto ticks = static_cast<uint16_t>(nowUs / kClockTickUs);
        reply.id = JBCMD_GET_CLOCK_RET;
        reply.payload = {static_cast<uint8_t>(ticks), static_cast<uint8_t>(ticks >> 8)};
        return true;
    }
    case JBCMD_FAST_UPDATE_CYCLE: {
        // The drive follows the setpoint word at once and answers with it and its status word.
        const int32_t status = registers_.value(JBP_STATUS_BITS);
        reply.id = JBCMD_FAST_UPDATE_CYCLE_RET;
        reply.payload = {request.payload[0], request.payload[1], static_cast<uint8_t>(status),
                         static_cast<uint8_t>(status >> 8)};
        return true;
    }
    default:
        return false;
    }
}
