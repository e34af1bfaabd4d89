#pragma once

// Optional features of a connected drive. The worker grants them from the drive's model family,
// capability words and versions; parameters, tasks and the window test for them.
enum Capability {
    CapBase = 0, // held by every drive
    CapRestartToDFU = 1,
    CapMeasureMotorRL = 2,
    CapFactoryResetOnUpgrade = 3,
    CapResetPositionOnModeChange = 4,
    CapDualCPUFirmware = 5,
    CapHomingInAnyControlMode = 6,
    CapUnscaledTravelLimits = 7,
    CapNotchFilter = 8,
    CapTorqueEffects = 9,
    CapRippleCompensation = 10,
    CapLimitSwitchPolarity = 11,
    CapSerialEncoder = 12,
    CapCommutationSensor = 13,
    CapHallSensors = 14,
    CapScopeTriggerDelay = 15,
    CapCaps2Bit8 = 16,
    CapScopeArmParameter = 17,
    CapRippleCompensationAbove12X = 18,
    CapStatusSounds = 19,
    CapHomingSecondApproach = 20,
    CapHomeSwitchSource = 21,
    CapForceEnableControlBit = 22,
    CapClearsParam16OnConnect = 23,
    CapAbsoluteEncoderHoming = 24,
    CapCaps2Bit13 = 25,
    CapCaps2Bit12 = 26,
    CapForceControl = 27,
};
