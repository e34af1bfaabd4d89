// Applying a drive settings text to a drive, and reading the firmware's unique id.
#include "devicedeployment.h"

#include <cmath>
#include <cstdlib>

#include "drc_text.h"
#include "sleep_ms.h"

namespace {

constexpr int restartWaitMs = 2000;
// Values travel in 30 bits; the address item carries 14.
constexpr double smallestDeviceValue = -536870912.0;
constexpr double largestDeviceValue = 536870911.0;

bool succeeded(JbBusHandle bus)
{
    return getCumulativeStatus(bus) == JB_OK;
}

// The entry's value in drive units, rounded half away from zero; false when the entry cannot go
// to a drive: an address the address item would cut, or a value that is not a number or does not
// travel in 30 bits.
bool deviceValue(const DrcParameter &p, int32_t &value)
{
    if (p.address < 0 || p.address > JBP_ADDRESS_MASK)
        return false;
    const double rounded = std::round(p.value * p.scaling - p.offset);
    if (!std::isfinite(rounded) || rounded < smallestDeviceValue || rounded > largestDeviceValue)
        return false;
    value = static_cast<int32_t>(rounded);
    return true;
}

// One write whose return values report the drive's verdict. True when the drive took it.
bool writeWithStatus(JbBusHandle bus, uint8_t address, const DrcParameter &p, int32_t value)
{
    resetCumulativeStatus(bus);
    jbAppendJBCommandToQueue(bus, JB_ITEM_SETADDR, JBP_REPLY_PARAM_LEN);
    jbAppendJBCommandToQueue(bus, JB_ITEM_VALUE24, JB_REPLY_FORM_STATUS);
    jbAppendJBCommandToQueue(bus, JB_ITEM_SETADDR, static_cast<uint32_t>(p.address));
    jbAppendJBCommandToQueue(bus, JB_ITEM_VALUE32, static_cast<uint32_t>(value));
    jbExecuteCommandQueue(bus, address);
    int32_t discarded = 0, addressResult = 0, writeResult = 0;
    jbGetQueuedJBCommandReturnValue(bus, &discarded);
    jbGetQueuedJBCommandReturnValue(bus, &discarded);
    jbGetQueuedJBCommandReturnValue(bus, &addressResult);
    jbGetQueuedJBCommandReturnValue(bus, &writeResult);
    const JbStatus status = getCumulativeStatus(bus);
    if (status == JB_OK && addressResult == 0 && writeResult == 0)
        return true;
    jbDebug(bus, 1, "Failed to write parameter value %d to address %d (status: %d %d %d)\n", value, p.address,
            static_cast<int>(status), addressResult, writeResult);
    return false;
}

} // namespace

