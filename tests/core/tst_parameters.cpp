/*
 * Checks parameter records and the ordered set that holds them: which device and modes a record
 * applies to, how a number converts between device and screen units, and what lookup, replacement
 * and pruning do to the set. Most tests come in pairs, a _data method that fills a table of rows
 * and a test of the same name, which Qt Test runs once per row and which reads its row with
 * QFETCH. The sets are built in memory by record() or addParameter(), so no drive is needed. The
 * replacement test also captures the debug output, because the set reports a changed value there.
 */
#include "coretest.h"
#include "parameters.h"

#include <QTest>

#include <cmath>
#include <limits>

using Caps = QList<Capability>;
using MotorModes = QList<SingleParam::MotorMode>;
using ControlModes = QList<SingleParam::ControlMode>;

namespace {

// Collects the debug lines written while it lives.
class DebugCapture
{
public:
    // Starts from an empty list, since lines() is static and still holds what an earlier capture
    // collected. The list cannot be a member: qInstallMessageHandler takes a plain function
    // pointer, so the lambda may not capture this object.
    DebugCapture()
    {
        lines().clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
            if (type == QtDebugMsg)
                lines().append(msg);
        });
    }
    ~DebugCapture() { qInstallMessageHandler(previous); }
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    QtMessageHandler previous;
};

// Sets three fields and leaves the rest at the defaults of SingleParam. A test that expects a
// replacement to count as a modification therefore sets readonly to false itself.
SingleParam record(const QString &name, double value, int addr = 0)
{
    SingleParam p;
    p.name = name;
    p.value = value;
    p.addr = addr;
    return p;
}

} // namespace

class TestParameters : public QObject
{
    Q_OBJECT

private slots:
    void supportedInDevice_data();
    void supportedInDevice();
    void visibleInUI_data();
    void visibleInUI();
    void scaleConversion_data();
    void scaleConversion();
    void deviceScaleRounding_data();
    void deviceScaleRounding();
    void addAndLookUp();
    void duplicateNamesTouchFirstOnly();
    void replaceParam_data();
    void replaceParam();
    void removeUnusedKeepsCapabilityWords_data();
    void removeUnusedKeepsCapabilityWords();
};

void TestParameters::supportedInDevice_data()
{
    QTest::addColumn<QString>("supportedDevices");
    QTest::addColumn<QString>("model");
    QTest::addColumn<Caps>("capabilities");
    QTest::addColumn<bool>("supported");

    const QString all = QString::fromLatin1(SingleParam::DefaultSupportedDevices);
    const Caps withCapability{CapBase, CapCommutationSensor};
    const Caps without{CapBase, CapSerialEncoder};
    QTest::newRow("default list, PEXA") << all << "PEXA" << withCapability << true;
    QTest::newRow("default list, OEM Drive") << all << "OEM Drive" << withCapability << true;
    QTest::newRow("capability missing") << all << "PEXA" << without << false;
    // The empty piece behind the comma would match this empty model, so the false can only come
    // from the missing capability.
    QTest::newRow("capability missing, empty piece") << "Kalder,"
                                                     << "" << Caps{} << false;
    // The rows from here on pin the matching rule: the list is split at commas, and a record fits
    // when the model name starts with one of the pieces, whatever the case. "pexa pro x" starts
    // with "Pexa"; "PEXA" does not start with "Pexa Pro".
    QTest::newRow("exact, other case") << "Pexa,Pexa Pro"
                                       << "PEXA" << withCapability << true;
    QTest::newRow("prefix, any case") << "Pexa,Pexa Pro"
                                      << "pexa pro x" << withCapability << true;
    QTest::newRow("no piece matches") << "Pexa,Pexa Pro"
                                      << "NUVIK Pro" << withCapability << false;
    QTest::newRow("piece longer than name") << "Pexa Pro"
                                            << "PEXA" << withCapability << false;
    // Pieces are not trimmed: the second piece here is " Pexa" with its blank, which "PEXA" does
    // not start with but " PEXA" does.
    QTest::newRow("leading space, plain name") << "Kalder, Pexa"
                                               << "PEXA" << withCapability << false;
    QTest::newRow("leading space, spaced name") << "Kalder, Pexa"
                                                << " PEXA" << withCapability << true;
    // An empty piece is a prefix of any name, so one doubled or trailing comma opens the record to
    // any model that has the capability.
    QTest::newRow("empty piece inside") << "Kalder,,Pexa"
                                        << "NUVIK" << withCapability << true;
    QTest::newRow("trailing comma") << "Kalder,"
                                    << "anything" << withCapability << true;
    QTest::newRow("empty model, no empty piece") << all << "" << withCapability << false;
    QTest::newRow("empty model, empty piece") << ",Kalder"
                                              << "" << withCapability << true;
    QTest::newRow("null model, empty piece") << "Kalder," << QString() << withCapability << true;
    QTest::newRow("no device") << "NO_DEVICE"
                               << "PEXA Pro" << withCapability << false;
}

