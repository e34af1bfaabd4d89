// The parameter binding's pure rules: the bit-field parameters both ways, the serial encoder's
// feedback resolution, the information texts and the message check's request.
#include "coretest.h"
#include "messagecheckrequest.h"
#include "parambitfields.h"
#include "paraminfotext.h"

#include <QTest>

namespace {

// The overloads differ only in bool or double. An int would convert to either equally well and
// make the call ambiguous, which is why callers cast whole-number fields to double.
void add(QStringList &out, const char *name, bool set)
{
    if (set)
        out << QString::fromLatin1(name);
}

// A value of 0 adds nothing, so the expected strings name only what is set. Nine significant
// digits keep small angle steps visible, as in 359.994507.
void add(QStringList &out, const char *name, double value)
{
    if (value != 0)
        out << QStringLiteral("%1=%2").arg(QString::fromLatin1(name)).arg(value, 0, 'g', 9);
}

// The controls a value unpacks into, as "name" for a checked box and "name=value" for anything
// not at 0; and the value those controls pack back into.
QString unpacked(const QString &field, double value)
{
    QStringList out;
    if (field == "FLAGS") {
        const FlagsFields f = unpackFlags(value);
        // The order of these calls fixes the order of the names in the expected strings; the comma
        // operator runs them from left to right.
        add(out, "cen", f.cen), add(out, "ced", f.ced), add(out, "fbi", f.fbi), add(out, "axi", f.axi);
        add(out, "cep", f.cep), add(out, "cis", f.cis), add(out, "fbh", double(f.fbh)), add(out, "bap", f.bap);
        add(out, "lsp", double(f.lsp)), add(out, "csn", f.csn);
    } else if (field == "HOMING") {
        const HomingFields f = unpackHoming(value);
        add(out, "hme", double(f.hme)), add(out, "hms", double(f.hms)), add(out, "hmi", double(f.hmi));
        add(out, "hfo", f.hfo), add(out, "hap", f.hap);
    } else if (field == "NOTCHFILT") {
        const NotchFilterFields f = unpackNotchFilter(value);
        add(out, "nff", f.frequency), add(out, "nfq", f.quality), add(out, "nfa", f.attenuation);
    } else if (field == "SERIALENCBITS") {
        const SerialEncoderFields f = unpackSerialEncoder(value);
        add(out, "fbst", double(f.singleTurnBits)), add(out, "fbmt", double(f.multiTurnBits));
        add(out, "fbs", double(f.protocol));
    } else {
        // Any other name ends up here, as it does in roundTrip, so a new field needs its own
        // branch in both functions.
        const CommutationFields f = unpackCommutation(value);
        add(out, "fcs", double(f.sensor)), add(out, "fco", f.offsetDegrees);
    }
    // With no control set the result is an empty string, which several rows expect.
    return out.join(' ');
}

// Packs what was just unpacked. Only FLAGS and HOMING take the capability, and only when packing,
// so a control can be shown although its bit is not written. For the other fields the argument has
// no effect.
quint32 roundTrip(const QString &field, double value, bool capable)
{
    if (field == "FLAGS")
        return packFlags(unpackFlags(value), capable);
    if (field == "HOMING")
        return packHoming(unpackHoming(value), capable);
    if (field == "NOTCHFILT")
        return packNotchFilter(unpackNotchFilter(value));
    if (field == "SERIALENCBITS")
        return packSerialEncoder(unpackSerialEncoder(value));
    return packCommutation(unpackCommutation(value));
}

} // namespace

