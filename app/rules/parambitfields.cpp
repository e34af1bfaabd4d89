/*
 * Translates between the states of window controls and the single numbers in which the drive keeps
 * them, with a pack and an unpack function for each parameter. Both directions share the same
 * masks and the helpers for two-bit choices, so a change to one of these moves both together.
 * Unpacking first turns the double into a 32-bit word: flags and homing round it, the other
 * parameters truncate it. Values are not range-checked in general, and the masks cut off what does
 * not fit.
 */
#include "parambitfields.h"

#include "int32conversion.h"
#include "jb_consts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Values come as doubles from the drive or a file.
quint32 roundedBits(double value)
{
    return truncateToBits32(std::round(value)); // halves away from zero
}

// Nearest whole number, halves up; tenths of the notch filter's controls.
qint64 tenths(double value)
{
    // 12.34 becomes floor(123.9) = 123, so the second decimal is lost.
    return qint64(std::floor(value * 10.0 + 0.5));
}

quint32 bit(bool set, quint32 mask)
{
    return set ? mask : 0;
}

// A two-bit choice: index 1 sets `first`, index 2 sets `first | second`, other indexes nothing.
quint32 choice(int index, quint32 first, quint32 second)
{
    // For HME, index 1 gives 0x80 and index 2 gives 0x80 | 0x20 = 0xA0.
    return index == 1 ? first : index == 2 ? (first | second) : 0;
}

int choiceOf(quint32 bits, quint32 first, quint32 second)
{
    // The second bit counts only together with the first. Alone it reads as 0, so packing the
    // fields again clears it.
    if ((bits & first) && (bits & second))
        return 2;
    return (bits & first) ? 1 : 0;
}

// In each pair the On bit is the first argument of choice and the other bit the second. HME at 2
// with HMS at 1 packs to 0xA0 | 0x08 = 0xA8.
constexpr quint32 homingHMEOn = 0x80;
constexpr quint32 homingHMEPowerOn = 0x20;
constexpr quint32 homingHMSOn = 0x8;
constexpr quint32 homingHMSPositive = 0x4;
constexpr quint32 homingHMIOn = 0x10;
constexpr quint32 homingHMIPositive = 0x2;
constexpr quint32 homingHFO = 0x40;
constexpr quint32 homingHAP = 0x100;

// Both bits lie above the sixteen bits of the offset, so the two parts can be joined with a plain
// OR.
constexpr quint32 commutationSensorOn = 0x20000;
constexpr quint32 commutationSensorInverted = 0x10000;

} // namespace

quint32 packFlags(const FlagsFields &f, bool hasLimitSwitchPolarity)
{
    return bit(f.cen, JB_FLAGS_CEN) | bit(f.ced, JB_FLAGS_CED) | bit(f.fbi, JB_FLAGS_FBI) | bit(f.axi, JB_FLAGS_AXI)
           | bit(f.cep, JB_FLAGS_CEP) | bit(f.cis, JB_FLAGS_CIS)
           | choice(f.fbh, JB_FLAGS_FBH_ENABLED, JB_FLAGS_FBH_INVERTED) | bit(f.bap, JB_FLAGS_BAP)
           | bit(hasLimitSwitchPolarity && f.lsp != 0, JB_FLAGS_LSP) | bit(f.csn, JB_FLAGS_CSN);
}

FlagsFields unpackFlags(double value)
{
    const quint32 v = roundedBits(value);
    FlagsFields f;
    f.cen = v & JB_FLAGS_CEN;
    f.ced = v & JB_FLAGS_CED;
    f.fbi = v & JB_FLAGS_FBI;
    f.axi = v & JB_FLAGS_AXI;
    f.cep = v & JB_FLAGS_CEP;
    f.cis = v & JB_FLAGS_CIS;
    f.fbh = choiceOf(v, JB_FLAGS_FBH_ENABLED, JB_FLAGS_FBH_INVERTED); // the inverted bit alone means off
    f.bap = v & JB_FLAGS_BAP;
    f.lsp = (v & JB_FLAGS_LSP) ? 1 : 0;
    f.csn = v & JB_FLAGS_CSN;
    return f;
}

