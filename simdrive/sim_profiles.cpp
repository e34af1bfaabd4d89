/*
 * Holds the fixed table of drive identities and finds one by name. A shared builder fills in what
 * the models have in common, and the table's initializer then adjusts single entries.
 */
#include "sim_profiles.h"

#include "jb_consts.h"

namespace {

SimProfile make(const char *name, int32_t hwType, int32_t firmware, int32_t coreFirmware, int32_t caps1, int32_t caps2,
                int32_t serialBase)
{
    SimProfile p;
    p.name = name;
    p.hwType = hwType;
    p.firmware = p.firmwareCompat = firmware;
    p.coreFirmware = p.coreFirmwareCompat = coreFirmware;
    p.bootloader = p.bootloaderCompat = 1250;
    p.protocol = p.protocolCompat = 25;
    p.caps1 = caps1;
    p.caps2 = caps2;
    p.buildRevision = 0x2A;
    p.serialBase = serialBase;
    // Serial base 40000000 adds 40000 to the constant.
    p.uidBase = 0x05A10000 + serialBase / 1000;
    return p;
}

} // namespace

const std::vector<SimProfile> &simProfiles()
{
    // Built on the first call and constant afterwards, so the pointers that simFindProfile() hands
    // out stay valid while the program runs.
    static const std::vector<SimProfile> profiles = [] {
        std::vector<SimProfile> list;
        SimProfile kalder = make("kalder", 4000, 1090, 1090, 0, 0, 40000000);
        kalder.buildRevision = 0;
        kalder.scopeBaseRateHz = 17500.0;
        list.push_back(kalder);
        list.push_back(make("pexa", 11000, 1104, 1104, 0, 0, 110000000));
        list.push_back(make("pexa-pro", 11001, 1104, 1104, JB_CAPS1_SERIAL_ENCODER | JB_CAPS1_COMMUTATION_SENSOR,
                            JB_CAPS2_SCOPE_TRIGGER_DELAY, 110010000));
        list.push_back(make("nuvik", 14100, 1104, 1104, 0, 0, 141000000));
        list.push_back(make("oem", 30100, 1104, 1104, 0, 0, 301000000));
        return list;
    }();
    return profiles;
}

// The match is exact, including case.
const SimProfile *simFindProfile(std::string_view name)
{
    for (const SimProfile &p : simProfiles())
        if (p.name == name)
            return &p;
    return nullptr;
}
