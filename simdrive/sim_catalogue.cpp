#include "sim_catalogue.h"

namespace {

struct SimRegisterDefault
{
    uint16_t address;
    SimRegister reg;
};

constexpr int32_t kMax30 = 536870911; // largest value a 30-bit return value carries
constexpr int32_t kMin30 = -536870912;

constexpr SimRegister rw(int32_t value, int32_t min, int32_t max)
{
    return {value, min, max, false};
}
constexpr SimRegister ro(int32_t value = 0)
{
    return {value, value, value, true};
}

const SimRegisterDefault kDefaults[] = {
    // Protocol and drive state registers.
    {2, ro(1)},             // normal mode
    {3, ro()},              // protocol version (profile)
    {4, ro()},              // its compatibility value (profile)
    {9, rw(0, 0, 0xFFFF)},  // parameter returned per sub-command; bit 14 minimum, bit 15 maximum
    {10, rw(0, 0, 3)},      // return form: 0 parameter value, 3 command status
    {13, rw(0, 0, 31)},     // device error bits; writing 0 clears them
    {15, rw(0, 0, 1)},      // cleared by the program when it connects
    {16, rw(0, 0, 1)},      // cleared by the program when it connects (newer protocol)
    {552, rw(0, 0, 0)},     // fault bits: only 0 (clear all) may be written
    {553, ro(0)},           // status bits
    {2533, rw(0, 0, 0xFF)}, // control bits: 0x1 soft enable, 0x20 force enable
    // Live state the program's status poll reads: an idle, healthy drive at rest on a 48 V bus.
    {128, ro(0)}, // digital inputs
    {168, ro(0)},
    {169, ro(0)},
    {170, ro(0)},
    {171, ro(0)},                 // analog inputs, 10 V = 16384
    {551, rw(0, kMin30, kMax30)}, // position setpoint
    {900, ro(4800)},              // HV bus voltage, 0.01 V
    {901, ro(0)},                 // output current, 560 per ampere
    {902, ro(0)},                 // velocity feedback (low 16 bits)
    {903, ro(0)},                 // position feedback
    {2534, ro(0x1)},              // input control bits: physical enable on
    {5015, rw(0, 0, 1)},          // scope capture state: 1 armed, 0 done
    {8007, ro(2500)},             // device temperature, 0.01 °C
    {8008, ro(6000)},             // actual current limit, mA
    {8009, ro(0)},                // last current-limit reason
    {8100, ro(0)},
    {8101, ro(0)},
    {8102, ro(0)},
    {8103, ro(0)},
    {8104, ro(0)},
    {8105, ro(0)}, // debug values
    {8110, ro(0)},
    {8111, ro(0)}, // fault location identifiers
    {8141, ro(1)}, // force function mode: position control
    {8142, ro(0)}, // force function status bits
    // Identification (values from the profile).
    {6002, ro()},
    {6003, ro()},
    {6006, ro()},
    {6007, ro()},
    {6010, ro()},
    {6011, ro()},
    {6014, ro()},
    {6015, ro()},
    {6016, ro()},
    {6020, ro()},
    {6055, ro(2500)}, // control cycles per second
    // Model-specific and capability-dependent parameters.
    {573, rw(0, 0, 3)},        // CEI
    {14, rw(0, 0, 31)},        // JBO
    {424, rw(0, 0, 24)},       // TRF1
    {426, rw(0, 0, 24)},       // TRF2
    {425, rw(0, 0, 5000)},     // TRA1
    {427, rw(0, 0, 1024)},     // TRA2
    {571, rw(0, 0, 2000)},     // MPP
    {240, rw(0, 0, 0xFFFFFF)}, // NOTCHFILT
    {241, rw(0, 0, 10000)},    // TED
    {242, rw(0, 0, 10000)},    // TEF
    {243, rw(0, 0, 10000)},    // TEI
    {574, rw(0, 0, 0xFFFF)},   // SERIALENCBITS
    {482, rw(0, 0, 0x3FFFF)},  // COMMUTATIONCFG: offset, sensor bits 0x10000 and 0x20000
    {575, rw(0, 0, 1)},        // HAO
    // Feedback, tuning and control mode.
    {565, rw(4000, 1, 16777216)}, // FBR
    {493, rw(1, 0, 15)},          // FBD
    {494, rw(0, 0, 15)},          // FB2D
    {490, rw(6, 0, 11)},          // TBW: "1000 Hz" of the 12 bandwidth steps
    {202, rw(2000, 0, 32767)},    // KVP
    {200, rw(50, 0, 32767)},      // KVI
    {201, rw(100, 0, 32767)},     // KPP
    {220, rw(0, 0, 32767)},       // VFF
    {221, rw(0, 0, 32767)},       // AFF
    {222, rw(0, 0, 1024)},        // PFF
    {559, rw(2, 1, 3)},           // CM
    {558, rw(3, 0, 4)},           // MT
    {230, rw(0, 0, 1000)},        // AD
    {567, rw(0, 0, 0xFFFFFF)},    // FLAGS
    // Current, voltage and fault limits.
    {411, rw(6000, 0, 25000)},       // MMC
    {410, rw(3000, 0, 25000)},       // MCC
    {421, rw(50, 0, 100)},           // FOC: "Medium" (index 3) of 7 tolerances, 50/3 per step
    {569, rw(6000, 0, 10000)},       // FOV
    {570, rw(1200, 0, 10000)},       // FUV
    {555, rw(8000, 0, 1000000)},     // FPT
    {556, rw(20000, 0, 1000000)},    // FVT
    {496, rw(200000, 0, 10000000)},  // FEV
    {568, rw(0, 0, 1000000)},        // FMO
    {498, rw(0, 0, 3)},              // LSF
    {491, rw(100000, 1, 100000000)}, // AXS
    {492, rw(0, 0, 0xFFFF)},         // AXT
    {495, rw(250, 0, 25000)},        // FFT
    // Scope.
    {5012, rw(1, 0, 1000)},      // TSR
    {5020, rw(0, 0, 0x1FFFFFF)}, // TCH
    {5011, rw(0, 0, 16)},        // TTR
    {5014, rw(0, 0, 2048)},      // TBT
    {5333, rw(0, 0, 2047)},      // sample index
    {5334, ro(0)},               // the recorded sample at that index
    // Setpoint input and motion limits.
    {562, rw(0, 0, 10)},          // CRI
    {561, rw(1, 1, 10000)},       // DIV
    {560, rw(1, 1, 10000)},       // MUL
    {800, rw(10000, 0, 1000000)}, // CAL
    {801, rw(20000, 0, 1000000)}, // CSD
    {802, rw(20000, 0, 1000000)}, // CVL
    {557, rw(1000, 0, 1000000)},  // CRV
    // Motor.
    {405, rw(1000, 0, 100000)},  // MR
    {406, rw(1000, 0, 100000)},  // ML
    {430, rw(600, 0, 100000)},   // MTC
    {566, rw(4, 1, 64)},         // MPC
    {572, rw(3000, 0, 100000)},  // MMS
    {563, rw(0, -16384, 16384)}, // CAO
    // Homing.
    {806, rw(0, 0, 0xFFFF)},               // HOMING
    {804, rw(1000, 0, 1000000)},           // HMV
    {803, rw(1000, 0, 1000000)},           // HMA
    {808, rw(1000, 0, 25000)},             // HMH
    {415, rw(1000, 0, 25000)},             // HMT
    {835, rw(100000000, kMin30, kMax30)},  // HHL
    {836, rw(-100000000, kMin30, kMax30)}, // HLL
    {823, rw(0, kMin30, kMax30)},          // HMF
    {807, rw(0, 0, 1000000)},              // HSA
    {100, rw(0, 0, 8)},                    // HSS
    // Override slots.
    {8120, rw(0, 0, 0x3FFF)},
    {8121, rw(0, 0, 0x3FFF)},
    {8122, rw(0, 0, 0x3FFF)},
    {8125, rw(0, kMin30, kMax30)},
    {8126, rw(0, kMin30, kMax30)},
    {8127, rw(0, kMin30, kMax30)},
    // Brake.
    {911, rw(0, 0, 10000)},   // BED
    {910, rw(0, 0, 10000)},   // BER
    {912, rw(0, 0, 1000000)}, // BDD
    // Force control.
    {8130, rw(1000, 0, 1000000)},  // spring constant
    {8132, rw(10000, 0, 1000000)}, // force fault limit
    {8133, rw(100, 0, 32767)},     // force P
    {8134, rw(10, 0, 32767)},      // force I
    {8135, rw(0, 0, 32767)},       // force D
    {8136, rw(100, 0, 1000000)},   // tare threshold
    {8137, rw(500, 0, 100000)},    // tare stabilize time
    {8138, rw(200, 0, 1000000)},   // touch threshold
    {8143, rw(1000, 0, 1000000)},  // velocity limit in touch probing
    {8144, rw(1000, 0, 1000000)},  // acceleration limit in touch probing
    {8145, rw(1000, 0, 1000000)},  // velocity limit in force control
    {8146, rw(1000, 0, 1000000)},  // acceleration limit in force control
    {8148, rw(100, 0, 10000)},     // force D filter frequency
    {8149, rw(100, 0, 10000)},     // force filter frequency
};

} // namespace

void simLoadDefaultRegisters(SimRegisterFile &registers)
{
    for (const SimRegisterDefault &d : kDefaults)
        registers.define(d.address, d.reg);
}
