// The drive parameters that the program knows, in the order in which they are read, written and
// stored in settings files.

#include "connection.h"

#include <QMutexLocker>

namespace {

// A row names only the fields that differ from these defaults.
struct CatalogueEntry
{
    // Number of the parameter on the drive. Designated initializers must follow the declaration
    // order of these members, so moving a member means reordering the rows that use it.
    int addr = 0;
    // Key of the parameter in the table. The connect and disconnect tasks look up HWTYPE, CAPS1
    // and CAPS2 by exactly this text, so a renamed row has to be renamed there too.
    const char *name = nullptr;
    // The default 1 leaves a value unscaled. Fractions need floating-point operands: FOC's 50.0 /
    // 3.0 is about 16.667, where 50 / 3 would give 16.
    double scaling = 1;
    // The sign is that of the step from the drive's value to the shown one: CM has -1, so drive
    // mode 3 is shown as 2.
    double offset = 0;
    bool readonly = false;
    // Cleared for FLAGS, PIF, CAPS1 and CAPS2, which are kept in the table without a widget to
    // show them.
    bool boundToWidget = true;
    const char *supportedDevices = nullptr; // null: every drive model
    // A condition separate from the model list: TBT names no models but still needs
    // CapScopeTriggerDelay.
    Capability requiredCapability = CapBase;
    const char *uiGroupName = nullptr; // null: no frame of its own
    bool hiddenForStepper = false;
};

const char *const kalder = "Kalder";
// Lists are separated by a comma without a following space, because spaces also occur inside a
// name, as in "Pexa Pro".
const char *const pexaNuvikOem = "Pexa,Pexa Pro,Nuvik,OEM Drive";
const char *const pexaAll = "Pexa,Pexa Pro";
const char *const pexaProOem = "Pexa Pro,OEM Drive";
const char *const pexaPro = "Pexa Pro";
// A null pointer could not serve here, since it stands for every drive model. The connect task
// stores the two values itself with setParamValue().
const char *const noDevice = "NO_DEVICE"; // read by the connect task itself, never by the transfers

// Rows are added to the table from top to bottom, so inserting or moving one changes the order for
// reading, writing and settings files. The array takes its size from the rows, so a new row needs
// no count to be updated.
const CatalogueEntry catalogue[] = {
    // identification, model-specific and capability-dependent entries
    {.addr = 6014, .name = "BKFWVER", .readonly = true},
    {.addr = 6010, .name = "FWVER", .readonly = true, .supportedDevices = kalder, .uiGroupName = "IOFWVERGROUP"},
    {.addr = 6020, .name = "HWTYPE", .readonly = true},
    {.addr = 6002, .name = "HWSERIAL", .readonly = true},
    {.addr = 6016,
     .name = "BUILDREVISION",
     .readonly = true,
     .supportedDevices = pexaNuvikOem,
     .uiGroupName = "BUILDREVGROUP"},
    {.addr = 573, .name = "CEI", .supportedDevices = pexaAll, .uiGroupName = "ELMODE"},
    {.addr = 6003, .name = "UID", .readonly = true, .supportedDevices = pexaNuvikOem},
    {.addr = 14, .name = "JBO", .supportedDevices = pexaNuvikOem},
    {.addr = 424, .name = "TRF1", .supportedDevices = pexaProOem},
    {.addr = 426, .name = "TRF2", .supportedDevices = pexaProOem},
    {.addr = 425, .name = "TRA1", .scaling = 1000, .supportedDevices = pexaProOem},
    {.addr = 427, .name = "TRA2", .scaling = 10.24, .supportedDevices = pexaProOem},
    {.addr = 571, .name = "MPP", .supportedDevices = pexaPro, .uiGroupName = "MPPframe", .hiddenForStepper = true},
    {.addr = 240, .name = "NOTCHFILT", .supportedDevices = pexaPro},
    {.addr = 241, .name = "TED", .scaling = 100, .supportedDevices = pexaPro},
    {.addr = 242, .name = "TEF", .scaling = 100, .supportedDevices = pexaPro},
    {.addr = 243, .name = "TEI", .scaling = 100, .supportedDevices = pexaPro},
    {.addr = 574, .name = "SERIALENCBITS", .requiredCapability = CapSerialEncoder},
    {.addr = 482, .name = "COMMUTATIONCFG", .requiredCapability = CapCommutationSensor},
    {.addr = 575,
     .name = "HAO",
     .requiredCapability = CapAbsoluteEncoderHoming,
     .uiGroupName = "HomingStep5UseAbsoluteEnc"},
    // tuning, limits, scope, setpoint, motor, homing, override, brake and capability words
    {.addr = 565, .name = "FBR"},
    {.addr = 493, .name = "FBD"},
    {.addr = 494, .name = "FB2D"},
    {.addr = 490, .name = "TBW"},
    {.addr = 202, .name = "KVP"},
    {.addr = 200, .name = "KVI"},
    {.addr = 201, .name = "KPP"},
    {.addr = 220, .name = "VFF"},
    {.addr = 221, .name = "AFF"},
    {.addr = 222, .name = "PFF", .scaling = 10.24},
    {.addr = 559, .name = "CM", .offset = -1}, // drive modes 1..3 shown as 0..2
    {.addr = 558, .name = "MT"},
    {.addr = 230, .name = "AD"},
    {.addr = 567, .name = "FLAGS", .boundToWidget = false},
    {.addr = 411, .name = "MMC", .scaling = 1000},
    {.addr = 410, .name = "MCC", .scaling = 1000},
    {.addr = 421, .name = "FOC", .scaling = 50.0 / 3.0},
    {.addr = 569, .name = "FOV", .scaling = 100},
    {.addr = 570, .name = "FUV", .scaling = 100},
    {.addr = 555, .name = "FPT"},
    {.addr = 556, .name = "FVT"},
    {.addr = 496, .name = "FEV"},
    {.addr = 568, .name = "FMO"},
    {.addr = 498, .name = "LSF"},
    {.addr = 491, .name = "AXS", .scaling = 100000},
    {.addr = 492, .name = "AXT"},
    {.addr = 495, .name = "FFT", .scaling = 2500},
    {.addr = 5012, .name = "TSR"},
    {.addr = 5020, .name = "TCH"},
    {.addr = 5011, .name = "TTR"},
    {.addr = 5014, .name = "TBT", .requiredCapability = CapScopeTriggerDelay},
    {.addr = 562, .name = "CRI"},
    {.addr = 561, .name = "DIV"},
    {.addr = 6055, .name = "PIF", .readonly = true, .boundToWidget = false},
    {.addr = 560, .name = "MUL"},
    {.addr = 800, .name = "CAL"},
    {.addr = 801, .name = "CSD"},
    {.addr = 802, .name = "CVL"},
    {.addr = 557, .name = "CRV"},
    {.addr = 405, .name = "MR", .scaling = 1000},
    {.addr = 406, .name = "ML", .scaling = 1000},
    {.addr = 430, .name = "MTC"},
    {.addr = 566, .name = "MPC", .scaling = 0.5},
    {.addr = 572, .name = "MMS"},
    {.addr = 563, .name = "CAO", .scaling = 163.84},
    {.addr = 806, .name = "HOMING"},
    {.addr = 804, .name = "HMV"},
    {.addr = 803, .name = "HMA"},
    {.addr = 808, .name = "HMH"},
    {.addr = 415, .name = "HMT", .scaling = 1000},
    {.addr = 835, .name = "HHL"},
    {.addr = 836, .name = "HLL"},
    {.addr = 823, .name = "HMF"},
    {.addr = 807, .name = "HSA", .requiredCapability = CapHomingSecondApproach},
    {.addr = 100, .name = "HSS", .requiredCapability = CapHomeSwitchSource},
    {.addr = 8120, .name = "overrideAddr1"},
    {.addr = 8121, .name = "overrideAddr2"},
    {.addr = 8122, .name = "overrideAddr3"},
    {.addr = 8125, .name = "overrideVal1"},
    {.addr = 8126, .name = "overrideVal2"},
    {.addr = 8127, .name = "overrideVal3"},
    {.addr = 911, .name = "BED", .scaling = 1000},
    {.addr = 910, .name = "BER", .scaling = 1000},
    {.addr = 912, .name = "BDD"},
    {.addr = 6006, .name = "CAPS1", .readonly = true, .boundToWidget = false, .supportedDevices = noDevice},
    {.addr = 6007, .name = "CAPS2", .readonly = true, .boundToWidget = false, .supportedDevices = noDevice},
    // force control: plain writable entries on every model, all needing the force control feature
    {.addr = 8133, .name = "JBP_FORCE_P", .requiredCapability = CapForceControl},
    {.addr = 8134, .name = "JBP_FORCE_I", .requiredCapability = CapForceControl},
    {.addr = 8135, .name = "JBP_FORCE_D", .requiredCapability = CapForceControl},
    {.addr = 8132, .name = "JBP_FORCE_FAULT_LIMIT", .requiredCapability = CapForceControl},
    {.addr = 8137, .name = "JBP_FORCE_TARE_STABILIZE_TIME", .requiredCapability = CapForceControl},
    {.addr = 8136, .name = "JBP_FORCE_TARE_THRESHOLD", .requiredCapability = CapForceControl},
    {.addr = 8138, .name = "JBP_FORCE_TOUCH_THRESHOLD", .requiredCapability = CapForceControl},
    {.addr = 8130, .name = "JBP_SPRING_CONSTANT", .requiredCapability = CapForceControl},
    {.addr = 8148, .name = "JBP_FORCE_D_FILTER_FREQ", .requiredCapability = CapForceControl},
    {.addr = 8149, .name = "JBP_FORCE_FILTER_FREQ", .requiredCapability = CapForceControl},
    {.addr = 8143, .name = "JBP_VEL_LIMIT_IN_TOUCH_PROBING", .requiredCapability = CapForceControl},
    {.addr = 8144, .name = "JBP_ACCEL_LIMIT_IN_TOUCH_PROBING", .requiredCapability = CapForceControl},
    {.addr = 8145, .name = "JBP_VEL_LIMIT_IN_FORCE_CONTROL", .requiredCapability = CapForceControl},
    {.addr = 8146, .name = "JBP_ACCEL_LIMIT_IN_FORCE_CONTROL", .requiredCapability = CapForceControl},
};

} // namespace

