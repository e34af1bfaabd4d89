// The firmware uploader: the image check, and whole uploads through the simulated drive's
// bootloader (with instant waits).
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "deploy_line.h"
#include "devicedeployment.h"
#include "sim_bootloader.h"

namespace {

constexpr uint8_t node = 1;
constexpr int pexaType = 11000;

// Stores the value low byte first, over bytes that must already be in the array: 300 becomes 0x2C,
// 0x01.
void putU16(QByteArray &b, int at, uint16_t v)
{
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}

// Same byte order as putU16, over four bytes from `at`; nothing is appended, so the array has to
// be long enough beforehand.
void putU32(QByteArray &b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

// Words rise by 7 from `first`, so no two in a section are equal and a chunk that is lost,
// repeated or put in the wrong place shows up when the flashed image is compared.
QList<uint16_t> countingWords(int count, uint16_t first = 0x1000)
{
    QList<uint16_t> words;
    for (int i = 0; i < count; ++i)
        words.append(uint16_t(first + i * 7));
    return words;
}

// A firmware container: header, primary and secondary sections of words, byte-sum checksum.
QByteArray image(const QList<uint16_t> &primary, int deviceType = pexaType, int secondaryWords = 0)
{
    // The header is 16 bytes: magic at 0, version at 4, device type at 6, then the primary and
    // secondary lengths at 8 and 12. Both lengths count bytes, hence the doubling of the word
    // counts.
    QByteArray b(16, '\0');
    b.replace(0, 4, "BVFW");
    putU16(b, 4, 300);
    putU16(b, 6, uint16_t(deviceType));
    putU32(b, 8, uint32_t(primary.size() * 2));
    putU32(b, 12, uint32_t(secondaryWords * 2));
    for (uint16_t w : primary)
        b.append(char(w)).append(char(w >> 8));
    b.append(QByteArray(secondaryWords * 2, '\x5A'));
    // The sum covers the header and both sections, so it is taken before the four checksum bytes
    // are appended. Ten primary and three secondary words give 16 + 20 + 6 + 4 = 46 bytes.
    uint32_t sum = 0;
    for (char c : std::as_const(b))
        sum += uint8_t(c);
    b.append(QByteArray(4, '\0'));
    putU32(b, int(b.size()) - 4, sum);
    return b;
}

// Re-sums an image whose header a test changed.
QByteArray resummed(QByteArray b)
{
    // Leaves out the last four bytes, which hold the old sum. Without a new sum, a changed header
    // could be refused for its checksum and not for the field under test.
    uint32_t sum = 0;
    for (int i = 0; i < b.size() - 4; ++i)
        sum += uint8_t(b[i]);
    putU32(b, int(b.size()) - 4, sum);
    return b;
}

// What the simulated flash should hold: the section filled up with 0xEEEE to a multiple of 32
// words. 100 words become 128; a section that already ends on a multiple stays as it is.
std::vector<uint16_t> padded(const QList<uint16_t> &words)
{
    std::vector<uint16_t> v(words.begin(), words.end());
    while (v.size() % 32)
        v.push_back(0xEEEE);
    return v;
}

// Calls the uploader until it ends; the results of every call.
template<typename Step>
QList<int> run(Step step)
{
    // A result of 100 or a negative one ends the upload and is kept as the last entry. The limit
    // of 1000 calls makes an uploader that never finishes fail its comparison instead of hanging
    // the test.
    QList<int> results;
    for (int i = 0; i < 1000; ++i) {
        results.append(step());
        if (results.last() >= 100 || results.last() < 0)
            break;
    }
    return results;
}

// Hands over the same whole image on every call; the uploader itself remembers how far it has
// come.
QList<int> upload(DeployLine &line, const QByteArray &img, uint8_t address = node)
{
    return run([&] {
        return jbFirmwareUploadFromBuffer(line.handle, address, reinterpret_cast<const uint8_t *>(img.constData()),
                                          uint32_t(img.size()));
    });
}

// Copies the stock profile, so the changes stay within one test. A bootloader address of 0 puts
// the bootloader at the node's own address, and -1 gives a drive without one.
SimProfile pexa(int bootloaderVersion = 1250, int bootloaderAddress = 0)
{
    SimProfile p = *simFindProfile("pexa");
    p.bootloader = p.bootloaderCompat = bootloaderVersion;
    p.bootloaderAddress = bootloaderAddress;
    p.restartMs = 2000;
    return p;
}

// The pointer is carried out of the callback and dereferenced unchecked: the node must have a
// bootloader engine, and the reference is good only while `line` lives.
SimBootloader &bootloader(DeployLine &line)
{
    SimBootloader *found = nullptr;
    line.bus.withNode(node, [&](SimNode &n) { found = n.engine<SimBootloader>(); });
    return *found;
}

} // namespace

// Each slot ending in _data fills the table for the test of the same name, which Qt then runs once
// per row.
class TestFirmwareUpload : public QObject
{
    Q_OBJECT

private slots:
    void checksImage_data();
    void checksImage();
    void uploadsInChunks_data();
    void uploadsInChunks();
    void findsBootloader_data();
    void findsBootloader();
    void verifiesFromVersion1210_data();
    void verifiesFromVersion1210();
    void refusedChunkFailsUpload();
    void refusesDeviceType4000();
    void failedBootloaderCommand();
    void anotherImageStartsOver_data();
    void anotherImageStartsOver();
    void uploadsFromFile();
};

void TestFirmwareUpload::checksImage_data()
{
    QTest::addColumn<QByteArray>("img");
    QTest::addColumn<int>("result");
    QTest::addColumn<uint>("secondaryLength");

    // Type 11001 is accepted although the check is asked for 11000, because the thousands agree;
    // the 12000 row below differs there and is refused. Three secondary words make the 6 bytes
    // expected in the last column.
    const QByteArray good = image(countingWords(10), 11001, 3);
    QTest::newRow("good") << good << 100 << 6u;
    // One byte less than the smallest possible image, a 16-byte header and a 4-byte checksum.
    QTest::newRow("19 bytes") << good.left(19) << -1 << 0u;
    QByteArray magic = good;
    magic[3] = 'X';
    // The sum is left stale here, yet the result is -1 and not the -3 of a bad checksum, which
    // pins that the magic is looked at first.
    QTest::newRow("bad magic") << magic << -1 << 0u;
    QByteArray version = good;
    putU16(version, 4, 301);
    QTest::newRow("version 301") << resummed(version) << -3 << 0u;
    QTest::newRow("other type thousands") << image(countingWords(10), 12000) << -3 << 0u;
    QByteArray pastEnd = good;
    // Claims 8 secondary bytes where 6 are present: 16 + 20 + 8 + 4 is 48, two more than the 46
    // bytes of the image.
    putU32(pastEnd, 12, 8);
    QTest::newRow("sizes past the end") << resummed(pastEnd) << -1 << 0u;
    // 16 + 0xFFFFFFF0 + 0x14 wraps to 20 in 32 bits, which would pass.
    QByteArray wrapping = image(countingWords(2));
    // The image really is 16 + 4 + 4 = 24 bytes long, so the wrapped 20 plus the checksum would
    // match its size exactly.
    putU32(wrapping, 8, 0xFFFFFFF0);
    putU32(wrapping, 12, 0x14);
    QTest::newRow("wrapping size") << resummed(wrapping) << -1 << 0u;
    QByteArray noSecondary = image(countingWords(10));
    // This length means that there is no secondary section: the image passes and the length is
    // reported as 0.
    putU32(noSecondary, 12, 0xFFFFFFFF);
    QTest::newRow("secondary 0xFFFFFFFF") << resummed(noSecondary) << 100 << 0u;
    QByteArray checksum = good;
    // Byte 20 lies in the primary section, so the header stays valid and the stored sum is off by
    // one.
    checksum[20] = char(checksum[20] + 1);
    QTest::newRow("bad checksum") << checksum << -3 << 0u;
}

void TestFirmwareUpload::checksImage()
{
    QFETCH(QByteArray, img);
    uint32_t primaryOffset = 0, primaryLength = 0, secondaryOffset = 0, secondaryLength = 0;
    QTEST(verifyFirmwareData(reinterpret_cast<const uint8_t *>(img.constData()), uint32_t(img.size()), 11000,
                             &primaryOffset, &primaryLength, &secondaryOffset, &secondaryLength),
          "result");
    QFETCH(int, result);
    // The offsets and lengths are compared for accepted images alone; a refused one makes no
    // promise about them.
    if (result != 100)
        return;
    // The accepted rows all have ten primary words, so these three values are fixed: 20 bytes from
    // offset 16, with the secondary section starting at 36.
    QCOMPARE(primaryOffset, 16u);
    QCOMPARE(primaryLength, 20u);
    QCOMPARE(secondaryOffset, 36u);
    QTEST(uint(secondaryLength), "secondaryLength");
}

void TestFirmwareUpload::uploadsInChunks_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<QList<int>>("progress");
    // A chunk is 32 words. 1000 words are padded to 1024, which makes 32 chunks, sent eight per
    // call over four calls.
    QTest::addColumn<int>("chunks");

