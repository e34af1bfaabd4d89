/*
 * Checks saving a parameter set to a settings file and loading it back, on real files in a
 * temporary folder. An empty string from a save or load means success; a load may also succeed
 * with a text that starts with "Warning". Most load tests write a file by hand, load it into a set
 * with known values and then look at both the returned text and the set, because a refused file
 * must leave the set as it was. pexaProSet() is the common starting point, and its KVP of 0.0001
 * serves as the sign that nothing was loaded.
 */
#include "coretest.h"
#include "parameters.h"
#include "settingsfiletext.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QList<Capability> pexaProCaps{CapBase, CapRestartToDFU, CapNotchFilter};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // Gives an empty array when the file cannot be opened, which is why goldenFile checks that its
    // reference is not empty before it compares.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A text written with line feeds as this build writes it: the platform's line ends.
QByteArray withPlatformLineEnds(QByteArray text)
{
    return text.replace("\n", settingsFileLineEnd);
}

// A failed check here ends this helper alone; the test that called it goes on, though it is marked
// as failed. The file is closed at the end of the scope, so the bytes are written out before a
// load opens it.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Gives a writable record for the default devices unless told otherwise. Limits, scaling and
// offset keep their defaults, 0, 1 and 0, as smallFiles shows in its expected text.
SingleParam entry(int addr, const char *name, double value, bool readonly = false,
                  const char *devices = SingleParam::DefaultSupportedDevices)
{
    SingleParam p;
    p.addr = addr;
    p.name = name;
    p.value = value;
    p.readonly = readonly;
    p.supportedDevices = devices;
    return p;
}

// A set as the worker holds it on a PEXA Pro: sixteen records, of which FWVER (Kalder only)
// and SERIALENCBITS (capability not held) are not written, leaving fourteen entries.
Parameters pexaProSet()
{
    // The entries of a saved file are numbered in this order, so moving or adding a record changes
    // the text goldenFile compares with. The values cover different number forms: 1e-05, 1/3,
    // 123456789.123 and 1e14.
    Parameters set;
    set.addParameter(entry(6014, "BKFWVER", 1101, true));
    set.addParameter(entry(6010, "FWVER", 1090, true, "Kalder"));
    set.addParameter(entry(6020, "HWTYPE", 11001, true));
    // Several tests read this value to tell a refused load from a successful one; it must differ
    // from the values their files hold.
    SingleParam kvp = entry(202, "KVP", 0.0001);
    kvp.max = 100000;
    set.addParameter(kvp);
    SingleParam kvi = entry(200, "KVI", 1e-05);
    kvi.min = -1e6;
    kvi.max = 1e6;
    set.addParameter(kvi);
    SingleParam mmc = entry(411, "MMC", 1.0 / 3);
    mmc.scaling = 1000;
    mmc.max = 1e15;
    set.addParameter(mmc);
    // refusedEntries relies on this offset: its file says 0 for CM and must be refused because
    // that differs from -1.
    SingleParam cm = entry(559, "CM", 0);
    cm.offset = -1;
    cm.max = 2;
    set.addParameter(cm);
    SingleParam tra2 = entry(427, "TRA2", -2.5, false, "Pexa Pro,OEM Drive");
    tra2.scaling = 10.24;
    tra2.min = -100;
    tra2.max = 100;
    set.addParameter(tra2);
    SingleParam axs = entry(491, "AXS", 123456789.123);
    axs.scaling = 100000;
    set.addParameter(axs);
    SingleParam serial = entry(574, "SERIALENCBITS", 3);
    serial.requiredCapability = CapSerialEncoder;
    set.addParameter(serial);
    // No model matches NO_DEVICE, yet the capability words are written; the exception goes by
    // name.
    set.addParameter(entry(6006, "CAPS1", 98304, true, "NO_DEVICE"));
    set.addParameter(entry(6007, "CAPS2", 0, true, "NO_DEVICE"));
    SingleParam flags = entry(567, "FLAGS", 5);
    flags.boundToWidget = false;
    set.addParameter(flags);
    // Needs CapNotchFilter and a Pexa Pro, both given in the saves here, so this record is
    // written, unlike SERIALENCBITS.
    SingleParam mpp = entry(571, "MPP", 1e14, false, "Pexa Pro");
    mpp.uiGroupName = "MPPframe";
    mpp.hiddenInMotorModes = {SingleParam::MotorModeStepper};
    mpp.requiredCapability = CapNotchFilter;
    set.addParameter(mpp);
    set.addParameter(entry(556, "FVT", -0.5));
    set.addParameter(entry(6002, "HWSERIAL", 123456, true));
    return set;
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir.isValid()); }

    void goldenFile();
    void smallFiles_data();
    void smallFiles();
    void roundTrip();
    void load_data();
    void load();
    void missingKeysKeepSetValues();
    void refusedEntries_data();
    void refusedEntries();
    void formOfTheFile_data();
    void formOfTheFile();
    void saveLoadSave_data();
    void saveLoadSave();
    void oversizedFile();
    void filesThatAreNotRegular_data();
    void filesThatAreNotRegular();
    void connectedLoadKeepsLimits();
    void shorterFileLeavesNoStaleEntries();
    void failedSaveKeepsOldFile();