quint32 packHoming(const HomingFields &f, bool absoluteHomingPossible)
{
    return choice(f.hme, homingHMEOn, homingHMEPowerOn) | choice(f.hms, homingHMSOn, homingHMSPositive)
           | choice(f.hmi, homingHMIOn, homingHMIPositive) | bit(f.hfo, homingHFO)
           | bit(absoluteHomingPossible && f.hap, homingHAP);
}

HomingFields unpackHoming(double value)
{
    const quint32 v = roundedBits(value);
    HomingFields f;
    f.hme = choiceOf(v, homingHMEOn, homingHMEPowerOn);
    f.hms = choiceOf(v, homingHMSOn, homingHMSPositive);
    f.hmi = choiceOf(v, homingHMIOn, homingHMIPositive);
    f.hfo = v & homingHFO;
    f.hap = v & homingHAP;
    return f;
}

quint32 packNotchFilter(const NotchFilterFields &f)
{
    // Frequency has twelve bits from bit 16 and quality eight from bit 8, so they reach 409.5 and
    // 25.5; larger values wrap. 100 Hz, quality 1.0 and -6 dB pack to 0x03E80AC3.
    const quint32 frequency = quint32(tenths(f.frequency) << 16) & 0x0FFF0000u;
    const quint32 quality = quint32(tenths(f.quality) << 8) & 0xFF00u;
    // Attenuation is stored as tenths above -25.5 dB: 0 dB is 255, -6 dB is 195 and -25.5 dB is 0.
    const quint32 attenuation = quint32(std::floor(f.attenuation * 10.0 + 255.0 + 0.5)) & 0xFFu;
    return frequency | quality | attenuation;
}

NotchFilterFields unpackNotchFilter(double value)
{
    const quint32 v = truncateToBits32(value);
    NotchFilterFields f;
    f.frequency = (v >> 16) * 0.1;
    f.quality = ((v >> 8) & 0xFF) * 0.1;
    f.attenuation = -(255 - int(v & 0xFF)) * 0.1;
    return f;
}

quint32 packSerialEncoder(const SerialEncoderFields &f)
{
    // The two bit counts are not masked, so each must lie within 0 to 255 or it spills into the
    // next field. 17 single-turn bits, 12 multi-turn bits and protocol 2 give 0x20C11.
    return quint32(f.singleTurnBits) | (quint32(f.multiTurnBits) << 8) | ((quint32(f.protocol) << 16) & 0xF0000u);
}

SerialEncoderFields unpackSerialEncoder(double value)
{
    const quint32 v = truncateToBits32(value);
    SerialEncoderFields f;
    f.singleTurnBits = int(v & 0xFF);
    f.multiTurnBits = int((v >> 8) & 0xFF);
    f.protocol = int((v >> 16) & 0xF);
    return f;
}

int serialEncoderResolution(int singleTurnBits, int minBits, int maxBits)
{
    // std::clamp needs its lower bound not above its upper one, so minBits must not exceed maxBits
    // or 32, and maxBits must not be negative.
    const int bits = std::clamp(singleTurnBits, std::max(minBits, 0), std::min(maxBits, 32));
    // 17 bits give 32768, and 0 or 1 bit gives 0 because the fraction is dropped. The 32-bit
    // ceiling gives 2^30, which fits an int.
    return int(std::min(std::ldexp(0.25, bits), double(std::numeric_limits<int>::max())));
}

quint32 packCommutation(const CommutationFields &f)
{
    // The signed step matters, since converting a negative double straight to an unsigned type is
    // undefined. -90 degrees becomes -16383, is masked to 49153 and reads back as about 270
    // degrees.
    const quint32 offset = quint32(qint64(f.offsetDegrees * 65535.0 / 360.0)) & 0xFFFFu;
    return offset | choice(f.sensor, commutationSensorOn, commutationSensorInverted);
}

CommutationFields unpackCommutation(double value)
{
    const quint32 v = truncateToBits32(value);
    CommutationFields f;
    f.offsetDegrees = (v & 0xFFFF) * 360.0 / 65536.0;
    const quint32 sensor = v & (commutationSensorOn | commutationSensorInverted);
    f.sensor = sensor == commutationSensorOn ? 1 : sensor == (commutationSensorOn | commutationSensorInverted) ? 2 : 0;
    return f;
}
