#pragma once

#include <QtGlobal>

// Drive parameters that pack several window controls into one number, and their packing both
// ways. Packing builds the value from the controls' states; bits that no control owns come out 0.
// Unpacking takes the parameter's value as the drive or a settings file gives it.

// FLAGS: check boxes CEN, CED, FBI, AXI, CEP, CIS, BAP, CSN and the combo boxes FBH and LSP.
struct FlagsFields
{
    bool cen = false;
    bool ced = false;
    bool fbi = false;
    bool axi = false;
    bool cep = false;
    bool cis = false;
    int fbh = 0; // 0 off, 1 non-inverted, 2 inverted Hall sensors
    bool bap = false;
    int lsp = 0; // limit switch polarity: 0 high, 1 low when overtravel
    bool csn = false;
};
// The polarity bit is written only for a drive that can take it.
quint32 packFlags(const FlagsFields &f, bool hasLimitSwitchPolarity);
FlagsFields unpackFlags(double value);

// HOMING: combo boxes HME, HMS, HMI and check boxes HFO, HAP.
struct HomingFields
{
    int hme = 0; // 0 disabled, 1 on command, 2 on power-on
    int hms = 0; // home switch search: 0 none, 1 negative, 2 positive
    int hmi = 0; // index pulse search: 0 none, 1 negative, 2 positive
    bool hfo = false;
    bool hap = false; // homing on the absolute encoder position
};
// The absolute-position bit is written only when that homing is possible at all.
quint32 packHoming(const HomingFields &f, bool absoluteHomingPossible);
HomingFields unpackHoming(double value);

// NOTCHFILT: the notch filter's frequency NFF (Hz), quality NFQ and attenuation NFA (negative dB),
// each in steps of 0.1.
struct NotchFilterFields
{
    double frequency = 0;
    double quality = 0;
    double attenuation = 0;
};
quint32 packNotchFilter(const NotchFilterFields &f);
NotchFilterFields unpackNotchFilter(double value);

// SERIALENCBITS: the serial encoder's single-turn bits FBST, multi-turn bits FBMT and protocol FBS.
struct SerialEncoderFields
{
    int singleTurnBits = 0;
    int multiTurnBits = 0;
    int protocol = 0; // 0 BiSS C, 1 BiSS B, 2 SSI, 3 SSI gray code, 4 SSI AMS
};
quint32 packSerialEncoder(const SerialEncoderFields &f);
SerialEncoderFields unpackSerialEncoder(double value);

// Feedback resolution FBR of a serial encoder with that many single-turn bits: 2^bits / 4 counts.
// The bit count is first held within minBits .. maxBits (the range the window accepts), so a count
// of 255 from a drive without such an encoder cannot overflow.
int serialEncoderResolution(int singleTurnBits, int minBits, int maxBits);

// COMMUTATIONCFG: the commutation sensor's offset FCO in degrees and its mode FCS.
struct CommutationFields
{
    double offsetDegrees = 0;
    int sensor = 0; // 0 off, 1 enabled, 2 enabled with inverted direction
};
// Degrees go out as 65535 / 360 counts and come back as 65536 / 360, as the drive expects: a value
// read and written back may lose one count.
quint32 packCommutation(const CommutationFields &f);
CommutationFields unpackCommutation(double value);
