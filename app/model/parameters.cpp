/*
 * Keeps the parameter records in one list and does the lookups, edits and filtering on it. Access
 * by name goes through one linear search, while access by index goes straight to the list and
 * relies on the caller for a valid index. Removing records moves the later ones down, so an index
 * found earlier must not be used after that.
 */
#include "parameters.h"

#include "tracecategories.h"

void Parameters::addParameter(const SingleParam &param)
{
    params.append(param);
}

void Parameters::addParameter(int addr, const QString &name, double scaling, double offset, bool readonly,
                              bool boundToWidget, const QString &supportedDevices, Capability requiredCapability)
{
    SingleParam p;
    p.addr = addr;
    p.name = name;
    p.scaling = scaling;
    p.offset = offset;
    p.readonly = readonly;
    p.boundToWidget = boundToWidget;
    p.supportedDevices = supportedDevices;
    p.requiredCapability = requiredCapability;
    params.append(p);
}

void Parameters::addParameter(int addr, const QString &name, Capability requiredCapability)
{
    addParameter(addr, name, 1.0, 0.0, false, true, QString::fromLatin1(SingleParam::DefaultSupportedDevices),
                 requiredCapability);
}

int Parameters::getParamCount() const
{
    return int(params.size());
}

SingleParam Parameters::getParam(int index) const
{
    return params.at(index);
}

int Parameters::indexOf(const QString &name) const
{
    for (int i = 0; i < params.size(); ++i) {
        if (params.at(i).name == name)
            return i;
    }
    return -1;
}

SingleParam Parameters::getParam(const QString &name, bool *found) const
{
    const int i = indexOf(name);
    // This flag is the sure sign of a miss, since a stored record could itself be named "NULL".
    if (found)
        *found = i >= 0;
    if (i >= 0)
        return params.at(i);
    SingleParam missing;
    missing.name = QStringLiteral("NULL");
    return missing;
}

bool Parameters::setParamValue(const QString &name, double value)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    // Writing through the index operator detaches shared storage first, so copies of the set taken
    // earlier keep the old value.
    params[i].value = value;
    return true;
}

bool Parameters::replaceParam(const SingleParam &param, int index)
{
    SingleParam &stored = params[index];
    // A NaN differs from everything, so a NaN value always counts as a change.
    const bool modified = stored.value != param.value && !param.readonly;
    if (modified) {
        qCDebug(lcParameters) << "MODIFIED PARAM" << param.name << param.addr << "==" << stored.addr << param.value
                              << "!=" << stored.value;
    }
    // Done even when nothing counts as modified, so that the other fields and a read-only value
    // are taken over too. The comparison has to come first, because stored refers to the very
    // record overwritten here.
    stored = param;
    return modified;
}

bool Parameters::replaceParam(const SingleParam &param)
{
    const int i = indexOf(param.name);
    // An unknown name is not added, and it gives the same false as an unchanged value.
    return i >= 0 && replaceParam(param, i);
}

void Parameters::removeUnusedParamsInCurrentDevice(const QString &deviceModelName,
                                                   const QList<Capability> &capabilities)
{
    // saveToFile selects its entries by the same test, so change both together.
    params.removeIf([&](const SingleParam &p) {
        return !p.supportedInDevice(deviceModelName, capabilities) && !p.name.startsWith(QLatin1String("CAPS"));
    });
}