private:
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // One folder serves the whole class and goes away with it. Files outlive the test that wrote
    // them, so tests use names of their own or write the file anew before they read it.
    QTemporaryDir dir;
};

void TestSettingsFile::goldenFile()
{
    const QString file = path("golden.drc");
    QCOMPARE(pexaProSet().saveToFile(file, "PEXA Pro", pexaProCaps), QString());
    const QByteArray golden = readAll(QStringLiteral(CORE_TEST_DATA "/pexapro.drc"));
    QVERIFY(!golden.isEmpty());
    // Compared byte for byte, so key order, number format and line ends are pinned along with the
    // values.
    QCOMPARE(readAll(file), withPlatformLineEnds(golden));
}

void TestSettingsFile::smallFiles_data()
{
    QTest::addColumn<Parameters>("set");
    QTest::addColumn<QByteArray>("text");

    // Sections and keys come out in sorted order in these files, [BVT3Params] before [Header] and
    // 1\addr before 1\max.
    const QByteArray header = "\n[Header]\nDRCVersion=110\nTuneloVersion=1.14.0\n"
                              "TuneloVersionInt=11400\n";
    QTest::newRow("empty set") << Parameters() << "[BVT3Params]\nsize=0\n" + header;

    // The capability words are kept although no model has them.
    Parameters nothingSupported;
    // Dropped before the numbering, so CAPS1 becomes entry 1 and size counts 2, not 3.
    nothingSupported.addParameter(entry(1, "NUV", 1, false, "Nuvik"));
    nothingSupported.addParameter(entry(6006, "CAPS1", 2, true, "NO_DEVICE"));
    nothingSupported.addParameter(entry(6007, "CAPS2", 3, true, "NO_DEVICE"));
    QTest::newRow("nothing supported")
        << nothingSupported
        << "[BVT3Params]\n"
           "1\\addr=6006\n1\\max=0\n1\\min=0\n1\\name=CAPS1\n1\\offset=0\n1\\readonly=true\n"
           "1\\scaling=1\n1\\value=2\n"
           "2\\addr=6007\n2\\max=0\n2\\min=0\n2\\name=CAPS2\n2\\offset=0\n2\\readonly=true\n"
           "2\\scaling=1\n2\\value=3\n"
           "size=2\n"
               + header;
}

void TestSettingsFile::smallFiles()
{
    QFETCH(Parameters, set);
    QFETCH(QByteArray, text);

    const QString file = path("small.drc");
    QCOMPARE(set.saveToFile(file, "PEXA Pro", pexaProCaps), QString());
    QCOMPARE(readAll(file), withPlatformLineEnds(text));
}

void TestSettingsFile::roundTrip()
{
    const QString file = path("roundtrip.drc");
    const Parameters saved = pexaProSet();
    QCOMPARE(saved.saveToFile(file, "PEXA Pro", pexaProCaps), QString());

    // The same device, other values.
    Parameters set;
    for (int i = 0; i < saved.getParamCount(); ++i) {
        SingleParam p = saved.getParam(i);
        // Value and limits become 42, so a match below can only come from the file. HWTYPE is
        // spared because a load compares it with the file's, and this test expects the empty text,
        // not the warning about another device type.
        if (p.name != "HWTYPE")
            p.value = p.min = p.max = 42;
        set.addParameter(p);
    }
    QCOMPARE(set.loadFromFile(file), QString());

    for (int i = 0; i < saved.getParamCount(); ++i) {
        const SingleParam before = saved.getParam(i);
        // The same index fits both sets, since a load keeps the order of the records.
        const SingleParam after = set.getParam(i);
        QCOMPARE(after.name, before.name);
        if (before.name == "FWVER" || before.name == "SERIALENCBITS") {
            QCOMPARE(after.value, 42.0); // not in the file
        } else if (before.name == "BKFWVER" || before.name == "HWSERIAL") {
            // They describe the drive that wrote the file.
            QCOMPARE(after.value, -1.0);
        } else {
            QCOMPARE(after.value, before.value);
            QCOMPARE(after.min, before.min);
            QCOMPARE(after.max, before.max);
        }
        QCOMPARE(after.scaling, before.scaling);
        QCOMPARE(after.offset, before.offset);
        QCOMPARE(after.readonly, before.readonly);
        // What the file does not carry stays as the set had it.
        QCOMPARE(after.boundToWidget, before.boundToWidget);
        QCOMPARE(after.supportedDevices, before.supportedDevices);
        QCOMPARE(after.uiGroupName, before.uiGroupName);
        QCOMPARE(after.hiddenInMotorModes, before.hiddenInMotorModes);
        QCOMPARE(after.requiredCapability, before.requiredCapability);
    }
}

