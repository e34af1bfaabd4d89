// The status poll's panels and feedback conversions, built from readings without a worker.

#include "statuspanels.h"
#include "workertest.h"

#include <QTest>

namespace {

// Checks the HTML that the status poll shows and the conversion of raw feedback into user units,
// with readings filled in by hand. Qt Test runs each data function before the test of the same
// name and then calls the test once per row. The panel rows look for fragments in the joined text,
// so they pin markers, panel ends and optional sections without fixing the whole layout. The
// readings panel is also compared in full once, which fixes its line order and rounding.
const QString page = QStringLiteral("https://maker.invalid/wiki/Fault_location");
// The marker sits between a label and its line break, so a fragment with the label directly
// followed by <br> matches an unmarked line and fails on a marked one.
const QString mark = QStringLiteral("<b><font style=\"color:#e00\"> !</font></b>");
// The exclamation mark is nested differently here than in the marker, so a search for the marker
// doesn't hit the legend and rows can test the two separately.
const QString legend = QStringLiteral("<br><br><font style=\"color:#e00\"><b>!</b> = reasons for inactivity</font>");
// Clearing 0x10 leaves 0x3000, which is how a later row gets an idle drive that is not enabled.
constexpr int healthy = 0x3010; // initialized, enabled, voltages good; not running

} // namespace

void WorkerTest::statusPanels_data()
{
    // Each row must stream its values in the order and with the types of these columns, and QFETCH
    // finds them by these names.
    QTest::addColumn<int>("statusBits");
    QTest::addColumn<int>("faultBits");
    QTest::addColumn<int>("softEnable"); // control bits 1
    QTest::addColumn<int>("inputBits");  // input control bits
    QTest::addColumn<int>("faultLocation");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("lsfSet");
    QTest::addColumn<bool>("forceControl");
    QTest::addColumn<int>("family");
    // A fragment that ends in "|" also proves that nothing follows it in its panel.
    QTest::addColumn<QStringList>("present"); // in the four panels joined by "|"
    QTest::addColumn<QStringList>("absent");

    // Status bit 0x8 means running and suppresses markers: the clear enables, the set LSF flag and
    // the two fault bits of 0x6 would each bring one on an idle drive. The circles still show the
    // bits, filled for set and hollow for clear.
    QTest::newRow("running: no marker whatever the bits")
        << 0x8 << 0x6 << 0 << 0 << 0 << 0 << true << false << 2
        << QStringList{"&#9679;&nbsp;&nbsp;Run (drive active)<br>", "&#9675;&nbsp;&nbsp;Enabled<br>",
                       "&#9679;&nbsp;&nbsp;Tracking error<br>", "&#9679;&nbsp;&nbsp;Over current<br>"}
        << QStringList{mark, legend};
    // Pos feed enable is clear here yet unmarked, because the LSF flag is off. The fault locations
    // are printed even when 0, but the question about the cause is left out.
    QTest::newRow("healthy and idle") << healthy << 0 << 1 << 1 << 0 << 0 << false << false << 2
                                      << QStringList{"&#9679;&nbsp;&nbsp;Initialized<br>",
                                                     "&#9679;&nbsp;&nbsp;Soft enable<br>",
                                                     "&#9679;&nbsp;&nbsp;Phys enable<br>",
                                                     "&#9675;&nbsp;&nbsp;Pos feed enable<br>",
                                                     "<br>Fault location ID1 0 (<a href=" + page
                                                         + ">info</a>)<br>Fault location ID2 0 (<a href=" + page
                                                         + ">info</a>)|"}
                                      << QStringList{mark, legend, "What caused this fault?"};
    // The markers come from the first two panels while the legend ends the fault panel, so this
    // row covers the marker flag being carried from one panel to the next.
    QTest::newRow("idle and not enabled: markers and the legend")
        << 0x3000 << 0 << 0 << 1 << 0 << 0 << false << false << 2
        << QStringList{"&#9675;&nbsp;&nbsp;Enabled" + mark + "<br>", "&#9675;&nbsp;&nbsp;Soft enable" + mark + "<br>",
                       "info</a>)" + legend + "|"}
        << QStringList{"Phys enable" + mark};
    QTest::newRow("a fault bit alone brings the legend")
        << healthy << 0x400 << 1 << 1 << 0 << 0 << false << false << 2
        << QStringList{"&#9679;&nbsp;&nbsp;Over velocity" + mark + "<br>", legend,
                       "<br><a href=" + page + ">What caused this fault?</a><br>"}
        << QStringList{"Enabled" + mark};
    // The same inputs as in the healthy row, but with the LSF flag set both clear feed enables are
    // marked. The home switch is not.
    QTest::newRow("feed enables checked while LSF is set")
        << healthy << 0 << 1 << 1 << 0 << 0 << true << false << 2
        << QStringList{"&#9675;&nbsp;&nbsp;Pos feed enable" + mark + "<br>",
                       "&#9675;&nbsp;&nbsp;Neg feed enable" + mark + "<br>", legend}
        << QStringList{"Home switch" + mark};
    // These two bits have the opposite sense: set is the state that gets the marker. The
    // parentheses are needed because << binds tighter than |.
    QTest::newRow("permanent stop and STO expected clear")
        << (healthy | 0x8000 | 0x80) << 0 << 1 << 1 << 0 << 0 << false << false << 2
        << QStringList{"&#9679;&nbsp;&nbsp;Permanent stop" + mark + "<br>",
                       "&#9679;&nbsp;&nbsp;STO active" + mark + "<br>|"}
        << QStringList{};
    // A location other than 0 is enough for the question about the cause, but it sets no marker,
    // so the legend stays away.
    QTest::newRow("fault location without a fault bit")
        << healthy << 0 << 1 << 1 << 12 << 0 << false << false << 2
        << QStringList{"<br><a href=" + page
                       + ">What caused this fault?</a><br><br>Fault location ID1 12 (<a href=" + page + ">info</a>)"}
        << QStringList{legend};
    QTest::newRow("reason 3") << healthy << 0 << 1 << 1 << 0 << 3 << false << false << 2
                              << QStringList{"Last limit reason&nbsp;&nbsp;I<sup>2</sup>t<br>"} << QStringList{};
    // The first code above the known reasons; together with -1 it checks both ends of the lookup.
    QTest::newRow("reason 6 is unknown") << healthy << 0 << 1 << 1 << 0 << 6 << false << false << 2
                                         << QStringList{"Last limit reason&nbsp;&nbsp;Unknown<br>"} << QStringList{};
    QTest::newRow("negative reason is unknown")
        << healthy << 0 << 1 << 1 << 0 << -1 << false << false << 2
        << QStringList{"Last limit reason&nbsp;&nbsp;Unknown<br>"} << QStringList{};
    // Expecting the current limit straight after the bus voltage shows that the line is gone
    // without leaving a gap.
    QTest::newRow("no temperature line for Kalder")
        << healthy << 0 << 1 << 1 << 0 << 0 << false << false << 1
        << QStringList{"HV bus voltage&nbsp;&nbsp;48.0 VDC<br>Actual current limit"}
        << QStringList{"Device temperature"};
    QTest::newRow("temperature line for others")
        << healthy << 0 << 1 << 1 << 0 << 0 << false << false << 3
        << QStringList{"HV bus voltage&nbsp;&nbsp;48.0 VDC<br>Device temperature&nbsp;&nbsp;25 &deg;C<br>"}
        << QStringList{};
    // The test's force status 0x102 has bits 1 and 8 set, which fill the circles of tare success
    // and over force recovery; force mode 2 gives the last line.
    QTest::newRow("force section")
        << healthy << 0 << 1 << 1 << 0 << 0 << false << true << 2
        << QStringList{"STO active<br><br/><b>Force functions status</b><br/>&#9675;&nbsp;&nbsp;Tare busy<br>"
                       "&#9679;&nbsp;&nbsp;Tare success<br>&#9675;&nbsp;&nbsp;Over force fault<br>"
                       "&#9675;&nbsp;&nbsp;Touch probe success<br>&#9679;&nbsp;&nbsp;Recovering from over force<br>"
                       "Mode: touch probe control|"}
        << QStringList{};
}