    // Four chunks, the last with 28 words of padding; progress capped at 94.
    QTest::newRow("100 words") << 100 << QList<int>{1, 2, 4, 5, 94, 95, 100} << 4;
    // 256 words per call; the fifth call only moves on to the check.
    QTest::newRow("1000 words") << 1000 << QList<int>{1, 2, 4, 5, 28, 51, 74, 94, 94, 95, 100} << 32;
}

void TestFirmwareUpload::uploadsInChunks()
{
    QFETCH(int, words);
    DeployLine line(node, pexa());
    const QList<uint16_t> section = countingWords(words);
    QTEST(upload(line, image(section)), "progress");
    QCOMPARE(bootloader(line).image(), padded(section));
    // Function 2 is written once per chunk, so its count is the number of chunks. The sequence has
    // to open with 1 and close with 4.
    QTEST(int(line.writesTo(JBP_FLASH_FUNCTION).count(2)), "chunks");
    QCOMPARE(line.writesTo(JBP_FLASH_FUNCTION).first(), 1);
    QCOMPARE(line.writesTo(JBP_FLASH_FUNCTION).last(), 4);
    // The device command goes out once for the whole upload, however many calls that takes.
    QCOMPARE(line.writesTo(JBP_DEVICE_COMMAND), QList<int32_t>{64});
    // The waits are recorded and not slept, so their lengths and order can be compared without
    // slowing the test.
    QCOMPARE(InstantSleep::waits(), (QList<int>{2500, 2000, 2000}));
    // The new firmware runs at the one-time address.
    int normalMode = 0;
    QCOMPARE(jbRead1Parameter(line.handle, JB_ONE_TIME_ADDRESS, JBP_NORMAL_MODE, &normalMode), JB_OK);
    QCOMPARE(normalMode, 1);
}

