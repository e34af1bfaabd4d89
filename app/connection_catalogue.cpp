// The drive parameters that the program knows, in the order in which they are read, written and
// stored in settings files.

#include "connection.h"

#include <QMutexLocker>

namespace {

// One row of the table below. It holds plain numbers, flags and pointers to string literals, which
// live as long as the program, so no QString is made for a row until fillParamTable runs. Rows are
// filled by position: a field added or moved here must be added or moved in each row too, and a
// field left out at the end of a row silently becomes zero, false or null.
struct CatalogueEntry
{
    // The address used on the bus. 5011, 5012, 5014 and 5020 also stand as constants in the scope
    // code, so both places must agree.
    int addr;
    // The key for lookups such as getParam with FBR, AXS, LSF or MT; a renamed row is no longer
    // found by them.
    const char *name;
    double scaling;
    // Takes part in turning the drive's value into the shown one: with -1, CM's drive mode 3 is
    // shown as 2.
    double offset;
    bool readonly;
    bool boundToWidget;
    const char *supportedDevices; // null: every drive model
    // CapBase means that no special feature is needed, since grantCapabilities puts it in each
    // list it returns.
    Capability requiredCapability;
    const char *uiGroupName; // null: no frame of its own
    bool hiddenForStepper;
};

const char *const kalder = "Kalder";
// Model names are separated by commas without spaces. Pexa and Pexa Pro are two names, so a row
// meant for both lists both, while pexaPro alone narrows a row to the one model.
const char *const pexaNuvikOem = "Pexa,Pexa Pro,Nuvik,OEM Drive";
const char *const pexaAll = "Pexa,Pexa Pro";
const char *const pexaProOem = "Pexa Pro,OEM Drive";
const char *const pexaPro = "Pexa Pro";
const char *const noDevice = "NO_DEVICE"; // read by the connect task itself, never by the transfers

// Rows reach addParameter in this order, so moving a row also moves its parameter in the transfers
// and in the settings files. FOC's factor is written 50.0 / 3.0, about 16.67, because the integer
// division 50 / 3 would give 16.
const CatalogueEntry catalogue[] = {
    // identification, model-specific and capability-dependent entries
    {6014, "BKFWVER", 1, 0, true, true, nullptr, CapBase, nullptr, false},
    {6010, "FWVER", 1, 0, true, true, kalder, CapBase, "IOFWVERGROUP", false},
    {6020, "HWTYPE", 1, 0, true, true, nullptr, CapBase, nullptr, false},
    {6002, "HWSERIAL", 1, 0, true, true, nullptr, CapBase, nullptr, false},
    {6016, "BUILDREVISION", 1, 0, true, true, pexaNuvikOem, CapBase, "BUILDREVGROUP", false},
    {573, "CEI", 1, 0, false, true, pexaAll, CapBase, "ELMODE", false},
    {6003, "UID", 1, 0, true, true, pexaNuvikOem, CapBase, nullptr, false},
    {14, "JBO", 1, 0, false, true, pexaNuvikOem, CapBase, nullptr, false},
    {424, "TRF1", 1, 0, false, true, pexaProOem, CapBase, nullptr, false},
    {426, "TRF2", 1, 0, false, true, pexaProOem, CapBase, nullptr, false},
    {425, "TRA1", 1000, 0, false, true, pexaProOem, CapBase, nullptr, false},
    {427, "TRA2", 10.24, 0, false, true, pexaProOem, CapBase, nullptr, false},
    {571, "MPP", 1, 0, false, true, pexaPro, CapBase, "MPPframe", true},
    {240, "NOTCHFILT", 1, 0, false, true, pexaPro, CapBase, nullptr, false},
    {241, "TED", 100, 0, false, true, pexaPro, CapBase, nullptr, false},
    {242, "TEF", 100, 0, false, true, pexaPro, CapBase, nullptr, false},
    {243, "TEI", 100, 0, false, true, pexaPro, CapBase, nullptr, false},
    {574, "SERIALENCBITS", 1, 0, false, true, nullptr, CapSerialEncoder, nullptr, false},
    {482, "COMMUTATIONCFG", 1, 0, false, true, nullptr, CapCommutationSensor, nullptr, false},
    {575, "HAO", 1, 0, false, true, nullptr, CapAbsoluteEncoderHoming, "HomingStep5UseAbsoluteEnc", false},
    // tuning, limits, scope, setpoint, motor, homing, override, brake and capability words
    {565, "FBR", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {493, "FBD", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {494, "FB2D", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {490, "TBW", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {202, "KVP", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {200, "KVI", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {201, "KPP", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {220, "VFF", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {221, "AFF", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {222, "PFF", 10.24, 0, false, true, nullptr, CapBase, nullptr, false},
    {559, "CM", 1, -1, false, true, nullptr, CapBase, nullptr, false}, // drive modes 1..3 shown as 0..2
    {558, "MT", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {230, "AD", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {567, "FLAGS", 1, 0, false, false, nullptr, CapBase, nullptr, false},
    {411, "MMC", 1000, 0, false, true, nullptr, CapBase, nullptr, false},
    {410, "MCC", 1000, 0, false, true, nullptr, CapBase, nullptr, false},
    {421, "FOC", 50.0 / 3.0, 0, false, true, nullptr, CapBase, nullptr, false},
    {569, "FOV", 100, 0, false, true, nullptr, CapBase, nullptr, false},
    {570, "FUV", 100, 0, false, true, nullptr, CapBase, nullptr, false},
    {555, "FPT", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {556, "FVT", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {496, "FEV", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {568, "FMO", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {498, "LSF", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {491, "AXS", 100000, 0, false, true, nullptr, CapBase, nullptr, false},
    {492, "AXT", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {495, "FFT", 2500, 0, false, true, nullptr, CapBase, nullptr, false},
    {5012, "TSR", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {5020, "TCH", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {5011, "TTR", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {5014, "TBT", 1, 0, false, true, nullptr, CapScopeTriggerDelay, nullptr, false},
    {562, "CRI", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {561, "DIV", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {6055, "PIF", 1, 0, true, false, nullptr, CapBase, nullptr, false},
    {560, "MUL", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {800, "CAL", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {801, "CSD", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {802, "CVL", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {557, "CRV", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {405, "MR", 1000, 0, false, true, nullptr, CapBase, nullptr, false},
    {406, "ML", 1000, 0, false, true, nullptr, CapBase, nullptr, false},
    {430, "MTC", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {566, "MPC", 0.5, 0, false, true, nullptr, CapBase, nullptr, false},
    {572, "MMS", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {563, "CAO", 163.84, 0, false, true, nullptr, CapBase, nullptr, false},
    {806, "HOMING", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {804, "HMV", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {803, "HMA", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {808, "HMH", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {415, "HMT", 1000, 0, false, true, nullptr, CapBase, nullptr, false},
    {835, "HHL", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {836, "HLL", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {823, "HMF", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {807, "HSA", 1, 0, false, true, nullptr, CapHomingSecondApproach, nullptr, false},
    {100, "HSS", 1, 0, false, true, nullptr, CapHomeSwitchSource, nullptr, false},
    {8120, "overrideAddr1", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {8121, "overrideAddr2", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {8122, "overrideAddr3", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {8125, "overrideVal1", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {8126, "overrideVal2", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {8127, "overrideVal3", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {911, "BED", 1000, 0, false, true, nullptr, CapBase, nullptr, false},
    {910, "BER", 1000, 0, false, true, nullptr, CapBase, nullptr, false},
    {912, "BDD", 1, 0, false, true, nullptr, CapBase, nullptr, false},
    {6006, "CAPS1", 1, 0, true, false, noDevice, CapBase, nullptr, false},
    {6007, "CAPS2", 1, 0, true, false, noDevice, CapBase, nullptr, false},
};

// Force control: plain writable entries on every model, all needing the force control feature.
const struct
{
    // The rows are not in numeric order (8132 comes after 8135); it is the row order that
    // fillParamTable passes on.
    int addr;
    const char *name;
} forceControlEntries[] = {
    {8133, "JBP_FORCE_P"},
    {8134, "JBP_FORCE_I"},
    {8135, "JBP_FORCE_D"},
    {8132, "JBP_FORCE_FAULT_LIMIT"},
    {8137, "JBP_FORCE_TARE_STABILIZE_TIME"},
    {8136, "JBP_FORCE_TARE_THRESHOLD"},
    {8138, "JBP_FORCE_TOUCH_THRESHOLD"},
    {8130, "JBP_SPRING_CONSTANT"},
    {8148, "JBP_FORCE_D_FILTER_FREQ"},
    {8149, "JBP_FORCE_FILTER_FREQ"},
    {8143, "JBP_VEL_LIMIT_IN_TOUCH_PROBING"},
    {8144, "JBP_ACCEL_LIMIT_IN_TOUCH_PROBING"},
    {8145, "JBP_VEL_LIMIT_IN_FORCE_CONTROL"},
    {8146, "JBP_ACCEL_LIMIT_IN_FORCE_CONTROL"},
};

} // namespace

// Turns both tables into SingleParam entries of params. It does not empty params first, so a
// second call would hand each row to addParameter again. No values are set here: until a parameter
// is read or set, a lookup gives the value that a new SingleParam starts with.
void Connection::fillParamTable()
{
    // Held across both loops, so another thread that takes paramMutex finds either none of these
    // rows or all of them, not a half-filled table.
    QMutexLocker locker(&paramMutex);
    for (const CatalogueEntry &e : catalogue) {
        // A fresh object for each row. The optional fields below are set only when the row has
        // them, so a shared object would carry MPP's device list, group name and stepper rule over
        // to the rows after it.
        SingleParam p;
        p.addr = e.addr;
        p.name = QString::fromLatin1(e.name);
        p.scaling = e.scaling;
        p.offset = e.offset;
        p.readonly = e.readonly;
        p.boundToWidget = e.boundToWidget;
        // A null pointer leaves the field as SingleParam initialises it, which stands for no
        // restriction by model.
        if (e.supportedDevices)
            p.supportedDevices = QString::fromLatin1(e.supportedDevices);
        p.requiredCapability = e.requiredCapability;
        if (e.uiGroupName)
            p.uiGroupName = QString::fromLatin1(e.uiGroupName);
        // MPP is the row that sets this. The assignment replaces the whole list, so stepper is
        // then the one motor mode in it.
        if (e.hiddenForStepper)
            p.hiddenInMotorModes = {SingleParam::MotorModeStepper};
        // Comes after the last field is set, so addParameter is given the finished entry.
        params.addParameter(p);
    }
    // These follow the whole catalogue, so JBP_FORCE_P comes right after CAPS2 in the parameter
    // order. This shorter addParameter call passes no scaling, offset or flags; a parameter that
    // needs one of them belongs in the catalogue table instead.
    for (const auto &e : forceControlEntries)
        params.addParameter(e.addr, QString::fromLatin1(e.name), CapForceControl);
}