void TestSettingsFile::load_data()
{
    QTest::addColumn<QByteArray>("text"); // null: no file at all
    QTest::addColumn<double>("setHwType");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("loaded");

    const QByteArray entries = "[BVT3Params]\n1\\name=KVP\n1\\value=7\n1\\addr=202\n"
                               "2\\name=HWTYPE\n2\\value=11001\n3\\name=FWVER\n3\\value=1000\n"
                               "size=3\n";
    const auto file = [&](const char *header, const QByteArray &body) {
        return QByteArray("[Header]\n") + header + "\n" + body;
    };
    const QString unsupported = "Unsupported file type or version (DRC version %1). Try with later Tunelo version.";

    // No file and a file without DRCVersion give the same answer, version 0.
    QTest::newRow("missing file") << QByteArray() << 0.0 << unsupported.arg(0) << false;
    QTest::newRow("no version") << file("TuneloVersion=1.2.0", entries) << 0.0
                                << unsupported.arg(0) + " File was saved with Tunelo version 1.2.0." << false;
    QTest::newRow("version 120") << file("DRCVersion=120\nTuneloVersion=2.0.0", entries) << 0.0
                                 << unsupported.arg(120) + " File was saved with Tunelo version 2.0.0." << false;
    // The messages carry markup, so characters such as < in the version text have to be escaped.
    // 99 lies just below the accepted 100.
    QTest::newRow("version text escaped")
        << file("DRCVersion=99\nTuneloVersion=<img src=x>", entries) << 0.0
        << unsupported.arg(99) + " File was saved with Tunelo version &lt;img src=x&gt;." << false;
    QTest::newRow("version 110") << file("DRCVersion=110", entries) << 0.0 << QString() << true;
    QTest::newRow("version 100") << file("DRCVersion=100", entries) << 0.0 << QString() << true;
    QTest::newRow("same device type") << file("DRCVersion=110", entries) << 11001.0 << QString() << true;
    // A warning does not stop the load: the text is returned and the values are taken all the
    // same.
    QTest::newRow("other device type")
        << file("DRCVersion=110", entries) << 14000.9
        << "Warning: the loaded file is saved on different device type <b>PEXA Pro</b> while "
           "connected device type is <b>NUVIK</b>. Some settings and their value ranges may be "
           "incompatible. Apply button might cause connection error if any parameter value is out "
           "of supported bounds."
        << true;
    // KVP comes first and is known, yet it must keep its old value: nothing is stored until the
    // entire file has been accepted.
    QTest::newRow("unknown parameter after a known one")
        << file("DRCVersion=110\nTuneloVersion=1.14.0",
                "[BVT3Params]\n1\\name=KVP\n1\\value=7\n2\\name=<b>NEW</b>\n2\\value=1\nsize=2\n")
        << 0.0
        << "Attempt to load a file with unknown parameter &lt;b&gt;NEW&lt;/b&gt;. Possibly Tunelo "
           "version too old, try later version. File was saved with Tunelo version 1.14.0."
        << false;
    QTest::newRow("line without equals sign")
        << file("DRCVersion=110\nTuneloVersion=1.14.0", entries + "garbage\n") << 0.0
        << R"(Error reading settings from file {file}. line 13: "garbage" is no section, key or comment. )"
           "File was saved with Tunelo version 1.14.0."
        << false;
    // Values in the settings class's binary form, plain and spelt with an escape: a list that
    // claims 0xfffffff0 entries, which must not be allocated.
    QTest::newRow("binary value")
        << file("DRCVersion=110", "[BVT3Params]\n1\\name=KVP\n1\\value=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xf0)\n"
                                  "size=1\n")
        << 0.0
        << R"~(Error reading settings from file {file}. line 5: 1\value: "@Variant(\0\0\0\t\xff\xff\xff\xf0)" is )~"
           "not a number."
        << false;
    QTest::newRow("binary value behind an escape")
        << file("DRCVersion=\\x40Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xf0)", entries) << 0.0
        << R"~(Error reading settings from file {file}. line 2: DRCVersion: "\x40Variant(\0\0\0\t\xff\xff\xff\xf0)" )~"
           "is not a number."
        << false;
    // Entry 4 names an unknown parameter and would fail the load if it were read; size=3 keeps it
    // out.
    QTest::newRow("entries above size are not read")
        << file("DRCVersion=110", entries + "4\\name=NEW\n") << 0.0 << QString() << true;
    QTest::newRow("CR LF line ends") << file("DRCVersion=110", entries).replace("\n", "\r\n") << 0.0 << QString()
                                     << true;
}

