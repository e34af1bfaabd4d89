// The settings deployment loader: reading the entries of a settings text, and applying it to the
// simulated drive (with instant waits).
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "debug_capture.h"
#include "deploy_line.h"
#include "devicedeployment.h"
#include "parameters.h"

namespace {

constexpr uint8_t node = 1;
constexpr uint32_t noFlags = 0;

// One settings-file entry as the settings file writes it (keys sorted, one backslash).
QByteArray entry(int n, const QByteArray &addr, const QByteArray &value, const QByteArray &scaling = "1",
                 const QByteArray &offset = "0", bool readonly = false)
{
    const QByteArray k = QByteArray::number(n) + '\\';
    return k + "addr=" + addr + "\n" + k + "max=0\n" + k + "min=0\n" + k + "name=X\n" + k + "offset=" + offset + "\n"
           + k + "readonly=" + (readonly ? "true" : "false") + "\n" + k + "scaling=" + scaling + "\n" + k
           + "value=" + value + "\n";
}

int parse(const QByteArray &text, int n, DrcParameter &p)
{
    return parseParameter(text.constData(), uint32_t(text.size()), n, &p);
}

} // namespace

class TestDeployment : public QObject
{
    Q_OBJECT

private slots:
    void readsLines();
    void parsesEntry_data();
    void parsesEntry();

    void writesChangedValuesRounded();
    void skipsAndCountsFailures();
    void endsAtFirstIncompleteEntry();
    void countsEntryWithoutAllItsKeys_data();
    void countsEntryWithoutAllItsKeys();
    void skipsNumbersOutOfRange_data();
    void skipsNumbersOutOfRange();
    void finalSteps_data();
    void finalSteps();
    void restoresControlBitsAfterFailure();
    void lateReplyMisleadsNoEntry();
    void missingFileAndSilentDrive();
    void appliesSavedSettingsFile();
    void appliesEarlierVersionsFiles_data();
    void appliesEarlierVersionsFiles();
    void readsUniqueId();
};

void TestDeployment::readsLines()
{
    // A long line is cut at 99 characters; the 100th is dropped and the rest is the next line.
    const QByteArray text = QByteArray(150, 'a') + "\r\nb";
    int position = 0, end = 0;
    char line[100];
    QList<QByteArray> lines;
    while (!end) {
        const int n = readFileLine(text.constData(), uint32_t(text.size()), &position, 100, line, &end);
        QCOMPARE(int(strlen(line)), n);
        lines.append(line);
    }
    QCOMPARE(lines, (QList<QByteArray>{QByteArray(99, 'a'), QByteArray(50, 'a'), "", "b"}));
}

void TestDeployment::parsesEntry_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("complete");
    QTest::addColumn<int>("address");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("scaling");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("readonly");

    QTest::newRow("whole entry") << entry(2, "202", "1.5", "2", "0.5", true) << 1 << 202 << 1.5 << 2.0 << 0.5 << 1;
    QTest::newRow("CRLF") << entry(2, "202", "-3", "1e-05").replace("\n", "\r\n") << 1 << 202 << -3.0 << 1e-05 << 0.0
                          << 0;
    QTest::newRow("entry 12 is not entry 2")
        << entry(12, "9", "1") + entry(2, "8", "2") << 1 << 8 << 2.0 << 1.0 << 0.0 << 0;
    QTest::newRow("missing offset") << entry(2, "202", "1").replace("2\\offset=0\n", "") << 0 << 0 << 0.0 << 0.0 << 0.0
                                    << 0;
    QTest::newRow("empty addr, then a later one")
        << "2\\addr=\n" + entry(2, "", "1").replace("2\\addr=\n", "") + "2\\addr=12\n"
        << 1 << 12 << 1.0 << 1.0 << 0.0 << 0;
    QTest::newRow("addr not a number") << entry(2, "abc", "1") << 0 << 0 << 0.0 << 0.0 << 0.0 << 0;
    // Not numbers a drive can take, but the entry is complete: the load skips it. The settings file
    // writes a decimal point, so a number followed by a comma is none.
    QTest::newRow("decimal comma") << entry(2, "7", "2,5") << 1 << 7 << qQNaN() << 1.0 << 0.0 << 0;
    QTest::newRow("infinite value") << entry(2, "7", "inf") << 1 << 7 << qInf() << 1.0 << 0.0 << 0;
    // Blanks after a number are layout.
    QTest::newRow("trailing blanks") << entry(2, "202 ", "1.5\t", "2 \t", "0.5 ") << 1 << 202 << 1.5 << 2.0 << 0.5 << 0;
}