void WorkerTest::statusPanels()
{
    QFETCH(int, statusBits);
    QFETCH(int, faultBits);
    QFETCH(int, softEnable);
    QFETCH(int, inputBits);
    QFETCH(int, faultLocation);
    QFETCH(int, reason);
    QFETCH(bool, lsfSet);
    QFETCH(bool, forceControl);
    QFETCH(int, family);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    StatusReadings r;
    r.statusBits = statusBits;
    r.faultBits = faultBits;
    r.controlBits1 = softEnable;
    r.inputControlBits = inputBits;
    r.faultLocation1 = faultLocation;
    // The reading holds the text, not the code, so the reason rows test the lookup and its display
    // together.
    r.lastLimitReason = limitReasonText(reason);
    r.hvBusVoltage = 48.0f;
    r.deviceTemperature = 25.0f;
    // Set for all rows, though the force section appears only where forceControl is true.
    r.forceStatusBits = 0x102;
    r.forceMode = 2;
    ReadingsContext context;
    context.modelFamily = family;

    // Built in the order of the poll: the fault panel's legend follows the markers of all three.
    bool marker = false;
    // The flag is passed by reference and must start false for each row, or the legend would show
    // without a marker.
    QString panels = digitalInputsPanel(r, lsfSet, marker) + '|';
    panels += statusRegisterPanel(r, forceControl, marker) + '|';
    panels += faultRegisterPanel(r, page, marker) + '|';
    panels += readingsPanel(0, r, context);
    // QVERIFY2 leaves the function at the first failure, so the message carries the whole text to
    // show what else differs.
    for (const QString &text : present)
        QVERIFY2(panels.contains(text), qPrintable(text + "\nnot in\n" + panels));
    for (const QString &text : absent)
        QVERIFY2(!panels.contains(text), qPrintable(text + "\nin\n" + panels));
}

