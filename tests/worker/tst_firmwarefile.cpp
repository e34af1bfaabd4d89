// The firmware container reader, on files built byte by byte.

#include "firmwarebuilder.h"
#include "firmwarefile.h"
#include "workertest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using Words = QList<quint16>;

namespace {

// Works on its own copy and changes a single bit, so the file keeps its length and only its
// content differs.
QByteArray flipped(QByteArray b, qsizetype at)
{
    b[at] = char(b[at] ^ 0x01);
    return b;
}

// With hasCore left true, an empty core gives a file that states a core length of 0; false gives
// one without a core image.
FirmwareBuilder withIo(const Words &io, const Words &core = {}, bool hasCore = true)
{
    FirmwareBuilder f;
    f.io = io;
    f.core = core;
    f.hasCore = hasCore;
    return f;
}

} // namespace

void WorkerTest::firmwareFile_data()
{
    QTest::addColumn<QByteArray>("file"); // a null array: no file at all
    QTest::addColumn<int>("hwType");
    QTest::addColumn<QString>("error");
    QTest::addColumn<Words>("io");
    QTest::addColumn<Words>("core");

    const Words io{0x1234, 0xABCD, 0x0001};
    const Words core{0xBEEF, 0x8000};
    const FirmwareBuilder valid = withIo(io, core);
    const QString corrupted = "File corrupted";

    QTest::newRow("both images") << valid.bytes() << 11000 << "" << io << core;
    QTest::newRow("no core image") << withIo(io, {}, false).bytes() << 11000 << "" << io << Words{};
    QTest::newRow("core length 0") << withIo(io).bytes() << 11000 << "" << io << Words{};
    // 20 bytes are the 16 before the first image plus a 4-byte checksum, with no image data
    // between them.
    QTest::newRow("minimal 20 bytes") << withIo({}).bytes() << 11000 << "" << Words{} << Words{};
    QTest::newRow("no file") << QByteArray() << 11000 << "Can't open file" << Words{} << Words{};
    // An empty array is not a null one, so this row does create a file, of length 0.
    QTest::newRow("empty file") << QByteArray("") << 11000 << "Unknown file type" << Words{} << Words{};
    FirmwareBuilder f = valid;
    f.magic = "BVFX";
    QTest::newRow("bad magic") << f.bytes() << 11000 << "Unknown file type" << Words{} << Words{};
    f = valid;
    f.version = 299;
    QTest::newRow("version 299") << f.bytes() << 11000 << "Unsupported FW file version" << Words{} << Words{};

    const QString otherDevice = "Selected firmware file not meant for the connected device type";
    f = valid;
    // The accepted types share their whole thousands: 11400 and 11999 both give 11, while 12000
    // gives 12 and is refused.
    f.deviceType = 11400;
    QTest::newRow("11400 for 11999") << f.bytes() << 11999 << "" << io << core;
    QTest::newRow("11400 for 12000") << f.bytes() << 12000 << otherDevice << Words{} << Words{};
    f.deviceType = 40000;
    QTest::newRow("40000 for 40123") << f.bytes() << 40123 << "" << io << core;
    // The sign counts too: the same magnitude with a minus is another device.
    QTest::newRow("40000 for -40000") << f.bytes() << -40000 << otherDevice << Words{} << Words{};

    // Header, I/O image (6 bytes), core image (4 bytes), checksum.
    QTest::newRow("flipped image byte") << flipped(valid.bytes(), 17) << 11000 << corrupted << Words{} << Words{};
    QTest::newRow("flipped core byte") << flipped(valid.bytes(), 24) << 11000 << corrupted << Words{} << Words{};
    QTest::newRow("flipped checksum byte") << flipped(valid.bytes(), 27) << 11000 << corrupted << Words{} << Words{};
    QTest::newRow("cut short") << valid.bytes().chopped(1) << 11000 << corrupted << Words{} << Words{};
    QTest::newRow("trailing byte") << valid.bytes() + '\0' << 11000 << corrupted << Words{} << Words{};
    f = valid;
    // The length is even, so oddness cannot be what rejects it. In 32-bit arithmetic 16 +
    // 0xFFFFFFFE would wrap to 14, so a size check must not rely on such a sum.
    f.primaryLength = 0xFFFFFFFE;
    QTest::newRow("oversize length") << f.bytes() << 11000 << corrupted << Words{} << Words{};
    // A 3-byte image with a matching file size: not whole words.
    f = withIo({}, {}, false);
    // The builder only states the length 3; the three bytes are inserted at offset 16 afterwards,
    // so the checksum has to be redone last.
    f.primaryLength = 3;
    QTest::newRow("odd length") << FirmwareBuilder::resummed(f.bytes().insert(16, "abc", 3)) << 11000 << corrupted
                                << Words{} << Words{};
}

void WorkerTest::firmwareFile()
{
    QFETCH(QByteArray, file);
    QFETCH(int, hwType);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString name = dir.filePath("fw.bvf");
    // The file object closes at the end of this block, which flushes the bytes to disk before
    // loadFile reads them.
    if (!file.isNull()) {
        QFile out(name);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }

    FirmwareFile firmware;
    QCOMPARE(firmware.loadFile(name, hwType), error);
    // An empty string means success. The image columns of failing rows are only fillers and are
    // not compared.
    if (error.isEmpty()) {
        QTEST(firmware.ioWords, "io");
        QTEST(firmware.bkWords, "core");
        // The getters must set these flags themselves: hasIo has to become true when there are I/O
        // words, and hasCore false when there is no core image.
        bool hasIo = false;
        bool hasCore = true;
        QCOMPARE(firmware.getHostFWcontents(hasIo), firmware.ioWords);
        QCOMPARE(firmware.getBKcontents(hasCore), firmware.bkWords);
        QCOMPARE(hasIo, !firmware.ioWords.isEmpty());
        QCOMPARE(hasCore, !firmware.bkWords.isEmpty());
    }
}

void WorkerTest::firmwareFileNotRegular_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a link to a device") << "device";
}

// Only a regular file is read: opening a pipe would hold the worker until something writes to it.
void WorkerTest::firmwareFileNotRegular()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString name = dir.filePath("fw.bvf");
    // The pipe has no writer, and /dev/zero never reaches an end. The second case goes through a
    // link, so the check has to look at the link's target.
    if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    else
        QVERIFY(QFile::link("/dev/zero", name));
    FirmwareFile firmware;
    // The error is the same as for a missing file.
    QCOMPARE(firmware.loadFile(name, 11000), QString("Can't open file"));
}
