// Fuzzes the settings file reader: the input is the text of a ".drc" file loaded into a parameter
// set such as the worker holds. A load that fails must leave the set exactly as it was, and no load
// adds or drops records.
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

#include "parameters.h"

namespace {

SingleParam record(int addr, const char *name, double value, bool readonly, double scaling = 1, double offset = 0)
{
    SingleParam p;
    p.addr = addr;
    p.name = QString::fromLatin1(name);
    p.value = value;
    p.min = -1e6;
    p.max = 1e6;
    p.readonly = readonly;
    p.scaling = scaling;
    p.offset = offset;
    return p;
}

// The identification entries the reader treats specially, and a few scaled ones.
Parameters connectedSet()
{
    Parameters set;
    set.addParameter(record(6014, "BKFWVER", 1104, true));
    set.addParameter(record(6010, "FWVER", 1104, true));
    set.addParameter(record(6020, "HWTYPE", 11001, true));
    set.addParameter(record(6002, "HWSERIAL", 5001, true));
    set.addParameter(record(6016, "BUILDREVISION", 42, true));
    set.addParameter(record(6006, "CAPS1", 0x98000, true));
    set.addParameter(record(6007, "CAPS2", 0x80, true));
    set.addParameter(record(567, "FLAGS", 5, false));
    set.addParameter(record(571, "MPP", 0, false));
    set.addParameter(record(202, "KVP", 2000, false));
    set.addParameter(record(200, "KVI", 50, false));
    set.addParameter(record(411, "MMC", 6, false, 1000));
    set.addParameter(record(556, "FVT", 20, false, 1000));
    set.addParameter(record(559, "CM", 1, false, 1, -1));
    set.addParameter(record(427, "TRA2", 1, false, 10.24));
    set.addParameter(record(491, "AXS", 1e5, false));
    set.addParameter(record(8120, "overrideAddr1", 0, false));
    return set;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Parameters before = connectedSet();
    static const QString dir = QDir::tempPath();
    static unsigned serial = 0;
    // A new name for every input: the reader must see this input, never a cached earlier file.
    const QString path = QStringLiteral("%1/tunelo-fuzz-%2-%3.drc").arg(dir).arg(getpid()).arg(++serial);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            abort();
    }

    Parameters set = before;
    const QString message = set.loadFromFile(path);
    QFile::remove(path);

    if (set.getParamCount() != before.getParamCount())
        abort();
    if (!message.isEmpty() && !message.startsWith(QLatin1String("Warning"))) {
        for (int i = 0; i < before.getParamCount(); ++i)
            if (!sameRecord(set.getParam(i), before.getParam(i)))
                abort();
    }
    return 0;
}