void TestFirmwareUpload::findsBootloader_data()
{
    QTest::addColumn<int>("bootloaderAddress");
    QTest::addColumn<bool>("startsInBootloader");
    QTest::addColumn<QList<int>>("progress");

    // Progress 2 is left out when the node already runs its bootloader, and 3 appears when the
    // bootloader answers at 250 instead of the node's address. With none found, the upload ends in
    // -7 after 2.
    QTest::newRow("already in the bootloader") << 0 << true << QList<int>{1, 4, 5, 94, 95, 100};
    QTest::newRow("bootloader at the node's address") << 0 << false << QList<int>{1, 2, 4, 5, 94, 95, 100};
    QTest::newRow("bootloader at 250") << 250 << false << QList<int>{1, 2, 3, 4, 5, 94, 95, 100};
    QTest::newRow("no bootloader") << -1 << false << QList<int>{1, 2, -7};
}

void TestFirmwareUpload::findsBootloader()
{
    QFETCH(int, bootloaderAddress);
    QFETCH(bool, startsInBootloader);
    DeployLine line(node, pexa(1250, bootloaderAddress));
    // The mode is switched before the first upload call, so the uploader meets the bootloader
    // right away.
    if (startsInBootloader)
        line.bus.withNode(node, [](SimNode &n) { n.setBootloaderMode(true); });
    const QList<uint16_t> section = countingWords(40);
    QTEST(upload(line, image(section)), "progress");
    QFETCH(QList<int>, progress);
    // The row without a bootloader has no flashed image to compare, so the error detail is checked
    // instead.
    if (progress.last() < 0) {
        QCOMPARE(jbGetDeploymentToolErrroDetail(), JB_UPLOAD_DETAIL_NO_BOOTLOADER);
        return;
    }
    QCOMPARE(bootloader(line).image(), padded(section));
}

