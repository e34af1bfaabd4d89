#pragma once

#include "parameters.h"

#include <QHash>
#include <QString>

// The values a drive gave (or a loaded file holds), each with the value the window's widgets give
// back for it. Widgets cannot show every value (a spin box drops fractions, a packed word loses the
// bits no widget owns, a range clamps), so a parameter the user left alone is written back with the
// drive's own value, or the file's.
struct DriveValue
{
    double fromDrive = 0;
    double shown = 0;
};
using DriveValues = QHash<QString, DriveValue>;

// `fromDrive` as read, `shown` as the widgets gave it back, entry by entry.
DriveValues driveValuesAsShown(const Parameters &fromDrive, const Parameters &shown);
// The same for a loaded set, each value as the load takes it: held by its limits, as the load's
// message says of a value outside the connected drive's limits.
DriveValues loadedValuesAsShown(const Parameters &loaded, const Parameters &shown);

// The set to write: `shown`, except that each parameter whose widgets still give what they gave for
// the drive's value keeps the drive's value. Only an edit changes what the drive holds.
Parameters valuesToWrite(const Parameters &shown, const DriveValues &drive);