void TestParameters::supportedInDevice()
{
    QFETCH(QString, supportedDevices);
    QFETCH(QString, model);
    QFETCH(Caps, capabilities);
    QFETCH(bool, supported);

    SingleParam p;
    p.supportedDevices = supportedDevices;
    p.requiredCapability = CapCommutationSensor;
    QCOMPARE(p.supportedInDevice(model, capabilities), supported);
}

void TestParameters::visibleInUI_data()
{
    QTest::addColumn<MotorModes>("hiddenMotor");
    QTest::addColumn<ControlModes>("hiddenControl");
    QTest::addColumn<Caps>("capabilities");
    QTest::addColumn<bool>("visible");

    const Caps base{CapBase, CapNotchFilter};
    QTest::newRow("nothing hidden") << MotorModes{} << ControlModes{} << base << true;
    QTest::newRow("other modes hidden") << MotorModes{SingleParam::MotorModeNone, SingleParam::MotorModeDC}
                                        << ControlModes{SingleParam::ControlModeTorque} << base << true;
    // The test asks for stepper and velocity in each row, so a single entry naming one of them is
    // enough to hide the record, while the row above names three modes that are not in use.
    QTest::newRow("motor mode hidden") << MotorModes{SingleParam::MotorModeStepper} << ControlModes{} << base << false;
    QTest::newRow("control mode hidden") << MotorModes{} << ControlModes{SingleParam::ControlModeVelocity} << base
                                         << false;
    QTest::newRow("capability missing") << MotorModes{} << ControlModes{} << Caps{CapBase} << false;
}

void TestParameters::visibleInUI()
{
    QFETCH(MotorModes, hiddenMotor);
    QFETCH(ControlModes, hiddenControl);
    QFETCH(Caps, capabilities);
    QFETCH(bool, visible);

    SingleParam p;
    p.requiredCapability = CapNotchFilter;
    p.hiddenInMotorModes = hiddenMotor;
    p.hiddenInControlModes = hiddenControl;
    QCOMPARE(p.visibleInUI("PEXA Pro", SingleParam::MotorModeStepper, SingleParam::ControlModeVelocity, capabilities),
             visible);
}

void TestParameters::scaleConversion_data()
{
    QTest::addColumn<double>("scaling");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("device");
    QTest::addColumn<double>("gui");

    // Each row holds in both directions: device -> gui exactly, gui -> device after rounding.
    QTest::newRow("identity") << 1.0 << 0.0 << 7.0 << 7.0;
    // The offset is added before the division: (21 + -1) / 10 = 2, and back 2 * 10 - -1 = 21.
    // Dividing first would give 2.1 - 1 = 1.1.
    QTest::newRow("scaled with offset") << 10.0 << -1.0 << 21.0 << 2.0;
    QTest::newRow("control mode offset") << 1.0 << -1.0 << 1.0 << 0.0;
    // 10.24 has no exact binary form, so 100 * 10.24 may miss 1024 by a hair; the rounding in
    // convertToDeviceScale puts it back on the whole number.
    QTest::newRow("fractional scaling") << 10.24 << 0.0 << 1024.0 << 100.0;
    QTest::newRow("negative") << 1000.0 << 0.0 << -2500.0 << -2.5;
}

void TestParameters::scaleConversion()
{
    QFETCH(double, scaling);
    QFETCH(double, offset);
    QFETCH(double, device);
    QFETCH(double, gui);

    SingleParam p;
    p.scaling = scaling;
    p.offset = offset;
    QCOMPARE(p.convertToGUIScale(device), gui);
    QCOMPARE(p.convertToDeviceScale(gui), device);
}

void TestParameters::deviceScaleRounding_data()
{
    QTest::addColumn<double>("gui");
    QTest::addColumn<double>("device");

    // Halves go away from zero, 2.5 to 3 and -2.5 to -3. Rounding halves to the even neighbour
    // would give 2 and -2 and fail both rows.
    QTest::newRow("half up") << 2.5 << 3.0;
    QTest::newRow("negative half down") << -2.5 << -3.0;
    QTest::newRow("just below half") << 2.4999 << 2.0;
    QTest::newRow("small negative") << -0.4 << 0.0;
}