void TestFirmwareUpload::verifiesFromVersion1210_data()
{
    QTest::addColumn<int>("bootloaderVersion");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int32_t>>("functions");

    // The two versions lie on either side of the limit. Function 3 is the verification: 1209 goes
    // from 2 straight to 4, while 1210 gets a 3 and, when that fails, no 4.
    QTest::newRow("1209 is not asked to verify") << 1209 << 100 << QList<int32_t>{1, 2, 4};
    QTest::newRow("1210 verifies and fails") << 1210 << -2 << QList<int32_t>{1, 2, 3};
}

void TestFirmwareUpload::verifiesFromVersion1210()
{
    QFETCH(int, bootloaderVersion);
    DeployLine line(node, pexa(bootloaderVersion));
    // Set for both rows. Version 1209 still succeeds because it is never asked, which proves that
    // the step was skipped and did not merely pass.
    bootloader(line).failVerify = true;
    QTEST(upload(line, image(countingWords(20))).last(), "result");
    QTEST(line.writesTo(JBP_FLASH_FUNCTION), "functions");
    QFETCH(int, result);
    if (result < 0)
        QCOMPARE(jbGetDeploymentToolErrroDetail(), JB_UPLOAD_DETAIL_WRITE_FAILED);
}

// A bootloader that refuses the data must not end in success, even where no verification follows.
void TestFirmwareUpload::refusedChunkFailsUpload()
{
    // Version 1209 has no verification step, so the refusal has to be noticed while the chunk is
    // being written.
    DeployLine line(node, pexa(1209));
    bootloader(line).rejectChunks = true;
    QCOMPARE(upload(line, image(countingWords(100))), (QList<int>{1, 2, 4, 5, -2}));
    QCOMPARE(jbGetDeploymentToolErrroDetail(), JB_UPLOAD_DETAIL_WRITE_FAILED);
    // 100 words would take four chunks, but a single 2 is logged: the upload stops at the first
    // refusal and does not send the closing 4.
    QCOMPARE(line.writesTo(JBP_FLASH_FUNCTION), (QList<int32_t>{1, 2}));
}

void TestFirmwareUpload::refusesDeviceType4000()
{
    DeployLine line(node, *simFindProfile("kalder"));
    // Refused by the very first call, before any progress is reported; the empty command list
    // below shows that the drive was not told to leave its normal mode.
    QCOMPARE(upload(line, image(countingWords(10), 4000)), QList<int>{-2});
    QCOMPARE(jbGetDeploymentToolErrroDetail(), JB_UPLOAD_DETAIL_REFUSED_TYPE);
    QCOMPARE(line.writesTo(JBP_DEVICE_COMMAND), QList<int32_t>{});
}

void TestFirmwareUpload::failedBootloaderCommand()
{
    DeployLine line(node, pexa());
    SimFault silence;
    silence.node = node;
    // The fault is tied to this one parameter of this one node, so the upload fails at the command
    // and not at an earlier request.
    silence.paramAddress = JBP_DEVICE_COMMAND;
    line.bus.addFault(silence);
    QCOMPARE(upload(line, image(countingWords(10))), QList<int>{-2});
    QCOMPARE(jbGetDeploymentToolErrroDetail(), JB_UPLOAD_DETAIL_ENTER_FAILED);
}