// Turns each catalogue row into a SingleParam and appends it to params. Nothing here empties
// params first, so a second call would hand all the rows to addParameter() again.
void Connection::fillParamTable()
{
    // Held for the whole loop, so that code taking the same mutex, such as
    // isParamAvailableInCurrentDevice(), cannot meet a half-filled table.
    QMutexLocker locker(&paramMutex);
    for (const CatalogueEntry &e : catalogue) {
        // A new object for each row: the optional fields below are set only under a condition, and
        // a reused object would carry the previous row's device list or group name into the next
        // one.
        SingleParam p;
        p.addr = e.addr;
        p.name = QString::fromLatin1(e.name);
        p.scaling = e.scaling;
        p.offset = e.offset;
        p.readonly = e.readonly;
        p.boundToWidget = e.boundToWidget;
        // Without a list the field keeps SingleParam's own default, which therefore has to mean
        // "every drive model", as null does in the catalogue.
        if (e.supportedDevices)
            p.supportedDevices = QString::fromLatin1(e.supportedDevices);
        p.requiredCapability = e.requiredCapability;
        // The same pattern: FWVER receives "IOFWVERGROUP", while BKFWVER names no group and keeps
        // the default.
        if (e.uiGroupName)
            p.uiGroupName = QString::fromLatin1(e.uiGroupName);
        // The catalogue's single flag becomes a list of motor modes with stepper as its one
        // element. MPP is the row that sets it; the others keep the default of SingleParam.
        if (e.hiddenForStepper)
            p.hiddenInMotorModes = {SingleParam::MotorModeStepper};
        // Comes last, when all fields are filled in, because later changes to the local p are not
        // meant to reach the table.
        params.addParameter(p);
    }
}