void WorkerTest::readingsPanelText()
{
    // Analog Enc A is left unset on purpose of the default: the expected text shows it as 0.00 V.
    StatusReadings r;
    r.analogIn1 = 1.0f;
    r.analogIn2 = -2.5f;
    r.analogEncB = 0.5f;
    // Chosen with 25.4 to show the rounding: one decimal for the voltage, none for the
    // temperature.
    r.hvBusVoltage = 48.04f;
    r.deviceTemperature = 25.4f;
    r.currentLimit = 6.0f;
    r.lastLimitReason = limitReasonText(0);
    r.outputCurrent = -0.25f;
    r.velocityRaw = -100;
    r.positionRaw = 4000;
    r.setpointValue = 123;
    r.watchedParamValue = 2000;
    for (int i = 0; i < 6; ++i)
        r.debugValues[i] = (i + 1) * 11;
    ReadingsContext c;
    c.modelFamily = 2;
    // -100 * 2500 / (4 * 4000) * 1 = -15.625, shown as -15.6; the position is 4000 / 16000 = 0.25.
    c.velocityUser = rawVelocityToUserUnits(r.velocityRaw, 4000, 1);
    c.positionUser = rawPositionToUserUnits(r.positionRaw, 4000, 1);
    c.unitSymbol = "mm";
    c.watchedParamAddress = 202;

    QCOMPARE(readingsPanel(0, r, c),
             "Analog in 1&nbsp;&nbsp;1.00 V <br>Analog in 2&nbsp;&nbsp;-2.50 V <br>Analog Enc A&nbsp;&nbsp;0.00 V <br>"
             "Analog Enc B&nbsp;&nbsp;0.50 V <br><br/>HV bus voltage&nbsp;&nbsp;48.0 VDC<br>"
             "Device temperature&nbsp;&nbsp;25 &deg;C<br>Actual current limit&nbsp;&nbsp;&plusmn;6.0 A<br>"
             "Last limit reason&nbsp;&nbsp;None<br>Output current&nbsp;&nbsp;-0.25 A<br>"
             "Velocity feedback&nbsp;&nbsp;-15.6 mm/s<br>Velocity feedback (raw)&nbsp;&nbsp;-100<br>"
             "Position feedback&nbsp;&nbsp;0.25 mm<br>Position feedback (raw)&nbsp;&nbsp;4000<br>"
             "Setpoint value (raw)&nbsp;&nbsp;123<br>Param 202&nbsp;&nbsp;2000<br>"
             "<br>Debug 1&nbsp;&nbsp;11<br>Debug 2&nbsp;&nbsp;22<br>Debug 3&nbsp;&nbsp;33<br>Debug 4&nbsp;&nbsp;44<br>"
             "Debug 5&nbsp;&nbsp;55<br>Debug 6&nbsp;&nbsp;66<br>");

    // Address 0 drops the watched parameter's line and the flag drops the debug block, so the
    // setpoint becomes the last line.
    c.watchedParamAddress = 0;
    c.showDebugValues = false;
    QVERIFY(readingsPanel(0, r, c).endsWith("Setpoint value (raw)&nbsp;&nbsp;123<br>"));
    // Here a first argument other than 0 gives an empty string, even with valid readings.
    QCOMPARE(readingsPanel(1, r, c), QString());
    QCOMPARE(readingsPanel(7, r, c), QString());
}

void WorkerTest::feedbackConversions_data()
{
    QTest::addColumn<double>("raw");
    QTest::addColumn<double>("fbr");
    QTest::addColumn<double>("axs");
    QTest::addColumn<double>("velocity");
    QTest::addColumn<double>("position");
    // 4 counts per feedback line; AXS user units per revolution.
    QTest::newRow("one unit per revolution") << 1000.0 << 4000.0 << 1.0 << 156.25 << 0.0625;
    // -16000 counts are one revolution backwards at 4 * 4000 counts each, so -10 units; the
    // velocity is that times 2500, and the sign is kept.
    QTest::newRow("ten units per revolution") << -16000.0 << 4000.0 << 10.0 << -25000.0 << -10.0;
    // A zero FBR would be a zero divisor; both conversions must return 0 instead of an infinite
    // value.
    QTest::newRow("FBR 0") << 1000.0 << 0.0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("AXS 0") << 1000.0 << 4000.0 << 0.0 << 0.0 << 0.0;
}

void WorkerTest::feedbackConversions()
{
    QFETCH(double, raw);
    QFETCH(double, fbr);
    QFETCH(double, axs);
    // QTEST compares the result with the current row's column of the given name, so the expected
    // values need no QFETCH.
    QTEST(rawVelocityToUserUnits(raw, fbr, axs), "velocity");
    QTEST(rawPositionToUserUnits(raw, fbr, axs), "position");
}
