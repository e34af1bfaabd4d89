#pragma once

#include "capability.h"
#include "singleparam.h"

#include <QList>
#include <QMetaType>
#include <QString>

// What the set's owner knows of a settings file's load beyond the set itself.
struct SettingsFileRules
{
    // A drive is connected: the records keep their limits, which are the drive's, and take only values.
    bool keepLimits = false;
};

// An ordered set of parameter records, keyed by name. A plain value type: copies share their
// storage until one is written, so a set can travel between threads by value. Lookups by name
// take the first record of that name; nothing keeps names unique.
class Parameters
{
public:
    void addParameter(const SingleParam &param);
    void addParameter(int addr, const QString &name, double scaling, double offset, bool readonly, bool boundToWidget,
                      const QString &supportedDevices, Capability requiredCapability);
    // Writable, bound to its widget, on every model.
    void addParameter(int addr, const QString &name, Capability requiredCapability = CapBase);

    int getParamCount() const;
    // index must lie in 0 .. getParamCount() - 1.
    SingleParam getParam(int index) const;
    // A default record named "NULL" when the set holds no record of that name.
    SingleParam getParam(const QString &name, bool *found = nullptr) const;
    // Sets the value as given (no scaling); false when no record has the name.
    bool setParamValue(const QString &name, double value);

    // Replace every field of the stored record. Returns whether this modifies a writable value.
    bool replaceParam(const SingleParam &param, int index);
    bool replaceParam(const SingleParam &param);

    // Drops the records that the device does not have; the capability words CAPS* always stay.
    void removeUnusedParamsInCurrentDevice(const QString &deviceModelName, const QList<Capability> &capabilities);

    // Settings file (".drc"): each returns an empty text on success, otherwise the message to
    // show; a load succeeds with a text beginning "Warning: " when the file comes from another
    // device type or sets parameter overrides (each named). A load refuses what is not a regular file
    // or is larger than maxSettingsFileBytes, a field that is no number where a number belongs, a
    // key given twice with other texts, a line that is no section, key or comment, and an entry whose
    // address, scaling, offset or read-only flag differs from the set's record of that name (the set
    // holds the program's catalogue; files the program writes always agree with it), naming the
    // line, the key and the reason.
    QString saveToFile(const QString &fileName, const QString &deviceModelName,
                       const QList<Capability> &capabilities) const;
    // Every entry, for a save before any drive has been identified.
    QString saveAllToFile(const QString &fileName) const;
    QString loadFromFile(const QString &fileName, const SettingsFileRules &rules = {});
    static constexpr qint64 maxSettingsFileBytes = 1024 * 1024;

    // Listings for people: plain text and an HTML table in set order, and a wiki table of the
    // widget-bound records sorted by address.
    QString getParamsTXTList() const;
    QString getParamsHTMLList() const;
    QString getFullParamListAsString() const;

private:
    int indexOf(const QString &name) const;
    QString loadFile(const QString &fileName, const SettingsFileRules &rules);

    QList<SingleParam> params;
};

Q_DECLARE_METATYPE(Parameters)