void TestSettingsFile::load()
{
    QFETCH(QByteArray, text);
    QFETCH(double, setHwType);
    QFETCH(QString, result);
    QFETCH(bool, loaded);

    // The row name makes each path unique, so the row without a file meets a path that does not
    // exist.
    const QString file = dir.filePath(QString("load-%1.drc").arg(QTest::currentDataTag()));
    if (!text.isNull())
        writeAll(file, text);

    Parameters set;
    set.addParameter(entry(202, "KVP", 1));
    set.addParameter(entry(6020, "HWTYPE", setHwType, true));
    set.addParameter(entry(6010, "FWVER", 1090, true));

    // The rows do not know the path, so they write {file} and it is filled in here.
    QCOMPARE(set.loadFromFile(file), QString(result).replace("{file}", file));
    QCOMPARE(set.getParam("KVP").value, loaded ? 7.0 : 1.0);
    // The file says 1000, yet a load stores -1; a refused file leaves 1090.
    QCOMPARE(set.getParam("FWVER").value, loaded ? -1.0 : 1090.0);
    // The connected device's type is never taken from a file.
    QCOMPARE(set.getParam("HWTYPE").value, setHwType);
}

void TestSettingsFile::missingKeysKeepSetValues()
{
    // Only the name and the value: scaling, offset, address and read-only flag stay.
    const QString file = path("sparse.drc");
    // The second entry has no value at all; the load must accept this too.
    writeAll(file, "[Header]\nDRCVersion=110\n[BVT3Params]\n1\\name=TRA2\n1\\value=3.5\n"
                   "2\\name=CAPS1\n2\\readonly=true\nsize=2\n");
    Parameters set;
    SingleParam tra2 = entry(427, "TRA2", 1, false);
    tra2.scaling = 10.24;
    tra2.offset = -1;
    tra2.min = -100;
    set.addParameter(tra2);
    set.addParameter(entry(6006, "CAPS1", 0, true, "NO_DEVICE"));

    QCOMPARE(set.loadFromFile(file), QString());
    const SingleParam t = set.getParam("TRA2");
    QCOMPARE(t.value, 3.5);
    // 10.24 and not 1: a missing key falls back on the set's own field, not on the default of a
    // new record.
    QCOMPARE(t.scaling, 10.24);
    QCOMPARE(t.offset, -1.0);
    QCOMPARE(t.addr, 427);
    QCOMPARE(t.readonly, false);
    QCOMPARE(t.min, -100.0);
    QCOMPARE(set.getParam("CAPS1").readonly, true);
}

void TestSettingsFile::refusedEntries_data()
{
    QTest::addColumn<QByteArray>("entries"); // the parameter array without its size
    QTest::addColumn<QString>("refusal");    // line, key and reason; null: the file loads

    // The parameter array starts on line 4.
    // What decides where a value goes and how it is scaled is the program's, never the file's.
    QTest::newRow("scaling 0") << QByteArray("1\\name=MMC\n1\\scaling=0\n1\\value=2\n")
                               << R"(line 5: 1\scaling: "0" differs from the program's 1000)";
    QTest::newRow("scaling that is no number")
        << QByteArray("1\\name=MMC\n1\\scaling=oops\n") << R"(line 5: 1\scaling: "oops" is not a number)";
    QTest::newRow("the device command register as address")
        << QByteArray("1\\name=KVP\n1\\addr=554\n1\\value=1\n")
        << R"(line 5: 1\addr: "554" differs from the program's 202)";
    QTest::newRow("another offset") << QByteArray("1\\name=CM\n1\\offset=0\n1\\value=1\n")
                                    << R"(line 5: 1\offset: "0" differs from the program's -1)";
    QTest::newRow("a read-only parameter made writable")
        << QByteArray("1\\name=HWSERIAL\n1\\readonly=false\n1\\value=1\n")
        << R"(line 5: 1\readonly: "false" differs from the program's true)";
    // YES fails as a spelling before the comparison with the program's false is reached.
    QTest::newRow("a writable parameter made read-only")
        << QByteArray("1\\name=KVP\n1\\readonly=YES\n") << R"(line 5: 1\readonly: "YES" is neither true nor false)";
    // The C library would read nan and inf as doubles; the loader takes plain decimal numbers
    // only.
    QTest::newRow("value nan") << QByteArray("1\\name=KVP\n1\\value=nan\n")
                               << R"(line 5: 1\value: "nan" is not a number)";
    QTest::newRow("value inf") << QByteArray("1\\name=KVP\n1\\value=inf\n")
                               << R"(line 5: 1\value: "inf" is not a number)";
    // Well formed but above the largest double, about 1.8e308, so the reason given is the range
    // and not the spelling.
    QTest::newRow("value 1e400") << QByteArray("1\\name=KVP\n1\\value=1e400\n")
                                 << R"(line 5: 1\value: "1e400" lies beyond the range of numbers)";
    QTest::newRow("maximum -inf") << QByteArray("1\\name=KVP\n1\\max=-inf\n")
                                  << R"(line 5: 1\max: "-inf" is not a number)";
    QTest::newRow("a bad entry after a good one") << QByteArray("1\\name=KVP\n1\\value=5\n2\\name=MMC\n2\\scaling=0\n")
                                                  << R"(line 7: 2\scaling: "0" differs from the program's 1000)";
    for (const char *text : {"abc", "0x10", "1,5", ""})
        QTest::newRow(qPrintable(QString("value '%1'").arg(text)))
            << "1\\name=KVP\n1\\value=" + QByteArray(text) + "\n"
            << QString(R"(line 5: 1\value: "%1" is not a number)").arg(text);
    QTest::newRow("minimum that is no number")
        << QByteArray("1\\name=KVP\n1\\min=abc\n") << R"(line 5: 1\min: "abc" is not a number)";
    QTest::newRow("maximum with a decimal comma")
        << QByteArray("1\\name=KVP\n1\\max=1,5\n") << R"(line 5: 1\max: "1,5" is not a number)";
    QTest::newRow("offset that is no number")
        << QByteArray("1\\name=KVP\n1\\offset=abc\n") << R"(line 5: 1\offset: "abc" is not a number)";
    QTest::newRow("address with a fraction")
        << QByteArray("1\\name=KVP\n1\\addr=202.5\n") << R"(line 5: 1\addr: "202.5" is not a whole number)";
    // 20200000000 is a whole number but above 2147483647, the end of a 32-bit integer.
    QTest::newRow("address of 11 digits") << QByteArray("1\\name=KVP\n1\\addr=20200000000\n")
                                          << R"(line 5: 1\addr: "20200000000" lies beyond the range of numbers)";
    QTest::newRow("read-only flag YES") << QByteArray("1\\name=CAPS1\n1\\readonly=YES\n")
                                        << R"(line 5: 1\readonly: "YES" is neither true nor false)";
    // Neither the first nor the last text wins; the message quotes both, with the line of the
    // earlier one.
    QTest::newRow("a key given twice, with other texts")
        << QByteArray("1\\name=KVP\n1\\value=5\n1\\value=6\n") << R"(line 6: 1\value: "6" differs from "5" on line 5)";
    QTest::newRow("a line that is no section, key or comment")
        << QByteArray("1\\name=KVP\n1\\value\n") << R"(line 5: "1\value" is no section, key or comment)";
    // The same fields in other spellings of a plain decimal number are the same fields.
    QTest::newRow("the catalogue's fields, spelt otherwise")
        << QByteArray("1\\name=MMC\n1\\addr=411\n1\\scaling=1000.0\n1\\offset=-0\n1\\readonly=false\n"
                      "1\\value=2\n1\\max=1e+15\n")
        << QString();
}

