// Fuzzes the settings file reader as the worker loads a file: the input is the text of a ".drc"
// file, loaded by the worker's rules into its catalogue, once as a connected drive's table and once
// offline. A load that fails must leave the table exactly as it was, no load adds or drops records,
// and a table a load took is saved as a file that loads again.
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

#include "connection.h"
#include "settingsfileload.h"

namespace {

// A worker whose thread is not started: only its catalogue is used.
class Catalogue : public Connection
{
public:
    Catalogue()
        : Connection(nullptr, false)
    {
    }
};

// The worker's catalogue with values and limits of a connected drive.
Parameters connectedTable()
{
    Catalogue worker;
    Parameters table;
    QObject::connect(&worker, &Connection::parametersRetreived, [&](const Parameters &p, bool) { table = p; });
    worker.emitParameters();
    for (int i = 0; i < table.getParamCount(); ++i) {
        SingleParam p = table.getParam(i);
        p.value = 1;
        p.min = -1000;
        p.max = 100000;
        table.replaceParam(p, i);
    }
    table.setParamValue(QStringLiteral("HWTYPE"), 11001);
    return table;
}

SettingsFileLoad connectedLoad()
{
    SettingsFileLoad load;
    load.connected = true;
    load.deviceModelName = QStringLiteral("PEXA Pro");
    load.capabilities = {CapBase, CapNotchFilter, CapSerialEncoder, CapCommutationSensor, CapScopeTriggerDelay};
    // Some of the window's choices, with their numbers of items.
    load.choices = {{QStringLiteral("CM"), 3},  {QStringLiteral("MT"), 5},  {QStringLiteral("TBW"), 12},
                    {QStringLiteral("FOC"), 7}, {QStringLiteral("FBD"), 8}, {QStringLiteral("CEI"), 2}};
    return load;
}

bool sameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool sameRecord(const SingleParam &a, const SingleParam &b)
{
    return a.name == b.name && a.addr == b.addr && a.readonly == b.readonly && sameNumber(a.value, b.value)
           && sameNumber(a.min, b.min) && sameNumber(a.max, b.max) && sameNumber(a.scaling, b.scaling)
           && sameNumber(a.offset, b.offset);
}

QString scratchFile(const char *what)
{
    return QStringLiteral("%1/tunelo-fuzz-%2-%3.drc").arg(QDir::tempPath()).arg(getpid()).arg(QLatin1String(what));
}

void loadAndCheck(const Parameters &before, const QString &path, const SettingsFileLoad &load)
{
    Parameters table = before;
    const QString message = loadSettingsFile(table, path, load);
    if (table.getParamCount() != before.getParamCount())
        abort();
    if (!settingsFileLoaded(message)) {
        for (int i = 0; i < before.getParamCount(); ++i)
            if (!sameRecord(table.getParam(i), before.getParam(i)))
                abort();
        return;
    }
    const QString saved = scratchFile("saved");
    if (!table.saveAllToFile(saved).isEmpty())
        abort();
    Parameters again = before;
    const bool loadedAgain = settingsFileLoaded(loadSettingsFile(again, saved, load));
    QFile::remove(saved);
    if (!loadedAgain)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Parameters connected = connectedTable();
    static const SettingsFileLoad whileConnected = connectedLoad();
    static const SettingsFileLoad offline = [] {
        SettingsFileLoad load = connectedLoad();
        load.connected = false;
        return load;
    }();
    const QString path = scratchFile("input");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            abort();
    }
    loadAndCheck(connected, path, whileConnected);
    loadAndCheck(connected, path, offline);
    QFile::remove(path);
    return 0;
}
