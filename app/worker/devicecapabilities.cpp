/*
 * Builds the feature list in one pass of independent checks on the model family, the Pro flag, two
 * capability words and two version numbers. The order of the checks is the order of the list, and
 * each capability is appended at a single place, which is what keeps repetitions out without a
 * search. A new check must keep to both rules.
 */
#include "devicecapabilities.h"

#include "devicemodelnames.h"

#include "jb_consts.h"

QList<Capability> grantCapabilities(const CapabilityInputs &in)
{
    const int family = in.modelFamily;
    const bool pexaNuvikOrOem = family == DeviceModelNames::FamilyPexa || family == DeviceModelNames::FamilyNuvik
                                || family == DeviceModelNames::FamilyOEM;
    const auto caps2Has = [&](int bit) { return (in.caps2 & bit) != 0; };

    QList<Capability> caps{CapBase};
    if (pexaNuvikOrOem)
        caps << CapRestartToDFU << CapFactoryResetOnUpgrade << CapResetPositionOnModeChange << CapUnscaledTravelLimits
             << CapMeasureMotorRL;
    if (family == DeviceModelNames::FamilyKalder)
        caps << CapDualCPUFirmware;
    if (in.pexaPro)
        caps << CapHomingInAnyControlMode << CapNotchFilter << CapTorqueEffects;
    if (in.caps1 & JB_CAPS1_SERIAL_ENCODER)
        caps << CapSerialEncoder;
    // The above-12X bit adds its ripple capability only inside this branch; the later test of the
    // same bit grants CapCaps2Bit8 whatever the family.
    if (in.pexaPro || family == DeviceModelNames::FamilyOEM) {
        caps << CapRippleCompensation;
        if (caps2Has(JB_CAPS2_RIPPLE_ABOVE_12X))
            caps << CapRippleCompensationAbove12X;
    }
    // The comparison is strict: version 1100 gets nothing, 1101 does.
    if ((family == DeviceModelNames::FamilyPexa || family == DeviceModelNames::FamilyNuvik)
        && in.bkFirmwareVersion > 1100)
        caps << CapLimitSwitchPolarity;
    // A commutation sensor rules out CapHallSensors, and a Nuvik drive without one gets neither.
    if (in.caps1 & JB_CAPS1_COMMUTATION_SENSOR)
        caps << CapCommutationSensor;
    else if (family != DeviceModelNames::FamilyNuvik)
        caps << CapHallSensors;
    if (caps2Has(JB_CAPS2_SCOPE_TRIGGER_DELAY))
        caps << CapScopeTriggerDelay << CapScopeArmParameter;
    if (caps2Has(JB_CAPS2_RIPPLE_ABOVE_12X))
        caps << CapCaps2Bit8;
    if (caps2Has(JB_CAPS2_STATUS_SOUNDS))
        caps << CapStatusSounds;
    if (caps2Has(JB_CAPS2_HOMING_SECOND_APPROACH))
        caps << CapHomingSecondApproach;
    if (caps2Has(JB_CAPS2_HOME_SWITCH_SOURCE))
        caps << CapHomeSwitchSource;
    if (in.protocolVersion > 26)
        caps << CapForceEnableControlBit << CapClearsParam16OnConnect;
    if (caps2Has(JB_CAPS2_ABSOLUTE_ENCODER_HOMING))
        caps << CapAbsoluteEncoderHoming << CapCaps2Bit12;
    if (caps2Has(JB_CAPS2_BIT13))
        caps << CapCaps2Bit13;
    if (caps2Has(JB_CAPS2_FORCE_CONTROL))
        caps << CapForceControl;
    return caps;
}
