/*
 * Pairs two parameter sets by index and stores the pairs by name; before a write, each name is
 * looked up to restore values the widgets could not show.
 */
#include "drivevalues.h"

DriveValues driveValuesAsShown(const Parameters &fromDrive, const Parameters &shown)
{
    DriveValues values;
    for (int i = 0; i < fromDrive.getParamCount() && i < shown.getParamCount(); ++i) {
        const SingleParam p = fromDrive.getParam(i);
        values.insert(p.name, {p.value, shown.getParam(i).value});
    }
    return values;
}

DriveValues loadedValuesAsShown(const Parameters &loaded, const Parameters &shown)
{
    Parameters taken = loaded;
    for (int i = 0; i < taken.getParamCount(); ++i) {
        SingleParam p = taken.getParam(i);
        p.value = p.valueWithinLimits();
        taken.replaceParam(p, i);
    }
    return driveValuesAsShown(taken, shown);
}

Parameters valuesToWrite(const Parameters &shown, const DriveValues &drive)
{
    Parameters out = shown;
    for (int i = 0; i < out.getParamCount(); ++i) {
        SingleParam p = out.getParam(i);
        const auto it = drive.constFind(p.name);
        // The match is exact: 2.7 shown as 3 and left at 3 goes out as 2.7, while an edit to 4
        // stays 4.
        if (it == drive.cend() || p.value != it->shown)
            continue;
        p.value = it->fromDrive;
        out.replaceParam(p, i);
    }
    return out;
}
