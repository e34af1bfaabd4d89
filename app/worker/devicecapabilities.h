#pragma once

#include "capability.h"

#include <QList>

// What the worker knows of a drive that decides its optional features.
struct CapabilityInputs
{
    int modelFamily = 0;
    bool pexaPro = false; // the model name contains "PEXA PRO"
    int caps1 = 0;        // capability words read from the drive
    int caps2 = 0;
    int bkFirmwareVersion = 0;
    int protocolVersion = 0;
};

// The drive's capabilities in grant order, without repetitions; CapBase always first.
QList<Capability> grantCapabilities(const CapabilityInputs &in);
