/*
 * Checks how a hardware type number becomes a family and a model name, and how such names are
 * translated for display. One test runs each row of a table through both lookups, with and without
 * the maker's name. It also expects the display name to equal the plain one, so it needs an
 * application without a translator. The last test installs a fake one, whose answers differ from
 * the source words, and checks which words change.
 */
#include "coretest.h"
#include "devicemodelnames.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

namespace {

// Answers only in the contexts and with the comments the naming functions must use.
class FakeTranslator : public QTranslator
{
public:
    // A null string means no translation to Qt, so a lookup with the wrong context or comment
    // leaves the source word in place and the comparison shows it.
    QString translate(const char *context, const char *source, const char *disambiguation, int) const override
    {
        const QByteArray ctx(context), src(source), dis(disambiguation);
        if (ctx != "Connection")
            return QString();
        if (src == "Unknown device type:" && dis.isEmpty())
            return QStringLiteral("Unbekannter Typ:");
        if (dis != "device model name")
            return QString();
        if (src == "Brenvik Devices")
            return QStringLiteral("BD");
        if (src == "PEXA")
            return QStringLiteral("Pexa-X");
        if (src == "HC")
            return QStringLiteral("Hochstrom");
        return QString();
    }
    // A QTranslator with no file loaded calls itself empty, and installTranslator() then returns
    // false and sends no language change event.
    bool isEmpty() const override { return false; }
};

} // namespace

class TestDeviceModelNames : public QObject
{
    Q_OBJECT

private slots:
    void familyAndName_data();
    void familyAndName();
    void translatedNames();
};

void TestDeviceModelNames::familyAndName_data()
{
    QTest::addColumn<int>("hwType");
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("name");

    const QString noFamilyName; // unrecognised: the unknown-type text, checked in the test
    QTest::newRow("Kalder") << 4012 << 1 << "KALDER";
    QTest::newRow("Kalder R") << 5000 << 1 << "KALDER R";
    QTest::newRow("Kalder S") << 6099 << 1 << "KALDER S";
    // The last digit is the submodel: 11010 ends in 0 and is a plain PEXA, 11001 is a Pro, and
    // 11291 is a Pro in the HC range.
    QTest::newRow("Pexa, submodel 0") << 11010 << 2 << "PEXA";
    QTest::newRow("Pexa, submodel 1") << 11001 << 2 << "PEXA Pro";
    QTest::newRow("Pexa, submodel 2") << 11002 << 2 << "PEXA Unknown submodel";
    QTest::newRow("Pexa HC, submodel 0") << 11200 << 2 << "PEXA HC";
    QTest::newRow("Pexa HC, submodel 1") << 11291 << 2 << "PEXA Pro HC";
    QTest::newRow("Pexa HC, submodel 2") << 11202 << 2 << "PEXA Unknown HC submodel";
    QTest::newRow("Pexa 114, any digit") << 11407 << 2 << "PEXA Pro (ID 11400)";
    QTest::newRow("Nuvik") << 14000 << 3 << "NUVIK";
    QTest::newRow("Nuvik Velorin") << 14100 << 3 << "NUVIK Velorin";
    QTest::newRow("Nuvik Advanced") << 14250 << 3 << "NUVIK Advanced";
    QTest::newRow("Nuvik Pro") << 14300 << 3 << "NUVIK Pro";
    QTest::newRow("OEM") << 30100 << 4 << "OEM Drive";
    QTest::newRow("unknown") << 999 << 0 << noFamilyName;
    QTest::newRow("zero") << 0 << 0 << noFamilyName;
    QTest::newRow("between families") << 11100 << 0 << noFamilyName;
    // The sign counts: the digits of 11001 alone do not make it a Pexa.
    QTest::newRow("negative Pexa Pro") << -11001 << 0 << noFamilyName;
}

void TestDeviceModelNames::familyAndName()
{
    QFETCH(int, hwType);
    QFETCH(int, family);
    QFETCH(QString, name);

    QCOMPARE(DeviceModelNames::getDeviceModelFamily(hwType), family);
    if (name.isEmpty()) {
        // Never with the maker's name, whatever the flag.
        const QString unknown = "Unknown device type: " + QString::number(hwType);
        QCOMPARE(DeviceModelNames::deviceModelName(hwType, false), unknown);
        QCOMPARE(DeviceModelNames::deviceModelName(hwType, true), unknown);
    } else {
        QCOMPARE(DeviceModelNames::deviceModelName(hwType, false), name);
        QCOMPARE(DeviceModelNames::deviceModelName(hwType, true), "Brenvik Devices " + name);
    }
    // Without a translation the display name is the name itself.
    QCOMPARE(DeviceModelNames::deviceModelNameTranslated(hwType, true),
             DeviceModelNames::deviceModelName(hwType, true));
}

void TestDeviceModelNames::translatedNames()
{
    FakeTranslator translator;
    QCoreApplication::installTranslator(&translator);

    // 11201 is "Brenvik Devices PEXA Pro HC". Three parts are replaced one by one, and Pro stays
    // because it has no translation.
    QCOMPARE(DeviceModelNames::deviceModelNameTranslated(11201, true), "BD Pexa-X Pro Hochstrom");
    QCOMPARE(DeviceModelNames::deviceModelNameTranslated(11000, false), "Pexa-X");
    // Every occurrence, case-sensitively; words without a translation stay.
    QCOMPARE(DeviceModelNames::translateDeviceNameForGUI("PEXA PEXA Pexa HCX NUVIK"),
             "Pexa-X Pexa-X Pexa HochstromX NUVIK");
    // The unknown-type text is translated even by deviceModelName(), and the maker's name stays
    // out although the flag is true.
    QCOMPARE(DeviceModelNames::deviceModelName(42, true), "Unbekannter Typ: 42");

    // A failed comparison returns before this line; the translator's destructor then takes it off
    // the application.
    QCoreApplication::removeTranslator(&translator);
}

CORE_TEST(TestDeviceModelNames)
#include "tst_devicemodelnames.moc"