class TestParamBinding : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a raw value, the controls it shows and the value written back from them. The
    // written value differs where bits have no control, a combination means off, or the capability
    // is missing.
    void bitFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("capable"); // limit switch polarity; absolute encoder homing possible
        QTest::addColumn<QString>("controls");
        QTest::addColumn<quint32>("written");

        QTest::newRow("flags: every check box")
            << "FLAGS" << double(0x1 | 0x4 | 0x8 | 0x10 | 0x20 | 0x800 | 0x8000 | 0x20000) << true
            << "cen ced fbi axi cep cis bap csn" << quint32(0x1 | 0x4 | 0x8 | 0x10 | 0x20 | 0x800 | 0x8000 | 0x20000);
        // Two bits make this choice: 0x4000 turns it on and 0x2000 inverts it. 0x6000 therefore
        // gives 2 and 0x4000 gives 1, while 0x2000 alone counts as off and is not written back.
        QTest::newRow("flags: Hall inverted") << "FLAGS" << double(0x6000) << true << "fbh=2" << quint32(0x6000);
        QTest::newRow("flags: Hall non-inverted") << "FLAGS" << double(0x4000) << true << "fbh=1" << quint32(0x4000);
        QTest::newRow("flags: inverted bit alone is off") << "FLAGS" << double(0x2000) << true << "" << quint32(0);
        // 0x2, 0x40 and 0x40000 belong to no control, so reading and writing the parameter clears
        // them.
        QTest::newRow("flags: foreign bits dropped")
            << "FLAGS" << double(0x1 | 0x2 | 0x40 | 0x40000) << true << "cen" << quint32(0x1);
        QTest::newRow("flags: polarity") << "FLAGS" << double(0x10000) << true << "lsp=1" << quint32(0x10000);
        QTest::newRow("flags: polarity shown, not written without the capability")
            << "FLAGS" << double(0x10000) << false << "lsp=1" << quint32(0);
        QTest::newRow("flags: half rounds up") << "FLAGS" << 0.5 << true << "cen" << quint32(0x1);
        // -1 becomes 32 set bits, of which only those with a control come back: 0x3E83D.
        QTest::newRow("flags: -1 sets every bit")
            << "FLAGS" << -1.0 << true << "cen ced fbi axi cep cis fbh=2 bap lsp=1 csn" << quint32(0x3E83D);

        // 0x80 enables homing and 0x20 adds power-on, so 0xA0 gives 2, 0x80 gives 1, and 0x20
        // alone gives nothing.
        QTest::newRow("homing: on power-on") << "HOMING" << double(0xA0) << true << "hme=2" << quint32(0xA0);
        QTest::newRow("homing: on command") << "HOMING" << double(0x80) << true << "hme=1" << quint32(0x80);
        QTest::newRow("homing: power-on bit alone") << "HOMING" << double(0x20) << true << "" << quint32(0);
        // 0x8 enables the switch search and 0x4 makes it positive. The index search below works
        // the same way with 0x10 and 0x2.
        QTest::newRow("homing: switch positive") << "HOMING" << double(0xC) << true << "hms=2" << quint32(0xC);
        QTest::newRow("homing: switch negative") << "HOMING" << double(0x8) << true << "hms=1" << quint32(0x8);
        QTest::newRow("homing: index positive") << "HOMING" << double(0x12) << true << "hmi=2" << quint32(0x12);
        QTest::newRow("homing: index negative, foreign bit")
            << "HOMING" << double(0x10 | 0x1) << true << "hmi=1" << quint32(0x10);
        QTest::newRow("homing: fast") << "HOMING" << double(0x40) << true << "hfo" << quint32(0x40);
        QTest::newRow("homing: absolute position") << "HOMING" << double(0x100) << true << "hap" << quint32(0x100);
        QTest::newRow("homing: absolute position impossible")
            << "HOMING" << double(0x100) << false << "hap" << quint32(0);

        // Frequency sits from bit 16 and quality from bit 8, both in tenths: 500 is 50 and 10 is
        // 1. The low byte is the attenuation, counted in tenths down from 255: (15 - 255) / 10 =
        // -24.
        const double notch = double((500u << 16) | (10u << 8) | 15u);
        QTest::newRow("notch filter") << "NOTCHFILT" << notch << true << "nff=50 nfq=1 nfa=-24"
                                      << quint32((500u << 16) | (10u << 8) | 15u);
        QTest::newRow("notch filter: limits")
            << "NOTCHFILT" << double((4095u << 16) | (255u << 8) | 254u) << true << "nff=409.5 nfq=25.5 nfa=-0.1"
            << quint32((4095u << 16) | (255u << 8) | 254u);
        // This field drops the fraction, whereas FLAGS turns 0.5 into 1.
        QTest::newRow("notch filter: fraction cut")
            << "NOTCHFILT" << notch + 0.9 << true << "nff=50 nfq=1 nfa=-24" << quint32((500u << 16) | (10u << 8) | 15u);

        // The low byte holds the single-turn bits, the next byte the multi-turn bits, and the
        // protocol starts at bit 16.
        QTest::newRow("serial encoder") << "SERIALENCBITS" << double(16 | (12 << 8) | (2 << 16)) << true
                                        << "fbst=16 fbmt=12 fbs=2" << quint32(16 | (12 << 8) | (2 << 16));
        // All bits are set, but the protocol is only four bits wide, so it reads 15 and 20 bits
        // are written back.
        QTest::newRow("serial encoder: none fitted (-1)")
            << "SERIALENCBITS" << -1.0 << true << "fbst=255 fbmt=255 fbs=15" << quint32(0xFFFFF);

        // 0x20000 enables the sensor and the low 16 bits are the angle: 32768 * 360 / 65536 = 180
        // degrees. The expected written angle is 32767, one count lower, so this round trip is not
        // exact.
        QTest::newRow("commutation: enabled at half turn")
            << "COMMUTATIONCFG" << double(0x20000 | 32768) << true << "fcs=1 fco=180" << quint32(0x20000 | 32767);
        QTest::newRow("commutation: inverted")
            << "COMMUTATIONCFG" << double(0x30000) << true << "fcs=2" << quint32(0x30000);
        // Without 0x20000 the inverted bit means off and is dropped; only the angle is written.
        QTest::newRow("commutation: inverted bit alone")
            << "COMMUTATIONCFG" << double(0x10000 | 65535) << true << "fco=359.994507" << quint32(65534);
    }
    void bitFields()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(bool, capable);
        // QTEST leaves the function on a failure, so the written value is checked only when the
        // controls are right.
        QTEST(unpacked(field, value), "controls");
        QTEST(roundTrip(field, value, capable), "written");
    }

    void serialEncoderResolution_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("resolution");
        // The result is 2 to the power of bits - 2, here 2^14 = 16384. Bits are first held within
        // 6 to 30, so 0 gives the same as 6, and 255 the same as 30.
        QTest::newRow("16 bits") << 16 << 16384;
        QTest::newRow("smallest") << 6 << 16;
        QTest::newRow("largest") << 30 << (1 << 28);
        QTest::newRow("255: no encoder, held at the largest") << 255 << (1 << 28);
        QTest::newRow("below the range") << 0 << 16;
    }
    void serialEncoderResolution()
    {
        QFETCH(int, bits);
        QTEST(::serialEncoderResolution(bits, 6, 30), "resolution");
    }

    void infoText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        const QString notRead = "This info updated only after Connect";
        // The number is read in pairs of decimal digits from the right: 1, 14, 00 becomes 1.14.0.
        // The older 1090 is shown as it is.
        QTest::newRow("firmware dotted") << "FWVER" << 11400.0 << "1.14.0";
        QTest::newRow("core firmware dotted") << "BKFWVER" << 10203.0 << "1.2.3";
        QTest::newRow("old firmware plain") << "FWVER" << 1090.0 << "1090";
        QTest::newRow("revision in hex") << "BUILDREVISION" << 255.0 << "FF";
        // The fraction is cut, not rounded, which would give 123457.
        QTest::newRow("serial cut") << "HWSERIAL" << 123456.7 << "123456";
        // Both 0 and -1 are expected to show the not-read text, 0 here for the serial number and
        // -1 in the next two rows.
        QTest::newRow("serial not read") << "HWSERIAL" << 0.0 << notRead;
        QTest::newRow("loaded from a file") << "BKFWVER" << -1.0 << notRead;
        QTest::newRow("revision not read") << "BUILDREVISION" << -1.0 << notRead;
    }
    void infoText()
    {
        QFETCH(QString, name);
        QFETCH(double, value);
        QTEST(parameterInfoText(name, value), "text");
    }

    void messageCheckRequest_data()
    {
        QTest::addColumn<double>("coreFirmware");
        QTest::addColumn<double>("uid");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<quint32>("uidSent");
        QTest::newRow("drive read") << 1104.0 << 123456.0 << true << quint32(123456);
        // This id does not fit a signed 32-bit integer, so it has to pass through unsigned.
        QTest::newRow("unique id with the top bit") << 1104.0 << 4294967295.0 << true << quint32(0xFFFFFFFF);
        // A negative id keeps its 32-bit pattern: -2 becomes 4294967294, which is 0xFFFFFFFE.
        QTest::newRow("unique id read as signed") << 1104.0 << -2.0 << true << quint32(0xFFFFFFFE);
        // A core firmware of 0 or -1 means that no drive was read and no request is made, even
        // with a valid id as in the next row. The uidSent value is not looked at then.
        QTest::newRow("catalogue at start-up") << 0.0 << 0.0 << false << quint32(0);
        QTest::newRow("settings file") << -1.0 << 5.0 << false << quint32(0);
    }
    void messageCheckRequest()
    {
        QFETCH(double, coreFirmware);
        QFETCH(double, uid);
        QFETCH(bool, sent);
        Parameters params;
        // FWVER has a fraction on purpose of the check below, which expects 1104 and so a cut, not
        // rounding to 1105.
        const std::pair<const char *, double> values[] = {
            {"HWTYPE", 11001.0}, {"BKFWVER", coreFirmware}, {"FWVER", 1104.9}, {"HWSERIAL", 77.0}, {"UID", uid}};
        for (const auto &[name, value] : values) {
            // The parameter has to exist before its value can be set by name. All five share
            // address 1, since the lookup here goes by name.
            params.addParameter(1, QString::fromLatin1(name));
            params.setParamValue(QString::fromLatin1(name), value);
        }
        const auto request = messageCheckRequestFor(params, "1.14.0");
        QCOMPARE(request.has_value(), sent);
        // Without a request there is nothing to dereference below, so the row ends here.
        if (!sent)
            return;
        QFETCH(quint32, uidSent);
        // The extra parentheses keep the commas inside the braces from being taken as further
        // macro arguments.
        QCOMPARE(*request, (MessageCheckRequest{"1.14.0", 11001, 77, 1104, qint32(coreFirmware), uidSent}));
    }

    // A set without any parameters must give no request, just like one whose core firmware is 0.
    void messageCheckRequestWithoutCoreFirmware() { QVERIFY(!messageCheckRequestFor(Parameters(), "1.14.0")); }
};

CORE_TEST(TestParamBinding)
#include "tst_parambinding.moc"