void TestFirmwareUpload::anotherImageStartsOver_data()
{
    // Uploads can come from a buffer or from a path, and both ways have to notice that the image
    // changed.
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("another image") << false;
    QTest::newRow("another file") << true;
}

// An upload left half done does not go on with its image when another one is given.
void TestFirmwareUpload::anotherImageStartsOver()
{
    QFETCH(bool, fromFile);
    DeployLine line(node, pexa());
    // Starting in the bootloader keeps progress 2 out of both uploads, so a restart is recognised
    // by 1, 4, 5.
    line.bus.withNode(node, [](SimNode &n) { n.setBootloaderMode(true); });
    // 1000 words need four data calls, which leaves this upload unfinished after the first of
    // them. The two sections start at different values, so leftovers of one cannot pass for the
    // other.
    const QByteArray first = image(countingWords(1000, 0x2000));
    const QList<uint16_t> secondSection = countingWords(50, 0x3000);
    const QByteArray second = image(secondSection);
    QTemporaryDir dir;
    const QByteArray firstPath = QFile::encodeName(dir.filePath(QStringLiteral("first.bvf")));
    const QByteArray secondPath = QFile::encodeName(dir.filePath(QStringLiteral("second.bvf")));
    // Each file is closed as `f` goes out of scope at the end of its pass, so the content is on
    // disk before the uploader reads it.
    for (const auto &[path, content] : {std::pair{firstPath, first}, std::pair{secondPath, second}}) {
        QFile f(QString::fromLocal8Bit(path));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Takes both forms of the image and uses the one that the row asks for.
    const auto step = [&](const QByteArray &path, const QByteArray &img) {
        return fromFile
                   ? jbFirmwareUpload(line.handle, node, path.constData())
                   : jbFirmwareUploadFromBuffer(line.handle, node, reinterpret_cast<const uint8_t *>(img.constData()),
                                                uint32_t(img.size()));
    };
    QCOMPARE(step(firstPath, first), 1);
    QCOMPARE(step(firstPath, first), 4);
    QCOMPARE(step(firstPath, first), 5);
    QCOMPARE(step(firstPath, first), 28);

    // Progress begins again at 1 and the flash holds the second section alone: 50 words padded to
    // 64, with nothing of the 256 words already sent.
    const QList<int> results = run([&] { return step(secondPath, second); });
    QCOMPARE(results, (QList<int>{1, 4, 5, 94, 95, 100}));
    QCOMPARE(bootloader(line).image(), padded(secondSection));
}

void TestFirmwareUpload::uploadsFromFile()
{
    DeployLine line(node, pexa());
    QCOMPARE(jbFirmwareUpload(line.handle, node, "/nonexistent/firmware.bvf"), JB_DEPLOY_ERR_FILE);
    // An unreadable file is reported before anything goes out on the bus, so the drive is left
    // undisturbed.
    QVERIFY(line.bus.log().empty());
    // Only a regular file is read: opening a pipe would wait for something to write to it.
    QTemporaryDir pipes;
    const QByteArray pipe = QFile::encodeName(pipes.filePath(QStringLiteral("pipe.bvf")));
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
    QCOMPARE(jbFirmwareUpload(line.handle, node, pipe.constData()), JB_DEPLOY_ERR_FILE);
    QVERIFY(line.bus.log().empty());

    const QList<uint16_t> section = countingWords(70);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("firmware.bvf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(image(section));
    // Closing writes out what QFile still buffers; otherwise the uploader could read a shortened
    // image.
    f.close();
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(run([&] { return jbFirmwareUpload(line.handle, node, name.constData()); }).last(), 100);
    QCOMPARE(bootloader(line).image(), padded(section));
}

QTEST_APPLESS_MAIN(TestFirmwareUpload)
#include "tst_firmwareupload.moc"