void TestDeployment::parsesEntry()
{
    QFETCH(QByteArray, text);
    QFETCH(int, complete);
    DrcParameter p{};
    QCOMPARE(parse(text, 2, p), complete);
    if (!complete)
        return;
    QTEST(int(p.address), "address");
    QTEST(p.value, "value");
    QTEST(p.scaling, "scaling");
    QTEST(p.offset, "offset");
    QTEST(int(p.readonly), "readonly");
}

void TestDeployment::writesChangedValuesRounded()
{
    DeployLine line(node, *simFindProfile("pexa"));
    // Halves round away from zero: 1.5 * 2 - 0.5 = 2.5 -> 3; 0.25 -> 0; -0.5 -> -1.
    const QByteArray text = entry(1, "202", "1.5", "2", "0.5") + entry(2, "200", "0.25") + entry(3, "563", "-0.5")
                            + entry(4, "6020", "99", "1", "0", true);
    int skipped = 7, failed = 7;
    QCOMPARE(jbLoadConfigurationFromBuffer(line.handle, node, text.constData(), uint32_t(text.size()), noFlags,
                                           &skipped, &failed),
             JB_DEPLOY_DONE);
    QCOMPARE(skipped, 0);
    QCOMPARE(failed, 0);
    QCOMPARE(line.value(node, 202), 3);
    QCOMPARE(line.value(node, 200), 0);
    QCOMPARE(line.value(node, 563), -1);
    QCOMPARE(line.writesTo(JBP_DEVICE_COMMAND), QList<int32_t>{1}); // stored once
    QCOMPARE(InstantSleep::waits(), QList<int>{});
    // The read-only entry is neither read nor written: 6020 is read once, at the start.
    int readsOfType = 0;
    for (const SimTransaction &t : line.bus.log())
        for (size_t i = 0; i + 1 < t.items.size(); ++i)
            if (t.items[i] == SimItem{JB_ITEM_SETADDR, JBP_REPLY_PARAM_ADDR} && t.items[i + 1].value == 6020)
                ++readsOfType;
    QCOMPARE(readsOfType, 1);
}

void TestDeployment::skipsAndCountsFailures()
{
    DeployLine line(node, *simFindProfile("pexa"));
    const QByteArray text = entry(1, "202", "2000")        // unchanged: not written
                            + entry(2, "559", "9")         // above the maximum: refused
                            + entry(3, "7777", "5")        // no such register: refused
                            + entry(4, "16938", "5")       // would reach 554 through the cut address
                            + entry(5, "-1", "5")          // no address
                            + entry(6, "201", "nan")       // not a number
                            + entry(7, "201", "1e300")     // beyond 30 bits
                            + entry(8, "201", "536870912") // one beyond 30 bits
                            + entry(9, "220", "7")         // the drive does not answer its read: the load is not done
                            + entry(10, "221", "-536870912"); // the smallest value that travels, refused
    SimFault silence;
    silence.node = node;
    silence.paramAddress = 220;
    line.bus.addFault(silence);
    DebugCapture debug(1);
    int skipped = 0, failed = 0;
    QCOMPARE(jbLoadConfigurationFromBuffer(line.handle, node, text.constData(), uint32_t(text.size()), noFlags,
                                           &skipped, &failed),
             JB_DEPLOY_ERR_DEVICE);
    QCOMPARE(skipped, 6);
    QCOMPARE(failed, 3);
    QCOMPARE(line.writesTo(202), QList<int32_t>{});
    QCOMPARE(line.writesTo(201), QList<int32_t>{});
    QCOMPARE(line.writesTo(221), QList<int32_t>{-536870912});
    QCOMPARE(line.writesTo(JBP_DEVICE_COMMAND), QList<int32_t>{1});
    QVERIFY(debug.text().contains("Ignoring parameter parameter value 7 to address 220\n"));
    QVERIFY(debug.text().contains("Failed to write parameter value 9 to address 559 (status: 1 0 8)\n"));
}

void TestDeployment::endsAtFirstIncompleteEntry()
{
    DeployLine line(node, *simFindProfile("pexa"));
    // Entry 3 is missing, so entry 4 is not reached; an unchanged value leaves the settings unstored.
    const QByteArray text = entry(1, "202", "2000") + entry(2, "200", "50") + entry(4, "201", "7");
    int skipped = 0, failed = 0;
    QCOMPARE(jbLoadConfigurationFromBuffer(line.handle, node, text.constData(), uint32_t(text.size()), noFlags,
                                           &skipped, &failed),
             JB_DEPLOY_DONE);
    QCOMPARE(line.value(node, 201), 100);
    QCOMPARE(line.writesTo(201), QList<int32_t>{});
    QCOMPARE(line.writesTo(JBP_DEVICE_COMMAND), QList<int32_t>{});
}