void TestParameters::deviceScaleRounding()
{
    QFETCH(double, gui);
    QFETCH(double, device);
    // A fresh record has scaling 1 and offset 0, so the rounding alone is left to be seen.
    QCOMPARE(SingleParam().convertToDeviceScale(gui), device);
}

void TestParameters::addAndLookUp()
{
    Parameters set;
    set.addParameter(202, "KVP");
    set.addParameter(574, "SERIALENCBITS", CapSerialEncoder);
    // The long form takes scaling, offset, read-only flag, widget binding, device list and
    // capability in this order. Each value differs from what the short form gives, so a swapped or
    // forgotten argument shows up below.
    set.addParameter(6020, "HWTYPE", 10.0, -1.0, true, false, "Pexa", CapNotchFilter);
    QCOMPARE(set.getParamCount(), 3);

    bool found = false;
    const SingleParam kvp = set.getParam("KVP", &found);
    QVERIFY(found);
    QCOMPARE(kvp.addr, 202);
    QCOMPARE(kvp.scaling, 1.0);
    QCOMPARE(kvp.offset, 0.0);
    QCOMPARE(kvp.readonly, false);
    QCOMPARE(kvp.boundToWidget, true);
    QCOMPARE(kvp.supportedDevices, QString::fromLatin1(SingleParam::DefaultSupportedDevices));
    QCOMPARE(kvp.requiredCapability, CapBase);
    QCOMPARE(set.getParam(1).requiredCapability, CapSerialEncoder);

    const SingleParam hw = set.getParam(2);
    QCOMPARE(hw.name, QString("HWTYPE"));
    QCOMPARE(hw.scaling, 10.0);
    QCOMPARE(hw.offset, -1.0);
    QCOMPARE(hw.readonly, true);
    QCOMPARE(hw.boundToWidget, false);
    QCOMPARE(hw.supportedDevices, QString("Pexa"));
    QCOMPARE(hw.requiredCapability, CapNotchFilter);
    QVERIFY(hw.uiGroupName.isEmpty() && hw.hiddenInMotorModes.isEmpty());

    // Names are compared exactly; a miss gives the default record named "NULL".
    const SingleParam missing = set.getParam("kvp", &found);
    // found is still true from the lookup of KVP, so this proves that a miss writes false into it.
    QVERIFY(!found);
    QCOMPARE(missing.name, QString("NULL"));
    QCOMPARE(missing.value, 0.0);
    QCOMPARE(missing.scaling, 1.0);
    QCOMPARE(missing.readonly, true);
    QCOMPARE(missing.boundToWidget, true);
    QVERIFY(!set.setParamValue("NOPE", 1.0));
    QVERIFY(!set.replaceParam(record("NOPE", 1.0)));
    QCOMPARE(set.getParamCount(), 3);

    // setParamValue stores the number as given, without scaling.
    QVERIFY(set.setParamValue("HWTYPE", 11001));
    QCOMPARE(set.getParam("HWTYPE").value, 11001.0);

    // The set travels through queued signals as the meta-type "Parameters".
    QCOMPARE(QByteArray(QMetaType::fromType<Parameters>().name()), QByteArray("Parameters"));
}

void TestParameters::duplicateNamesTouchFirstOnly()
{
    Parameters set;
    set.addParameter(record("X", 1, 100));
    set.addParameter(record("X", 2, 200));

    QCOMPARE(set.getParam("X").addr, 100);
    QVERIFY(set.setParamValue("X", 5));
    SingleParam replacement = record("X", 9, 300);
    // Replacing by a read-only record is not reported as a modification, so the flag must be off
    // for replaceParam to return true.
    replacement.readonly = false;
    QVERIFY(set.replaceParam(replacement));

    QCOMPARE(set.getParam(0).value, 9.0);
    QCOMPARE(set.getParam(0).addr, 300);
    // The second X is reachable by index only: lookup by name, setParamValue and replaceParam
    // without an index each stop at the first match.
    QCOMPARE(set.getParam(1).value, 2.0);
    QCOMPARE(set.getParam(1).addr, 200);
}

