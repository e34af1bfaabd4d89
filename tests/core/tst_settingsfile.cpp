#include "coretest.h"
#include "parameters.h"
#include "settingsfiletext.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QList<Capability> pexaProCaps{CapBase, CapRestartToDFU, CapNotchFilter};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A text written with line feeds as this build writes it: the platform's line ends.
QByteArray withPlatformLineEnds(QByteArray text)
{
    return text.replace("\n", settingsFileLineEnd);
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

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
    Parameters set;
    set.addParameter(entry(6014, "BKFWVER", 1101, true));
    set.addParameter(entry(6010, "FWVER", 1090, true, "Kalder"));
    set.addParameter(entry(6020, "HWTYPE", 11001, true));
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
    set.addParameter(entry(6006, "CAPS1", 98304, true, "NO_DEVICE"));
    set.addParameter(entry(6007, "CAPS2", 0, true, "NO_DEVICE"));
    SingleParam flags = entry(567, "FLAGS", 5);
    flags.boundToWidget = false;
    set.addParameter(flags);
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
    void oversizedFile();
    void filesThatAreNotRegular_data();
    void filesThatAreNotRegular();
    void connectedLoadKeepsLimits();
    void shorterFileLeavesNoStaleEntries();
    void failedSaveKeepsOldFile();

private:
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
};

void TestSettingsFile::goldenFile()
{
    const QString file = path("golden.drc");
    QCOMPARE(pexaProSet().saveToFile(file, "PEXA Pro", pexaProCaps), QString());
    const QByteArray golden = readAll(QStringLiteral(CORE_TEST_DATA "/pexapro.drc"));
    QVERIFY(!golden.isEmpty());
    QCOMPARE(readAll(file), withPlatformLineEnds(golden));
}

void TestSettingsFile::smallFiles_data()
{
    QTest::addColumn<Parameters>("set");
    QTest::addColumn<QByteArray>("text");

    const QByteArray header = "\n[Header]\nDRCVersion=110\nTuneloVersion=1.14.0\n"
                              "TuneloVersionInt=11400\n";
    QTest::newRow("empty set") << Parameters() << "[BVT3Params]\nsize=0\n" + header;

    // The capability words are kept although no model has them.
    Parameters nothingSupported;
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
        if (p.name != "HWTYPE")
            p.value = p.min = p.max = 42;
        set.addParameter(p);
    }
    QCOMPARE(set.loadFromFile(file), QString());

    for (int i = 0; i < saved.getParamCount(); ++i) {
        const SingleParam before = saved.getParam(i);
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

    QTest::newRow("missing file") << QByteArray() << 0.0 << unsupported.arg(0) << false;
    QTest::newRow("no version") << file("TuneloVersion=1.2.0", entries) << 0.0
                                << unsupported.arg(0) + " File was saved with Tunelo version 1.2.0." << false;
    QTest::newRow("version 120") << file("DRCVersion=120\nTuneloVersion=2.0.0", entries) << 0.0
                                 << unsupported.arg(120) + " File was saved with Tunelo version 2.0.0." << false;
    QTest::newRow("version text escaped")
        << file("DRCVersion=99\nTuneloVersion=<img src=x>", entries) << 0.0
        << unsupported.arg(99) + " File was saved with Tunelo version &lt;img src=x&gt;." << false;
    QTest::newRow("version 110") << file("DRCVersion=110", entries) << 0.0 << QString() << true;
    QTest::newRow("version 100") << file("DRCVersion=100", entries) << 0.0 << QString() << true;
    QTest::newRow("same device type") << file("DRCVersion=110", entries) << 11001.0 << QString() << true;
    QTest::newRow("other device type")
        << file("DRCVersion=110", entries) << 14000.9
        << "Warning: the loaded file is saved on different device type <b>PEXA Pro</b> while "
           "connected device type is <b>NUVIK</b>. Some settings and their value ranges may be "
           "incompatible. Apply button might cause connection error if any parameter value is out "
           "of supported bounds."
        << true;
    QTest::newRow("unknown parameter after a known one")
        << file("DRCVersion=110\nTuneloVersion=1.14.0",
                "[BVT3Params]\n1\\name=KVP\n1\\value=7\n2\\name=<b>NEW</b>\n2\\value=1\nsize=2\n")
        << 0.0
        << "Attempt to load a file with unknown parameter &lt;b&gt;NEW&lt;/b&gt;. Possibly Tunelo "
           "version too old, try later version. File was saved with Tunelo version 1.14.0."
        << false;
    QTest::newRow("line without equals sign")
        << file("DRCVersion=110\nTuneloVersion=1.14.0", entries + "garbage\n") << 0.0
        << "Error reading settings from file {file}. File was saved with Tunelo version 1.14.0." << false;
    // Values in the settings class's binary form, plain and spelt with an escape: a list that
    // claims 0xfffffff0 entries, which must not be allocated.
    QTest::newRow("binary value") << file(
        "DRCVersion=110", "[BVT3Params]\n1\\name=KVP\n1\\value=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xf0)\n"
                          "size=1\n")
                                  << 0.0 << "Error reading settings from file {file}." << false;
    QTest::newRow("binary value behind an escape")
        << file("DRCVersion=\\x40Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xf0)", entries) << 0.0
        << "Error reading settings from file {file}." << false;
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

    // A name per row: the settings class caches a file it has read until its size or time changes.
    const QString file = dir.filePath(QString("load-%1.drc").arg(QTest::currentDataTag()));
    if (!text.isNull())
        writeAll(file, text);

    Parameters set;
    set.addParameter(entry(202, "KVP", 1));
    set.addParameter(entry(6020, "HWTYPE", setHwType, true));
    set.addParameter(entry(6010, "FWVER", 1090, true));

    QCOMPARE(set.loadFromFile(file), QString(result).replace("{file}", file));
    QCOMPARE(set.getParam("KVP").value, loaded ? 7.0 : 1.0);
    QCOMPARE(set.getParam("FWVER").value, loaded ? -1.0 : 1090.0);
    // The connected device's type is never taken from a file.
    QCOMPARE(set.getParam("HWTYPE").value, setHwType);
}