void TestDeployment::countsEntryWithoutAllItsKeys_data()
{
    QTest::addColumn<QByteArray>("first"); // entry 1, which lacks a key the loader reads
    QTest::newRow("no offset") << entry(1, "202", "5").replace("1\\offset=0\n", "");
    QTest::newRow("read-only flag spelt True") << entry(1, "202", "5").replace("1\\readonly=false", "1\\readonly=True");
}

// An entry that has some of its keys but not all cannot be applied: it is counted as skipped and
// the load says it was not all done, and the entries after it are applied all the same.
void TestDeployment::countsEntryWithoutAllItsKeys()
{
    QFETCH(QByteArray, first);
    DeployLine line(node, *simFindProfile("pexa"));
    const QByteArray text = first + entry(2, "200", "60");
    int skipped = 0, failed = 0;
    QCOMPARE(jbLoadConfigurationFromBuffer(line.handle, node, text.constData(), uint32_t(text.size()), noFlags,
                                           &skipped, &failed),
             JB_DEPLOY_ERR_DEVICE);
    QCOMPARE(skipped, 1);
    QCOMPARE(failed, 0);
    QCOMPARE(line.writesTo(202), QList<int32_t>{});
    QCOMPARE(line.value(node, 200), 60);
}

void TestDeployment::skipsNumbersOutOfRange_data()
{
    QTest::addColumn<QByteArray>("unsafe");
    QTest::newRow("value overflows") << entry(1, "202", "1e400");
    QTest::newRow("negative value overflows") << entry(1, "202", "-1e400");
    QTest::newRow("value underflows") << entry(1, "202", "1e-400");
    QTest::newRow("address of 11 digits") << entry(1, "99999999999", "5");
    QTest::newRow("scaling overflows") << entry(1, "202", "5", "1e400");
    QTest::newRow("offset underflows") << entry(1, "202", "5", "1", "1e-400");
    // A number followed by other text is no number the settings file holds.
    QTest::newRow("value in hexadecimal") << entry(1, "202", "0x10");
    QTest::newRow("value with a decimal comma") << entry(1, "202", "1,5");
    QTest::newRow("address followed by text") << entry(1, "202abc", "5");
    QTest::newRow("value followed by a letter") << entry(1, "202", "202x");
    QTest::newRow("scaling followed by a blank and text") << entry(1, "202", "5", "1 x");
}

// A number the parse cannot hold, or one followed by other text, is an unsafe entry like any
// other: skipped and counted, and the entries after it are still applied.
void TestDeployment::skipsNumbersOutOfRange()
{
    QFETCH(QByteArray, unsafe);
    DeployLine line(node, *simFindProfile("pexa"));
    const QByteArray text = unsafe + entry(2, "201", "7");
    int skipped = -1, failed = -1;
    QCOMPARE(jbLoadConfigurationFromBuffer(line.handle, node, text.constData(), uint32_t(text.size()), noFlags,
                                           &skipped, &failed),
             JB_DEPLOY_DONE);
    QCOMPARE(skipped, 1);
    QCOMPARE(failed, 0);
    QCOMPARE(line.writesTo(202), QList<int32_t>{});
    QCOMPARE(line.writesTo(201), QList<int32_t>{7});
}

void TestDeployment::finalSteps_data()
{
    QTest::addColumn<uint>("flags");
    QTest::addColumn<int>("statusBits");
    QTest::addColumn<QList<int32_t>>("commands");
    QTest::addColumn<QList<int32_t>>("faultWrites");
    QTest::addColumn<QList<int32_t>>("controlWrites");
    QTest::addColumn<QList<int>>("waits");

    QTest::newRow("no flags") << 0u << 0 << QList<int32_t>{1} << QList<int32_t>{} << QList<int32_t>{} << QList<int>{};
    QTest::newRow("restart") << uint(JB_LOAD_RESTART) << 0 << QList<int32_t>{1, 2} << QList<int32_t>{}
                             << QList<int32_t>{} << QList<int>{2000};
    QTest::newRow("drive asks for a restart") << 0u << JB_STATUS_PERMANENT_STOP << QList<int32_t>{1, 2}
                                              << QList<int32_t>{} << QList<int32_t>{} << QList<int>{2000};
    QTest::newRow("clear faults") << uint(JB_LOAD_CLEAR_FAULTS) << 0 << QList<int32_t>{1} << QList<int32_t>{0}
                                  << QList<int32_t>{} << QList<int>{};
    QTest::newRow("hold control bits") << uint(JB_LOAD_HOLD_CONTROL_BITS) << 0 << QList<int32_t>{1} << QList<int32_t>{}
                                       << QList<int32_t>{0, 0x21} << QList<int>{};
}

