/*
 * Turns a drive's model family, capability words and versions into the list of features it is
 * granted. The result depends on the inputs alone, and no state is kept. Features are appended as
 * the tests pass, with CapBase first for any input.
 */
#include "devicecapabilities.h"

#include "devicemodelnames.h"

QList<Capability> grantCapabilities(const CapabilityInputs &in)
{
    const int family = in.modelFamily;
    const bool pexaNuvikOrOem = family == DeviceModelNames::FamilyPexa
                                || family == DeviceModelNames::FamilyNuvik
                                || family == DeviceModelNames::FamilyOEM;
    const auto caps2Bit = [&](int bit) { return (in.caps2 & (1 << bit)) != 0; };

    QList<Capability> caps{CapBase};
    if (pexaNuvikOrOem)
        caps << CapRestartToDFU << CapFactoryResetOnUpgrade << CapResetPositionOnModeChange
             << CapUnscaledTravelLimits << CapMeasureMotorRL;
    if (family == DeviceModelNames::FamilyKalder)
        caps << CapDualCPUFirmware;
    if (in.pexaPro)
        caps << CapHomingInAnyControlMode << CapNotchFilter << CapTorqueEffects;
    // Either of bits 15 and 16 is enough.
    if (in.caps1 & 0x18000)
        caps << CapSerialEncoder;
    if (in.pexaPro || family == DeviceModelNames::FamilyOEM) {
        caps << CapRippleCompensation;
        // Bit 8 is tested again below, where it grants CapCaps2Bit8 whatever the model.
        if (caps2Bit(8))
            caps << CapRippleCompensationAbove12X;
    }
    // Version 1100 itself does not qualify; 1101 does.
    if ((family == DeviceModelNames::FamilyPexa || family == DeviceModelNames::FamilyNuvik)
        && in.bkFirmwareVersion > 1100)
        caps << CapLimitSwitchPolarity;
    // A drive gets one of these two at most; a Nuvik drive without the bit gets neither.
    if (in.caps1 & 0x80000)
        caps << CapCommutationSensor;
    else if (family != DeviceModelNames::FamilyNuvik)
        caps << CapHallSensors;
    if (caps2Bit(7))
        caps << CapScopeTriggerDelay << CapScopeArmParameter;
    if (caps2Bit(8))
        caps << CapCaps2Bit8;
    if (caps2Bit(9))
        caps << CapStatusSounds;
    if (caps2Bit(11))
        caps << CapHomingSecondApproach;
    if (caps2Bit(10))
        caps << CapHomeSwitchSource;
    if (in.protocolVersion > 26)
        caps << CapForceEnableControlBit << CapClearsParam16OnConnect;
    if (caps2Bit(12))
        caps << CapAbsoluteEncoderHoming << CapCaps2Bit12;
    if (caps2Bit(13))
        caps << CapCaps2Bit13;
    if (caps2Bit(14))
        caps << CapForceControl;
    return caps;
}
