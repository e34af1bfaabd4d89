// The adapter layer over libftdi1 on a machine without FTDI adapters: listing and opening fail
// cleanly instead of crashing or hanging.
#include "d2xx.h"
#include "debug_capture.h"

#include <QtTest>

class TestD2xxLibftdi : public QObject
{
    Q_OBJECT
private slots:
    void findsNoAdapters();
};

void TestD2xxLibftdi::findsNoAdapters()
{
    uint32_t count = 99;
    QCOMPARE(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    QCOMPARE(count, 0u);
    QCOMPARE(jbGetNumberOfDetectedBuses(), 0);
    JbBusDeviceInfo info{};
    QCOMPARE(jbGetBusDeviceDetails(0, &info), JB_ERR_NODEVICE);

    FT_HANDLE handle = nullptr;
    QVERIFY(FT_Open(0, &handle) != FT_OK);
    QVERIFY(FT_OpenEx(const_cast<char *>("USB-JBV2"), FT_OPEN_BY_DESCRIPTION, &handle) != FT_OK);

    DebugCapture debug(1);
    QCOMPARE(jbOpenBus("FTDI0"), JbBusHandle(-1));
    QCOMPARE(debug.text(), QByteArray("JBLib: FTDI port error: FT_Open with name FTDI0 (index 0) failed\n"));
}

QTEST_GUILESS_MAIN(TestD2xxLibftdi)
#include "tst_d2xx_libftdi.moc"
