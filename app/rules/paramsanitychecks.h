#pragma once

#include <QString>
#include <QStringList>

// What the parameter sanity checks read from the window's widgets. Velocities are already in the
// user's machine units: `velocityLimit` (CVL) with the divider, `overSpeedThreshold` (FEV) without.
struct SanityInputs
{
    int homingModeIndex = 0;          // HME, 0 = disabled
    int hardStopThreshold = 0;        // HMH
    int trackingErrorThreshold = 0;   // FPT
    int controlModeIndex = 0;         // CM: 0 position, 1 velocity, 2 torque
    double velocityLimit = 0;         // CVL
    double overSpeedThreshold = 0;    // FEV
    int homeSwitchSourceIndex = 0;    // HSS
    int limitSwitchFunctionIndex = 0; // LSF, 0 = do nothing
    bool hasHomeSwitchSource = false; // the connected drive has CapHomeSwitchSource
};

// The warnings of the failed checks, in the checks' order; empty when all pass.
QStringList paramSanityWarnings(const SanityInputs &in);

// The rich-text message listing the warnings; empty for no warnings.
QString paramSanityMessage(const QStringList &warnings);