void TestSettingsFile::missingKeysKeepSetValues()
{
    // Only the name and the value: scaling, offset, address and read-only flag stay.
    const QString file = path("sparse.drc");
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
    QTest::addColumn<bool>("loaded");

    // What decides where a value goes and how it is scaled is the program's, never the file's.
    QTest::newRow("scaling 0") << QByteArray("1\\name=MMC\n1\\scaling=0\n1\\value=2\n") << false;
    QTest::newRow("scaling that is no number") << QByteArray("1\\name=MMC\n1\\scaling=oops\n") << false;
    QTest::newRow("the device command register as address")
        << QByteArray("1\\name=KVP\n1\\addr=554\n1\\value=1\n") << false;
    QTest::newRow("another offset") << QByteArray("1\\name=CM\n1\\offset=0\n1\\value=1\n") << false;
    QTest::newRow("a read-only parameter made writable")
        << QByteArray("1\\name=HWSERIAL\n1\\readonly=false\n1\\value=1\n") << false;
    QTest::newRow("a writable parameter made read-only") << QByteArray("1\\name=KVP\n1\\readonly=YES\n") << false;
    QTest::newRow("value nan") << QByteArray("1\\name=KVP\n1\\value=nan\n") << false;
    QTest::newRow("value inf") << QByteArray("1\\name=KVP\n1\\value=inf\n") << false;
    QTest::newRow("value 1e400") << QByteArray("1\\name=KVP\n1\\value=1e400\n") << false;
    QTest::newRow("maximum -inf") << QByteArray("1\\name=KVP\n1\\max=-inf\n") << false;
    QTest::newRow("a bad entry after a good one")
        << QByteArray("1\\name=KVP\n1\\value=5\n2\\name=MMC\n2\\scaling=0\n") << false;
    // Numbers are plain decimal numbers with a full stop, as the program writes them.
    for (const char *text : {"abc", "0x10", "1,5", "", " 5", "5 ", "+5", "1e5", "1E+05", ".5", "5."})
        QTest::newRow(qPrintable(QString("value '%1'").arg(text))) << "1\\name=KVP\n1\\value=" + QByteArray(text) + "\n"
                                                                   << false;
    QTest::newRow("minimum that is no number") << QByteArray("1\\name=KVP\n1\\min=abc\n") << false;
    QTest::newRow("maximum with a decimal comma") << QByteArray("1\\name=KVP\n1\\max=1,5\n") << false;
    QTest::newRow("offset that is no number") << QByteArray("1\\name=KVP\n1\\offset=abc\n") << false;
    // The read-only flag is "true" or "false".
    QTest::newRow("read-only flag YES") << QByteArray("1\\name=CAPS1\n1\\readonly=YES\n") << false;
    QTest::newRow("read-only flag FALSE") << QByteArray("1\\name=KVP\n1\\readonly=FALSE\n") << false;
    QTest::newRow("empty read-only flag") << QByteArray("1\\name=KVP\n1\\readonly=\n") << false;
    // Lines the program never writes.
    QTest::newRow("unknown key") << QByteArray("1\\name=KVP\n1\\unit=mA\n") << false;
    QTest::newRow("a key given twice") << QByteArray("1\\name=KVP\n1\\value=5\n1\\value=6\n") << false;
    QTest::newRow("entry number with a leading zero") << QByteArray("1\\name=KVP\n01\\value=5\n") << false;
    QTest::newRow("blanks around the equals sign") << QByteArray("1\\name=KVP\n1\\value = 5\n") << false;
    // The same fields in other spellings of a plain decimal number are the same fields.
    QTest::newRow("the catalogue's fields, spelt otherwise")
        << QByteArray("1\\name=MMC\n1\\addr=411\n1\\scaling=1000.0\n1\\offset=-0\n1\\readonly=false\n"
                      "1\\value=2\n1\\max=1e+15\n")
        << true;
}

