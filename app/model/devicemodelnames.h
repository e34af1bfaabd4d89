#pragma once

#include <QString>

// Names and model families of drives, from the hardware type number. Pure functions, callable
// from any thread. The connection worker derives from this class so that its callers reach them
// as Connection::deviceModelName and so on.
class DeviceModelNames
{
public:
    enum ModelFamily {
        FamilyUnknown = 0,
        FamilyKalder = 1,
        FamilyPexa = 2,
        FamilyNuvik = 3,
        FamilyOEM = 4,
    };

    static int getDeviceModelFamily(int hwType);
    // Model name such as "PEXA Pro"; with the maker's name in front when asked for. An
    // unrecognised type gives "Unknown device type: <type>" and never the maker's name.
    static QString deviceModelName(int hwType, bool withMakerName);
    // The name with its words replaced by their translations for display.
    static QString translateDeviceNameForGUI(const QString &name);
    static QString deviceModelNameTranslated(int hwType, bool withMakerName);
};