// A damaged or forged entry fails the load with the read error, which names the line, the key and
// the reason, and leaves the set as it was.
void TestSettingsFile::refusedEntries()
{
    QFETCH(QByteArray, entries);
    QFETCH(QString, refusal);
    const QString file = dir.filePath(QString("refused-%1.drc").arg(QTest::currentDataTag()));
    // size is counted from the names, so it fits the entries and cannot be the cause of a refusal.
    writeAll(file, "[Header]\nDRCVersion=110\n[BVT3Params]\n" + entries
                       + "size=" + QByteArray::number(entries.count("\\name=")) + "\n");
    Parameters set = pexaProSet();
    const Parameters before = set;

    QCOMPARE(set.loadFromFile(file),
             refusal.isNull() ? QString() : "Error reading settings from file " + file + ". " + refusal + ".");
    if (refusal.isNull()) {
        QCOMPARE(set.getParam("MMC").value, 2.0);
        return;
    }
    // Every field a file carries as it was: the set writes the same file.
    QCOMPARE(set.saveAllToFile(path("after.drc")), QString());
    QCOMPARE(before.saveAllToFile(path("before.drc")), QString());
    QCOMPARE(readAll(path("after.drc")), readAll(path("before.drc")));
}

namespace {

// A file the program writes, small: KVP 7 and CM 2, and the read-only capability word.
const QByteArray formBase = "[BVT3Params]\n"
                            "1\\addr=202\n1\\name=KVP\n1\\readonly=false\n1\\value=7\n"
                            "2\\name=CM\n2\\offset=-1\n2\\value=2\n"
                            "3\\name=CAPS1\n3\\readonly=true\n"
                            "size=3\n"
                            "\n"
                            "[Header]\nDRCVersion=110\nTuneloVersion=1.14.0\nTuneloVersionInt=11400\n";

QByteArray formVariant(const char *from, const QByteArray &to)
{
    QByteArray text = formBase;
    return text.replace(from, to);
}

} // namespace

