// Fuzzes the firmware container reader with whole files. Whatever the header claims, a load reads no
// more words than the file holds, and a successful load describes the file exactly.
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

#include "firmwarefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QStringLiteral("%1/tunelo-fuzz-%2.bvf").arg(QDir::tempPath()).arg(getpid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            abort();
    }

    FirmwareFile firmware;
    const QString message = firmware.loadFile(path, 11000);
    QFile::remove(path);

    const qsizetype words = firmware.ioWords.size() + firmware.bkWords.size();
    if (words > 0 && qsizetype(size) < 20 + 2 * words)
        abort();
    if (message.isEmpty()) {
        const quint32 core = firmware.secondaryLength == 0xFFFFFFFF ? 0 : firmware.secondaryLength;
        if (firmware.ioWords.size() * 2 != firmware.primaryLength || firmware.bkWords.size() * 2 != core
            || qsizetype(size) != 20 + 2 * words)
            abort();
    }
    return 0;
}
