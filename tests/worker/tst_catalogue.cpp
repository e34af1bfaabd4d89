/*
 * Checks the worker's table of drive parameters without connecting to a drive. One test walks the
 * whole table and collects names and addresses in sets to find repeats; the other is data-driven
 * and compares chosen entries, fetched by index, with the fields written out in its rows. Both
 * build a new WorkerProbe and copy entries out of access.params. Adding, removing or moving an
 * entry changes the counts or indexes expected here.
 */
#include "workerprobe.h"
#include "workertest.h"

#include <QSet>
#include <QTest>

void WorkerTest::catalogueShape()
{
    WorkerProbe worker;
    const Parameters &catalogue = worker.access.params;
    QCOMPARE(catalogue.getParamCount(), 100);

    QSet<QString> names;
    QSet<int> addresses;
    for (int i = 0; i < catalogue.getParamCount(); ++i) {
        const SingleParam p = catalogue.getParam(i);
        names.insert(p.name);
        addresses.insert(p.addr);
        // Minimum and maximum live at addr | JBP_MIN_OFFSET and addr | JBP_MAX_OFFSET.
        QVERIFY2(p.addr > 0 && p.addr < JBP_MIN_OFFSET, qPrintable(p.name));
        // Nothing has been read from a drive, so the entries of a new worker must still be at
        // zero.
        QCOMPARE(p.value, 0.0);
        QVERIFY(p.hiddenInControlModes.isEmpty());
    }
    // A set keeps one copy of equal items, so a repeated name or address would leave fewer than
    // 100 here.
    QCOMPARE(names.size(), 100);
    QCOMPARE(addresses.size(), 100);

    // The window binds in this order: identification first, force control last.
    QCOMPARE(catalogue.getParam(0).name, QStringLiteral("BKFWVER"));
    QCOMPARE(catalogue.getParam(99).name, QStringLiteral("JBP_ACCEL_LIMIT_IN_FORCE_CONTROL"));
}

void WorkerTest::catalogueEntries_data()
{
    // The index picks the entry and the other columns are its expected fields. The rows need not
    // follow the table's order: the last one has index 46 and comes after 86.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("addr");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("scaling");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("readonly");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QString>("devices");
    QTest::addColumn<int>("capability");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("hiddenForStepper");

    const QString all = QString::fromLatin1(SingleParam::DefaultSupportedDevices);

    QTest::newRow("FWVER") << 1 << 6010 << "FWVER" << 1.0 << 0.0 << true << true << "Kalder" << 0 << "IOFWVERGROUP"
                           << false;
    QTest::newRow("BUILDREVISION") << 4 << 6016 << "BUILDREVISION" << 1.0 << 0.0 << true << true
                                   << "Pexa,Pexa Pro,Nuvik,OEM Drive" << 0 << "BUILDREVGROUP" << false;
    QTest::newRow("TRA2") << 11 << 427 << "TRA2" << 10.24 << 0.0 << false << true << "Pexa Pro,OEM Drive" << 0 << ""
                          << false;
    QTest::newRow("MPP") << 12 << 571 << "MPP" << 1.0 << 0.0 << false << true << "Pexa Pro" << 0 << "MPPframe" << true;
    QTest::newRow("HAO") << 19 << 575 << "HAO" << 1.0 << 0.0 << false << true << all << int(CapAbsoluteEncoderHoming)
                         << "HomingStep5UseAbsoluteEnc" << false;
    // The one row whose offset is not zero, so the others would not notice an offset lost from the
    // table.
    QTest::newRow("CM") << 30 << 559 << "CM" << 1.0 << -1.0 << false << true << all << 0 << "" << false;
    QTest::newRow("FLAGS") << 33 << 567 << "FLAGS" << 1.0 << 0.0 << false << false << all << 0 << "" << false;
    QTest::newRow("FOC") << 36 << 421 << "FOC" << 50.0 / 3.0 << 0.0 << false << true << all << 0 << "" << false;
    QTest::newRow("TBT") << 50 << 5014 << "TBT" << 1.0 << 0.0 << false << true << all << int(CapScopeTriggerDelay) << ""
                         << false;
    QTest::newRow("PIF") << 53 << 6055 << "PIF" << 1.0 << 0.0 << true << false << all << 0 << "" << false;
    QTest::newRow("MPC") << 62 << 566 << "MPC" << 0.5 << 0.0 << false << true << all << 0 << "" << false;
    QTest::newRow("HSS") << 74 << 100 << "HSS" << 1.0 << 0.0 << false << true << all << int(CapHomeSwitchSource) << ""
                         << false;
    QTest::newRow("overrideVal3") << 80 << 8127 << "overrideVal3" << 1.0 << 0.0 << false << true << all << 0 << ""
                                  << false;
    QTest::newRow("CAPS2") << 85 << 6007 << "CAPS2" << 1.0 << 0.0 << true << false << "NO_DEVICE" << 0 << "" << false;
    QTest::newRow("first force entry") << 86 << 8133 << "JBP_FORCE_P" << 1.0 << 0.0 << false << true << all
                                       << int(CapForceControl) << "" << false;
    QTest::newRow("FFT") << 46 << 495 << "FFT" << 2500.0 << 0.0 << false << true << all << 0 << "" << false;
}

void WorkerTest::catalogueEntries()
{
    QFETCH(int, index);
    WorkerProbe worker;
    const SingleParam p = worker.access.params.getParam(index);

    QTEST(p.addr, "addr");
    QTEST(p.name, "name");
    // Doubles are compared with a tolerance relative to their size, so 50.0 / 3.0 need not match
    // to the last bit, while an expected 0.0 is met only by zero.
    QTEST(p.scaling, "scaling");
    QTEST(p.offset, "offset");
    QTEST(p.readonly, "readonly");
    QTEST(p.boundToWidget, "bound");
    QTEST(p.supportedDevices, "devices");
    QTEST(int(p.requiredCapability), "capability");
    QTEST(p.uiGroupName, "group");
    // The entry holds a list of motor modes; the row states only whether the stepper mode is in
    // it.
    QTEST(p.hiddenInMotorModes.contains(SingleParam::MotorModeStepper), "hiddenForStepper");
}