void TestParameters::replaceParam_data()
{
    QTest::addColumn<double>("oldValue");
    QTest::addColumn<double>("newValue");
    QTest::addColumn<bool>("newReadonly");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("debugLine");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The address changes from 200 to 202 in this row as well, yet the result is false: the value
    // alone is compared, and the new record must be writable.
    QTest::newRow("equal value") << 3.0 << 3.0 << false << false << QString();
    QTest::newRow("changed, writable") << 3.0 << 5.5 << false << true << "MODIFIED PARAM \"KVP\" 202 == 200 5.5 != 3";
    QTest::newRow("changed, read-only") << 3.0 << 5.0 << true << false << QString();
    QTest::newRow("six significant digits")
        << 0.0 << 1.0 / 3 << false << true << "MODIFIED PARAM \"KVP\" 202 == 200 0.333333 != 0";
    // NaN is unequal to itself, so replacing NaN by NaN counts as a change each time.
    QTest::newRow("NaN stored") << nan << nan << false << true << "MODIFIED PARAM \"KVP\" 202 == 200 nan != nan";
}

void TestParameters::replaceParam()
{
    QFETCH(double, oldValue);
    QFETCH(double, newValue);
    QFETCH(bool, newReadonly);
    QFETCH(bool, modified);
    QFETCH(QString, debugLine);

    Parameters set;
    // A neighbour at index 0 shows that the index passed to replaceParam is honoured; its address
    // is checked at the end.
    set.addParameter(record("FIRST", 0, 1));
    set.addParameter(record("KVP", oldValue, 200));

    SingleParam p = record("KVP", newValue, 202);
    p.readonly = newReadonly;
    p.min = -4;
    p.max = 40;
    p.scaling = 10.24;
    p.boundToWidget = false;
    p.uiGroupName = "frame";
    p.hiddenInMotorModes = {SingleParam::MotorModeDC};
    p.hiddenInControlModes = {SingleParam::ControlModeTorque};
    p.requiredCapability = CapNotchFilter;

    const DebugCapture debug;
    QCOMPARE(set.replaceParam(p, 1), modified);
    QCOMPARE(DebugCapture::lines(), debugLine.isEmpty() ? QStringList() : QStringList{debugLine});

    // Every field is replaced, whether or not it counts as a modification.
    const SingleParam stored = set.getParam(1);
    QCOMPARE(stored.addr, 202);
    QCOMPARE(stored.readonly, newReadonly);
    QCOMPARE(stored.min, -4.0);
    QCOMPARE(stored.max, 40.0);
    QCOMPARE(stored.scaling, 10.24);
    QCOMPARE(stored.boundToWidget, false);
    QCOMPARE(stored.uiGroupName, QString("frame"));
    QCOMPARE(stored.hiddenInMotorModes, MotorModes{SingleParam::MotorModeDC});
    QCOMPARE(stored.hiddenInControlModes, ControlModes{SingleParam::ControlModeTorque});
    QCOMPARE(stored.requiredCapability, CapNotchFilter);
    QVERIFY(stored.value == newValue || (std::isnan(stored.value) && std::isnan(newValue)));
    QCOMPARE(set.getParam(0).addr, 1);
}

void TestParameters::removeUnusedKeepsCapabilityWords_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("PEXA keeps its own") << "PEXA" << QStringList{"CAPS1", "B", "CAPS2", "D"};
    // With KALDER, the neighbours caps9, B and C go one after the other; a loop that steps forward
    // after each removal would skip B and leave it in.
    QTest::newRow("nothing supported") << "KALDER" << QStringList{"CAPS1", "CAPS2"};
}

void TestParameters::removeUnusedKeepsCapabilityWords()
{
    QFETCH(QString, model);
    QFETCH(QStringList, kept);

    Parameters set;
    const auto add = [&](const char *name, const char *devices, Capability cap = CapBase) {
        SingleParam p = record(name, 0);
        p.supportedDevices = devices;
        p.requiredCapability = cap;
        set.addParameter(p);
    };
    add("A", "Nuvik");
    add("CAPS1", "NO_DEVICE");
    // Removed although it looks like a capability word: the exemption for names in CAPS is
    // case-sensitive.
    add("caps9", "NO_DEVICE");
    add("B", "Pexa");
    // Fits PEXA by name but needs a capability that the call does not pass, so it goes.
    add("C", "Pexa", CapSerialEncoder);
    add("CAPS2", "NO_DEVICE");
    add("D", "Pexa Pro,Pexa");

    set.removeUnusedParamsInCurrentDevice(model, {CapBase});
    QStringList names;
    for (int i = 0; i < set.getParamCount(); ++i)
        names << set.getParam(i).name;
    QCOMPARE(names, kept);
}

CORE_TEST(TestParameters)
#include "tst_parameters.moc"