void TestDeployment::finalSteps()
{
    QFETCH(uint, flags);
    QFETCH(int, statusBits);
    SimProfile slowRestart = *simFindProfile("pexa");
    slowRestart.restartMs = 2000;
    DeployLine line(node, slowRestart);
    line.setValue(node, CONTROL_BITS1, 0x21);
    line.setValue(node, JBP_STATUS_BITS, statusBits);
    const QByteArray text = entry(1, "202", "1234");
    int skipped = 0, failed = 0;
    QCOMPARE(jbLoadConfigurationFromBuffer(line.handle, node, text.constData(), uint32_t(text.size()), flags, &skipped,
                                           &failed),
             JB_DEPLOY_DONE);
    QCOMPARE(line.value(node, 202), 1234);
    QTEST(line.writesTo(JBP_DEVICE_COMMAND), "commands");
    QTEST(line.writesTo(JBP_FAULT_BITS), "faultWrites");
    QTEST(line.writesTo(CONTROL_BITS1), "controlWrites");
    QTEST(InstantSleep::waits(), "waits");
    QCOMPARE(line.value(node, CONTROL_BITS1), 0x21);
    // After the restart and its wait the drive answers again.
    int type = 0;
    QCOMPARE(jbRead1Parameter(line.handle, node, JBP_DEVICE_TYPE, &type), JB_OK);
}

// The control bits were cleared, then the exchange failed: they are put back before the load gives up.
void TestDeployment::restoresControlBitsAfterFailure()
{
    DeployLine line(node, *simFindProfile("pexa"));
    line.setValue(node, CONTROL_BITS1, 0x21);
    SimFault spoiltReply;
    spoiltReply.kind = SimFaultKind::BadCrc;
    spoiltReply.node = node;
    spoiltReply.paramAddress = CONTROL_BITS1;
    spoiltReply.nth = 2; // the write of 0, after the read
    line.bus.addFault(spoiltReply);
    const QByteArray text = entry(1, "202", "1234");
    int skipped = 0, failed = 0;
    QCOMPARE(jbLoadConfigurationFromBuffer(line.handle, node, text.constData(), uint32_t(text.size()),
                                           JB_LOAD_HOLD_CONTROL_BITS, &skipped, &failed),
             JB_DEPLOY_ERR_DEVICE);
    QCOMPARE(skipped, -1);
    QCOMPARE(failed, -1);
    QCOMPARE(line.writesTo(CONTROL_BITS1), (QList<int32_t>{0, 0x21}));
    QCOMPARE(line.value(node, CONTROL_BITS1), 0x21);
    QCOMPARE(line.value(node, 202), 2000);
}

// The loader goes on after a read that failed, and says in its result that the load is not done. A
// reply later than twice the read timeout lands while the next entries' reads settle the drive
// (one may give up first, and its entry is skipped too): no read takes a reply but its own, so every
// entry is either written or counted as skipped, and none is passed over for another's value.
void TestDeployment::lateReplyMisleadsNoEntry()
{
    constexpr int timeoutMs = 50;
    QCOMPARE(jbSetTimeout(timeoutMs), JB_OK);
    DeployLine line(node, *simFindProfile("pexa"));
    SimFault late;
    late.kind = SimFaultKind::Late;
    late.node = node;
    late.paramAddress = 202;
    late.delayMs = 5 * timeoutMs / 2;
    line.bus.addFault(late);
    const QByteArray text = entry(1, "202", "1111") + entry(2, "200", "222") + entry(3, "201", "333")
                            + entry(4, "220", "444") + entry(5, "221", "555");
    int skipped = 0, failed = 0;
    const int result = jbLoadConfigurationFromBuffer(line.handle, node, text.constData(), uint32_t(text.size()),
                                                     noFlags, &skipped, &failed);
    jbSetTimeout(500);
    QCOMPARE(result, JB_DEPLOY_ERR_DEVICE);
    QCOMPARE(failed, 0);
    QCOMPARE(line.value(node, 202), 2000);
    const int written = (line.value(node, 200) == 222) + (line.value(node, 201) == 333) + (line.value(node, 220) == 444)
                        + (line.value(node, 221) == 555);
    QCOMPARE(written + skipped, 5);
    QCOMPARE(line.value(node, 221), 555);
    QCOMPARE(line.writesTo(JBP_DEVICE_COMMAND), QList<int32_t>{1});
}