// A damaged or forged entry fails the load with the read error and leaves the set as it was.
void TestSettingsFile::refusedEntries()
{
    QFETCH(QByteArray, entries);
    QFETCH(bool, loaded);
    const QString file = dir.filePath(QString("refused-%1.drc").arg(QTest::currentDataTag()));
    writeAll(file, "[Header]\nDRCVersion=110\n[BVT3Params]\n" + entries
                       + "size=" + QByteArray::number(entries.count("\\name=")) + "\n");
    Parameters set = pexaProSet();
    const Parameters before = set;

    QCOMPARE(set.loadFromFile(file), loaded ? QString() : "Error reading settings from file " + file + ".");
    if (loaded) {
        QCOMPARE(set.getParam("MMC").value, 2.0);
        return;
    }
    // Every field a file carries as it was: the set writes the same file.
    QCOMPARE(set.saveAllToFile(path("after.drc")), QString());
    QCOMPARE(before.saveAllToFile(path("before.drc")), QString());
    QCOMPARE(readAll(path("after.drc")), readAll(path("before.drc")));
}

// A file far larger than any the program writes is refused before it is read.
void TestSettingsFile::oversizedFile()
{
    const QString file = path("huge.drc");
    QByteArray text = "[Header]\nDRCVersion=110\n[BVT3Params]\n1\\name=KVP\n1\\value=5\nsize=1\n[Padding]\n";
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
    if (kind == "zero")
        QVERIFY(QFile::link("/dev/zero", file));
    else if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(file));
    else
        QVERIFY(QFile::link(target, file));

    Parameters set = pexaProSet();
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
        QCOMPARE(kvp.value, 200000.0);
        QCOMPARE(kvp.min, connected ? 0.0 : -5.0);
        QCOMPARE(kvp.max, connected ? 100000.0 : 99999999.0);
    }
}

void TestSettingsFile::shorterFileLeavesNoStaleEntries()
{
    const QString file = path("shrink.drc");
    QCOMPARE(pexaProSet().saveToFile(file, "PEXA Pro", pexaProCaps), QString());

    Parameters two;
    two.addParameter(entry(6006, "CAPS1", 1, true, "NO_DEVICE"));
    two.addParameter(entry(6007, "CAPS2", 2, true, "NO_DEVICE"));
    QCOMPARE(two.saveToFile(file, "PEXA Pro", pexaProCaps), QString());

    const QByteArray text = readAll(file);
    QVERIFY(text.contains(withPlatformLineEnds("\nsize=2\n")));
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
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString result = pexaProSet().saveToFile(file, "PEXA Pro", pexaProCaps);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(result, "Error writing settings to file " + file);
    QCOMPARE(readAll(file), old);
    // and leaves no temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList({"keep.drc*"}, QDir::Files), QStringList{"keep.drc"});
}

CORE_TEST(TestSettingsFile)
#include "tst_settingsfile.moc"