extern "C" {

int jbLoadConfiguration(JbBusHandle bus, uint8_t address, const char *path, uint32_t flags, int *skippedCount,
                        int *failedCount)
{
    uint8_t *text = nullptr;
    uint32_t length = 0;
    if (!loadBinaryFile(path, &text, &length))
        return JB_DEPLOY_ERR_FILE;
    const int result = jbLoadConfigurationFromBuffer(bus, address, reinterpret_cast<const char *>(text), length, flags,
                                                     skippedCount, failedCount);
    std::free(text);
    return result;
}

int jbLoadConfigurationFromBuffer(JbBusHandle bus, uint8_t address, const char *text, uint32_t length, uint32_t flags,
                                  int *skippedCount, int *failedCount)
{
    *skippedCount = -1;
    *failedCount = -1;
    resetCumulativeStatus(bus);

    int deviceType = 0;
    if (jbRead1Parameter(bus, address, JBP_DEVICE_TYPE, &deviceType) != JB_OK)
        return JB_DEPLOY_ERR_DEVICE;

    const bool holdControlBits = flags & JB_LOAD_HOLD_CONTROL_BITS;
    int savedControlBits = 0;
    if (holdControlBits) {
        // The bits are cleared only once their value is known, and put back on every path after.
        if (jbRead1Parameter(bus, address, CONTROL_BITS1, &savedControlBits) != JB_OK)
            return JB_DEPLOY_ERR_DEVICE;
        jbSetParameter(bus, address, CONTROL_BITS1, 0);
        if (!succeeded(bus)) {
            jbSetParameter(bus, address, CONTROL_BITS1, static_cast<uint32_t>(savedControlBits));
            return JB_DEPLOY_ERR_DEVICE;
        }
    }

    jbDebug(bus, 1, "Setting parameters\n");
    int skipped = 0, failed = 0, attempted = 0;
    // An entry left out because an exchange failed, where the drive did not judge it, or because the
    // text lacks some of its keys: the load is not done, whatever the steps after the entries say.
    bool entryLeftOut = false;
    DrcParameter p{};
    for (int entry = 1;; ++entry) {
        const DrcEntry found = findDrcEntry(text, length, entry, &p);
        if (found == DrcEntry::Absent)
            break;
        if (found == DrcEntry::Partial) {
            ++skipped;
            entryLeftOut = true;
            jbDebug(bus, 1, "Ignoring parameter entry %d: keys missing\n", entry);
            continue;
        }
        if (p.readonly)
            continue;
        int32_t newValue = 0;
        if (!deviceValue(p, newValue)) {
            ++skipped;
            jbDebug(bus, 1, "Ignoring parameter entry %d: address or value out of range\n", entry);
            continue;
        }
        int current = 0;
        if (jbRead1Parameter(bus, address, static_cast<int16_t>(p.address), &current) != JB_OK) {
            ++skipped;
            entryLeftOut = true;
            jbDebug(bus, 1, "Ignoring parameter parameter value %d to address %d\n", newValue, p.address);
            continue;
        }
        if (current == newValue)
            continue;
        ++attempted;
        if (!writeWithStatus(bus, address, p, newValue)) {
            ++failed;
            entryLeftOut = entryLeftOut || !succeeded(bus);
        }
    }
    *skippedCount = skipped;
    *failedCount = failed;

    resetCumulativeStatus(bus);
    if (attempted > 0)
        jbSetParameter(bus, address, JBP_DEVICE_COMMAND, JB_DEVCMD_STORE);
    if (flags & JB_LOAD_CLEAR_FAULTS) {
        jbDebug(bus, 1, "Restting faults\n");
        jbSetParameter(bus, address, JBP_FAULT_BITS, 0);
    }
    if (holdControlBits) {
        jbDebug(bus, 1, "Restoring CONTROL_BITS1 to value 0x%x\n", static_cast<unsigned>(savedControlBits));
        jbSetParameter(bus, address, CONTROL_BITS1, static_cast<uint32_t>(savedControlBits));
    }
    int status = 0;
    jbRead1Parameter(bus, address, JBP_STATUS_BITS, &status);
    if ((status & JB_STATUS_PERMANENT_STOP) || (flags & JB_LOAD_RESTART)) {
        jbDebug(bus, 1, "Restarting device\n");
        jbSetParameter(bus, address, JBP_DEVICE_COMMAND, JB_DEVCMD_RESTART);
        sleep_ms(restartWaitMs);
    }
    return succeeded(bus) && !entryLeftOut ? JB_DEPLOY_DONE : JB_DEPLOY_ERR_DEVICE;
}

bool jbGetDeviceFirmwareUniqueID(JbBusHandle bus, uint8_t address, uint32_t *uniqueId)
{
    resetCumulativeStatus(bus);
    jbSetParameter(bus, address, JBP_DEVICE_COMMAND, JB_DEVCMD_PREPARE_UNIQUE_ID);
    int id = 0;
    jbRead1Parameter(bus, address, JBP_FIRMWARE_UNIQUE_ID, &id);
    if (!succeeded(bus))
        return false;
    *uniqueId = static_cast<uint32_t>(id);
    return true;
}

} // extern "C"