void TestDeployment::missingFileAndSilentDrive()
{
    DeployLine line(node, *simFindProfile("pexa"));
    int skipped = 5, failed = 6;
    QCOMPARE(jbLoadConfiguration(line.handle, node, "/nonexistent/settings.drc", noFlags, &skipped, &failed),
             JB_DEPLOY_ERR_FILE);
    QCOMPARE(skipped, 5);
    QCOMPARE(failed, 6);

    const QByteArray text = entry(1, "202", "1234");
    QCOMPARE(jbLoadConfigurationFromBuffer(line.handle, 9, text.constData(), uint32_t(text.size()), noFlags, &skipped,
                                           &failed),
             JB_DEPLOY_ERR_DEVICE);
    QCOMPARE(skipped, -1);
    QCOMPARE(failed, -1);
}

// A settings file as the program saves it, applied by the loader: the drive ends up holding the
// values in its own scale.
void TestDeployment::appliesSavedSettingsFile()
{
    const auto record = [](int addr, const char *name, double value, double scaling, double offset,
                           bool readonly = false) {
        SingleParam p;
        p.addr = addr;
        p.name = QString::fromLatin1(name);
        p.value = value;
        p.scaling = scaling;
        p.offset = offset;
        p.readonly = readonly;
        return p;
    };
    Parameters set;
    set.addParameter(record(6020, "HWTYPE", 11000, 1, 0, true));
    set.addParameter(record(202, "KVP", 123.4, 10, 0));
    set.addParameter(record(559, "CM", 2, 1, -1));
    set.addParameter(record(411, "MMC", 1.5, 1000, 0));
    set.addParameter(record(563, "CAO", -0.25, 100, 0));
    set.addParameter(record(802, "CVL", 20000, 1, 0)); // as the drive holds it
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drive.drc"));
    QCOMPARE(set.saveToFile(path, QStringLiteral("Pexa"), {CapBase}), QString());

    DeployLine line(node, *simFindProfile("pexa"));
    int skipped = -1, failed = -1;
    QCOMPARE(jbLoadConfiguration(line.handle, node, QFile::encodeName(path).constData(), noFlags, &skipped, &failed),
             JB_DEPLOY_DONE);
    QCOMPARE(skipped, 0);
    QCOMPARE(failed, 0);
    QCOMPARE(line.value(node, 202), 1234);
    QCOMPARE(line.value(node, 559), 3);
    QCOMPARE(line.value(node, 411), 1500);
    QCOMPARE(line.value(node, 563), -25);
    QCOMPARE(line.writesTo(802), QList<int32_t>{});
    QCOMPARE(line.writesTo(JBP_DEVICE_COMMAND), QList<int32_t>{1});
}

void TestDeployment::appliesEarlierVersionsFiles_data()
{
    QTest::addColumn<QString>("path");
    const QDir earlier(QStringLiteral(TUNELO_EARLIER_SETTINGS));
    for (const QString &commit : earlier.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir folder(earlier.filePath(commit));
        for (const QString &name : folder.entryList({QStringLiteral("*.drc")}, QDir::Files))
            QTest::addRow("%s/%s", qPrintable(commit), qPrintable(name)) << folder.filePath(name);
    }
}

// Every file the program wrote is applied entry by entry, none skipped as unsafe; an override slot
// is an entry like any other, whatever address it aims at.
void TestDeployment::appliesEarlierVersionsFiles()
{
    QFETCH(QString, path);
    DeployLine line(node, *simFindProfile(path.contains(QLatin1String("kalder")) ? "kalder" : "pexa-pro"));
    int skipped = -1, failed = -1;
    QCOMPARE(jbLoadConfiguration(line.handle, node, QFile::encodeName(path).constData(), noFlags, &skipped, &failed),
             JB_DEPLOY_DONE);
    QCOMPARE(skipped, 0);
    if (path.endsWith(QLatin1String("-overrides.drc"))) {
        QCOMPARE(line.value(node, 8120), 554);
        QCOMPARE(line.value(node, 8121), 6002);
        QCOMPARE(line.value(node, 8122), 202);
        QCOMPARE(line.value(node, 8125), 2);
    }
}

void TestDeployment::readsUniqueId()
{
    DeployLine line(node, *simFindProfile("pexa"));
    uint32_t id = 0;
    QVERIFY(jbGetDeviceFirmwareUniqueID(line.handle, node, &id));
    QCOMPARE(id, uint32_t(line.value(node, 6003)));
    QVERIFY(id != 0);
    QVERIFY(!jbGetDeviceFirmwareUniqueID(line.handle, 9, &id));
}

QTEST_MAIN(TestDeployment)
#include "tst_deployment.moc"