void TestSettingsFile::formOfTheFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("kvp");
    QTest::addColumn<QString>("result"); // {file} stands for the file's path

    // Layout carries no meaning: each of these is the file the program writes.
    QTest::newRow("as written") << formBase << 7.0 << QString();
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + formBase << 7.0 << QString();
    // A lone carriage return ends a line too, so the text without a single line feed still splits
    // into sections and keys.
    QTest::newRow("CR line ends") << QByteArray(formBase).replace('\n', '\r') << 7.0 << QString();
    QTest::newRow("CR LF line ends") << QByteArray(formBase).replace("\n", "\r\n") << 7.0 << QString();
    // Blanks are put inside the section brackets, before a key and on both sides of the equals
    // sign; a tab counts as a blank.
    QByteArray blanks = formVariant("[BVT3Params]", " [ BVT3Params ]\t");
    blanks.replace("1\\value=7", "\t1\\value = 7 ").replace("2\\name=CM", "2\\name =\tCM");
    blanks.replace("DRCVersion=110", "DRCVersion = 110").replace("[Header]", "[Header ]");
    QTest::newRow("blanks around keys, values and section names") << blanks << 7.0 << QString();
    QTest::newRow("blank and comment lines")
        << "; saved by hand\n\n" + formVariant("2\\name=CM", "\n# the control mode\n  ; velocity\n\n2\\name=CM") << 7.0
        << QString();
    // Tool stands before the first section. 01\value and sizes only resemble known keys: taken for
    // 1\value or size, they would differ from 7 and 3 and fail the load.
    QTest::newRow("sections and keys this version does not read")
        << "Tool=editor\n"
               + formVariant("1\\value=7", "1\\value=7\n1\\unit=A\n01\\value=5\nsizes=4")
                     .replace("TuneloVersionInt=11400", "TuneloVersionInt=11400\nSavedBy=later\n\n[Later]\nx=1")
        << 7.0 << QString();
    for (const char *flag : {"", "0", "false", "FALSE", "False"})
        QTest::newRow(qPrintable(QString("writable, read-only flag '%1'").arg(flag)))
            << formVariant("1\\readonly=false", "1\\readonly=" + QByteArray(flag)) << 7.0 << QString();
    for (const char *flag : {"1", "true", "TRUE", "True"})
        QTest::newRow(qPrintable(QString("read-only, read-only flag '%1'").arg(flag)))
            << formVariant("3\\readonly=true", "3\\readonly=" + QByteArray(flag)) << 7.0 << QString();
    // Each text is paired with the number it must give; 70e-1, for example, is 70 / 10 = 7.
    const std::pair<const char *, double> numbers[] = {{"1e3", 1000},    {"+2000", 2000}, {".5", 0.5},  {"5.", 5},
                                                       {"2000.0", 2000}, {"7E0", 7},      {"70e-1", 7}, {"-.5e+1", -5}};
    for (const auto &[text, value] : numbers)
        QTest::newRow(qPrintable(QString("value '%1'").arg(text)))
            << formVariant("1\\value=7", "1\\value=" + QByteArray(text)) << value << QString();
    // An address may be spelt with a fraction or exponent as long as the number is whole and
    // equals 202: 2.02e2 = 2.02 * 100.
    for (const char *text : {"202.0", "2.02e2", "+202"})
        QTest::newRow(qPrintable(QString("address '%1'").arg(text)))
            << formVariant("1\\addr=202", "1\\addr=" + QByteArray(text)) << 7.0 << QString();
    QTest::newRow("version 1.1e2") << formVariant("DRCVersion=110", "DRCVersion=1.1e2") << 7.0 << QString();
    QTest::newRow("size 3.0") << formVariant("size=3", "size=3.0") << 7.0 << QString();
    // The blank is trimmed before the comparison, so both lines say 7.
    QTest::newRow("a key repeated with the same text")
        << formVariant("1\\value=7", "1\\value=7\n1\\value= 7") << 7.0 << QString();
    // A section may be left and taken up again; DRCVersion occurs twice here, with the same text.
    QTest::newRow("the entries in two sections")
        << formVariant("2\\name=CM", "[Header]\nDRCVersion=110\n[BVT3Params]\n2\\name=CM") << 7.0 << QString();

    const QString refused = "Error reading settings from file {file}. %1. File was saved with Tunelo version 1.14.0.";
    const auto refusal = [&](const char *detail) { return refused.arg(QString(detail)); };
    // The expected 0.0001 is the value of pexaProSet(), that is, the file left no trace.
    for (const char *text : {"abc", "0x10", "1,5", "", "nan", "inf", "1e5x"})
        QTest::newRow(qPrintable(QString("value '%1', refused").arg(text)))
            << formVariant("1\\value=7", "1\\value=" + QByteArray(text)) << 0.0001
            << refused.arg(QString(R"(line 5: 1\value: "%1" is not a number)").arg(text));
    QTest::newRow("value beyond the range of numbers")
        << formVariant("1\\value=7", "1\\value=-2e308") << 0.0001
        << refusal(R"(line 5: 1\value: "-2e308" lies beyond the range of numbers)");
    QTest::newRow("a key repeated with another text") << formVariant("1\\value=7", "1\\value=7\n1\\value=8") << 0.0001
                                                      << refusal(R"(line 6: 1\value: "8" differs from "7" on line 5)");
    // A version that is no whole number is a damaged file, not one of a later version.
    QTest::newRow("version that is no number") << formVariant("DRCVersion=110", "DRCVersion=11O") << 0.0001
                                               << refusal(R"(line 14: DRCVersion: "11O" is not a number)");
    QTest::newRow("version with a fraction") << formVariant("DRCVersion=110", "DRCVersion=110.5") << 0.0001
                                             << refusal(R"(line 14: DRCVersion: "110.5" is not a whole number)");
    // With [Header broken, the lines below it no longer belong to that section, so the message
    // ends without the version of the program that saved the file.
    QTest::newRow("damaged section line") << formVariant("[Header]", "[Header") << 0.0001
                                          << "Error reading settings from file {file}. "
                                                 + QString(R"(line 13: "[Header" is no section, key or comment)") + ".";
    QTest::newRow("version 120") << formVariant("DRCVersion=110", "DRCVersion=120") << 0.0001
                                 << "Unsupported file type or version (DRC version 120). Try with later Tunelo "
                                    "version. File was saved with Tunelo version 1.14.0.";

    // A settings file of an older program from another drive, with its read-only flag written "0".
    QFile seed(QStringLiteral(CORE_TEST_DATA "/../../../fuzz/corpus/settings_file/old-version-other-type.drc"));
    // A missing seed fails here, and the row is not built from an empty text.
    QVERIFY(seed.open(QIODevice::ReadOnly));
    QTest::newRow("the fuzz seed of an old version") << seed.readAll() << 1234.5
                                                     << "Warning: the loaded file is saved on different device type "
                                                        "<b>KALDER</b> while connected device type is <b>PEXA "
                                                        "Pro</b>. Some settings and their value ranges may be "
                                                        "incompatible. Apply button might cause connection error if "
                                                        "any parameter value is out of supported bounds.";
}

