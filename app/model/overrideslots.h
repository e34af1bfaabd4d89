#pragma once

#include "parameters.h"

#include <QString>

#include <optional>

// The parameter override slots: on every Apply, after the catalogue's parameters, the value that
// overrideVal<n> holds is written to the drive address that overrideAddr<n> holds (n = 1 .. 3), for
// any address the overrides dialog accepts.
inline constexpr unsigned overrideSlotCount = 3;

QString overrideAddressName(unsigned slot);
QString overrideValueName(unsigned slot);

struct OverrideWrite
{
    qint16 address; // as it is sent
    qint32 value;
};

// What slot `slot` of the set writes on every Apply; none while its address is 0.
std::optional<OverrideWrite> overrideWrite(const Parameters &set, unsigned slot);

// The slots the set sets, each with its address and value, and what a slot aimed at the device
// command register or at a read-only parameter of the set does; empty when no slot is set.
QString overrideSlotsNote(const Parameters &set);