// Strict about values, tolerant about layout: a file loads whatever its byte order mark, line ends,
// blanks, comments, spellings of numbers and flags, and sections or keys this version does not
// read; what is no number, or holds two values for one key, is refused.
void TestSettingsFile::formOfTheFile()
{
    QFETCH(QByteArray, text);
    QFETCH(double, kvp);
    QFETCH(QString, result);
    // A counter keeps the file names apart without using the row names, which hold quotes and
    // commas.
    static int serial = 0;
    const QString file = dir.filePath(QString("form-%1.drc").arg(++serial));
    writeAll(file, text);
    Parameters set = pexaProSet();
    // A warning means that the values were taken.
    const bool loaded = result.isEmpty() || result.startsWith("Warning");

    QCOMPARE(set.loadFromFile(file), QString(result).replace("{file}", file));
    QCOMPARE(set.getParam("KVP").value, loaded ? kvp : 0.0001);
    // CM follows KVP in the file and has 0 in the set, so the pair shows that a load takes both or
    // neither.
    QCOMPARE(set.getParam("CM").value, loaded ? 2.0 : 0.0);
}

void TestSettingsFile::saveLoadSave_data()
{
    QTest::addColumn<double>("number");
    // The largest double is the hard case: rounded to 15 digits it would be written as
    // 1.79769313486232e308, which is beyond the range and would be refused on the way back. The
    // smallest denormal, -0.0 and 0.1 + 0.2 strain the writing in other ways.
    const double extremes[] = {std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max(),
                               1.797693134862315e308,
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::denorm_min(),
                               1e-300,
                               1e300,
                               0.1 + 0.2,
                               1.0 / 3,
                               9007199254740993.0,
                               999999999999999.9,
                               1e15,
                               -0.0,
                               123456.789};
    // 17 digits tell any two different doubles apart, so no two rows share a name.
    for (double v : extremes)
        QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
}

// Every value the reader takes is written so that it reads back: a save, a load of that file and a
// save again write the same bytes, for numbers at the ends of the double range too.
void TestSettingsFile::saveLoadSave()
{
    QFETCH(double, number);
    Parameters set;
    for (const char *name : {"KVP", "MMC", "CM", "TRA2", "AXS", "FVT"}) {
        // Taken from pexaProSet() so that address, scaling and offset are the program's; a load
        // refuses others.
        SingleParam p = pexaProSet().getParam(name);
        p.value = p.min = p.max = number;
        set.addParameter(p);
    }
    const QString first = path("first.drc");
    const QString second = path("second.drc");
    QCOMPARE(set.saveAllToFile(first), QString());

    // Starts from the ordinary numbers, so what the second save writes has come through the first
    // file.
    Parameters loaded = pexaProSet();
    QCOMPARE(loaded.loadFromFile(first), QString());
    // Matched by name, as the two sets differ in order: KVP is index 0 in one and 3 in the other.
    for (int i = 0; i < set.getParamCount(); ++i)
        set.replaceParam(loaded.getParam(set.getParam(i).name), i);
    QCOMPARE(set.saveAllToFile(second), QString());
    // Bytes are compared and not numbers, since -0.0 == 0.0 would hide a lost sign.
    QCOMPARE(readAll(second), readAll(first));
}

// A file far larger than any the program writes is refused before it is read.
void TestSettingsFile::oversizedFile()
{
    const QString file = path("huge.drc");
    // The file would load with KVP 5 if it were smaller, and the padding is in a section that is
    // not read, so its size is the only ground for a refusal.
    QByteArray text = "[Header]\nDRCVersion=110\n[BVT3Params]\n1\\name=KVP\n1\\value=5\nsize=1\n[Padding]\n";
    // The growing length serves as the key, so no key repeats. The loop stops with the first line
    // that takes the text past the cap.
    while (text.size() <= Parameters::maxSettingsFileBytes)
        text += "x" + QByteArray::number(text.size()) + "=1\n";
    writeAll(file, text);
    Parameters set = pexaProSet();
    QCOMPARE(set.loadFromFile(file), "Error reading settings from file " + file + ".");
    QCOMPARE(set.getParam("KVP").value, 0.0001);
}

void TestSettingsFile::filesThatAreNotRegular_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("loaded");
    // Each reports size 0 and would never end, or block, if read.
    QTest::newRow("link to /dev/zero") << "zero" << false;
    QTest::newRow("named pipe") << "pipe" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("link to a settings file") << "link" << true;
}

// Only a regular file is read, and no more of it than the size cap allows.
void TestSettingsFile::filesThatAreNotRegular()
{
    QFETCH(QString, kind);
    QFETCH(bool, loaded);
    const QString file = dir.filePath(kind + ".drc");
    const QString target = dir.filePath("target.drc");
    writeAll(target, "[Header]\nDRCVersion=110\n[BVT3Params]\n1\\name=KVP\n1\\value=5\nsize=1\n");
    // Nobody opens the pipe for writing, so a plain blocking open for reading would hang the test,
    // not fail it.
    if (kind == "zero")
        QVERIFY(QFile::link("/dev/zero", file));
    else if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(file));
    else
        QVERIFY(QFile::link(target, file));

    Parameters set = pexaProSet();
    // A link is judged by what it points to: the one to a settings file loads, the one to
    // /dev/zero does not.
    QCOMPARE(set.loadFromFile(file), loaded ? QString() : "Error reading settings from file " + file + ".");
    QCOMPARE(set.getParam("KVP").value, loaded ? 5.0 : 0.0001);
}

// While a drive is connected its limits stay and only the values are taken; offline the file's
// limits are taken too.
void TestSettingsFile::connectedLoadKeepsLimits()
{
    const QString file = path("limits.drc");
    writeAll(file, "[Header]\nDRCVersion=110\n[BVT3Params]\n1\\name=KVP\n1\\value=200000\n1\\min=-5\n"
                   "1\\max=99999999\nsize=1\n");
    for (bool connected : {true, false}) {
        Parameters set = pexaProSet();
        SettingsFileRules rules;
        rules.keepLimits = connected;
        QCOMPARE(set.loadFromFile(file, rules), QString());
        const SingleParam kvp = set.getParam("KVP");
        // The value is taken as it stands in both cases; with the limits kept it exceeds the
        // maximum of 100000 and is not clipped.
        QCOMPARE(kvp.value, 200000.0);
        QCOMPARE(kvp.min, connected ? 0.0 : -5.0);
        QCOMPARE(kvp.max, connected ? 100000.0 : 99999999.0);
    }
}

void TestSettingsFile::shorterFileLeavesNoStaleEntries()
{
    const QString file = path("shrink.drc");
    // Leaves fourteen entries at this path, so the next save meets a longer file.
    QCOMPARE(pexaProSet().saveToFile(file, "PEXA Pro", pexaProCaps), QString());

    Parameters two;
    two.addParameter(entry(6006, "CAPS1", 1, true, "NO_DEVICE"));
    two.addParameter(entry(6007, "CAPS2", 2, true, "NO_DEVICE"));
    QCOMPARE(two.saveToFile(file, "PEXA Pro", pexaProCaps), QString());

    const QByteArray text = readAll(file);
    QVERIFY(text.contains(withPlatformLineEnds("\nsize=2\n")));
    // A save that only updated keys in the existing file would leave entry 3 and the rest up to 14
    // behind. On failure the file's text is printed.
    QVERIFY2(!text.contains("\n3\\"), text.constData());
    QVERIFY2(!text.contains("\n14\\"), text.constData());
}

void TestSettingsFile::failedSaveKeepsOldFile()
{
    const QString file = path("keep.drc");
    const QByteArray old = "[Header]\nDRCVersion=110\n";
    writeAll(file, old);

    // A file size limit far below what the save writes makes every write fail.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead, the case under test.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit goes down. An unprivileged process may raise it again up to the hard
    // limit, but could not undo a lowered hard one.
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString result = pexaProSet().saveToFile(file, "PEXA Pro", pexaProCaps);
    // Limit and handler go back before the first comparison of results, because a failing QCOMPARE
    // returns at once and would leave both in force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(result, "Error writing settings to file " + file);
    // Writing straight into keep.drc would have truncated it before the first error.
    QCOMPARE(readAll(file), old);
    // and leaves no temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList({"keep.drc*"}, QDir::Files), QStringList{"keep.drc"});
}

CORE_TEST(TestSettingsFile)
#include "tst_settingsfile.moc"
