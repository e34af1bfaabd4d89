/*
 * Renders the drive's status readings as HTML fragments for the status panels. Bit registers are
 * described by tables of lines, which panelLines() runs through formatDigitalStateAsString() to
 * get a filled or open circle, a name and, where a state may explain why the drive is not running,
 * a red mark. The marker flag passed through these functions is only ever set, so the caller
 * starts it at false and shares it between panels. faultRegisterPanel() prints the legend for the
 * mark and so has to come after the others. Numeric readings take a separate path through
 * readingsPanel().
 */
#include "statuspanels.h"

#include "jb_consts.h"

#include <QCoreApplication>

namespace {

// QT_TRANSLATE_NOOP3 expands to a braced source and comment, which fills the first two members and
// leaves translate at true. That is why the tables can use the macro directly, while
// QT_TRANSLATE_NOOP, a bare string, needs braces of its own.
struct Text
{
    const char *source;
    // Disambiguates equal source texts for the translator, and must be the same in the mark and in
    // the lookup.
    const char *comment = nullptr;
    bool translate = true;
};

// A text the panels show as it stands.
constexpr Text plain(const char *source)
{
    return {source, nullptr, false};
}

QString text(const Text &t)
{
    return t.translate ? QCoreApplication::translate("Connection", t.source, t.comment) : QString::fromUtf8(t.source);
}

// One row of a register panel: a name and the bit it shows, tested in whichever word the caller
// passes to panelLines().
struct Line
{
    Text name;
    int mask;
    // Whether a state other than expectedState is marked while the drive is not running; when
    // false, expectedState has no effect.
    bool checkExpected;
    bool expectedState;
};

// Taking the array by reference lets the compiler deduce its length, so a row added to a table is
// shown without a count to update.
template<size_t N>
QString panelLines(const Line (&lines)[N], int bits, int statusBits, bool &marker)
{
    QString panel;
    for (const Line &l : lines)
        panel += formatDigitalStateAsString(text(l.name), bits, l.mask, l.checkExpected, l.expectedState, statusBits,
                                            marker);
    return panel;
}

// The order is that of the display, not of the bits: GPI 6 has a high bit but follows GPI 5. No
// row is checked, so an input never earns a mark here.
const Line gpiLines[] = {
    {plain("GPI 1"), 0x1, false, true},
    {plain("GPI 2"), 0x2, false, true},
    {plain("GPI 3"), 0x4, false, true},
    {plain("GPI 4"), 0x8, false, true},
    {plain("GPI 5"), 0x10, false, true},
    {plain("GPI 6"), 0x100000, false, true},
    {plain("HSIN 1"), 0x20, false, true},
    {plain("HSIN 2"), 0x40, false, true},
    {{QT_TRANSLATE_NOOP("Connection", "ANA1 as digital")}, 0x80, false, true},
    {{QT_TRANSLATE_NOOP("Connection", "ANA2 as digital")}, 0x100, false, true},
    {plain("ENC A"), 0x200, false, true},
    {plain("ENC B"), 0x400, false, true},
    {plain("ENC C"), 0x800, false, true},
    {plain("ENC D"), 0x1000, false, true},
    {plain("Hall U"), 0x2000, false, true},
    {plain("Hall V"), 0x4000, false, true},
    {plain("Hall W"), 0x8000, false, true},
};

// Initialized, Enabled and Voltages good are expected to be set; Permanent stop, Fault stopped and
// STO active are expected to be clear. The other rows are for information and are never marked.
const Line statusLines[] = {
    {QT_TRANSLATE_NOOP3("Connection", "Initialized", "statusbits"), 0x1000, true, true},
    {QT_TRANSLATE_NOOP3("Connection", "Error recovering", "statusbits"), 0x4, false, true},
    {QT_TRANSLATE_NOOP3("Connection", "Tracking error warn", "statusbits"), 0x40, false, true},
    {QT_TRANSLATE_NOOP3("Connection", "Target reached", "statusbits"), 0x2, false, true},
    {QT_TRANSLATE_NOOP3("Connection", "Enabled", "statusbits"), 0x10, true, true},
    {QT_TRANSLATE_NOOP3("Connection", "Run (drive active)", "statusbits"), JB_STATUS_RUN, false, true},
    {QT_TRANSLATE_NOOP3("Connection", "Homing active", "statusbits"), 0x800, false, true},
    {QT_TRANSLATE_NOOP3("Connection", "Braking", "statusbits"), 0x400, false, true},
    {QT_TRANSLATE_NOOP3("Connection", "Permanent stop", "statusbits"), JB_STATUS_PERMANENT_STOP, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Voltages good", "statusbits"), 0x2000, true, true},
    {QT_TRANSLATE_NOOP3("Connection", "Fault stopped", "statusbits"), 0x20, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Ready for use", "statusbits"), 0x100, false, true},
    {QT_TRANSLATE_NOOP3("Connection", "STO active", "statusbits"), 0x80, true, false},
};

// None of these rows is checked, so the force section cannot set the marker.
const Line forceStatusLines[] = {
    {plain("Tare busy"), 0x1, false, true},
    {plain("Tare success"), 0x2, false, true},
    {plain("Over force fault"), 0x8, false, true},
    {plain("Touch probe success"), 0x20, false, true},
    {plain("Recovering from over force"), 0x100, false, true},
};

// Every row is expected to be clear, so any listed fault that is set while the drive is not
// running gets the mark.
const Line faultLines[] = {
    {QT_TRANSLATE_NOOP3("Connection", "Tracking error", "faultbits"), 0x2, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Over velocity", "faultbits"), 0x400, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Hardware", "faultbits"), 0x200, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Over temperature", "faultbits"), 0x20, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Feedback", "faultbits"), 0x10, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Over current", "faultbits"), 0x4, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Internal comm error", "faultbits"), 0x8000, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Power stage forced off", "faultbits"), 0x4000, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Under voltage", "faultbits"), 0x40, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Over voltage", "faultbits"), 0x80, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Motion range", "faultbits"), 0x2000, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Firmware error", "faultbits"), 0x100, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Init", "faultbits"), 0x800, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Motion", "faultbits"), 0x1000, true, false},
    {QT_TRANSLATE_NOOP3("Connection", "Jarnbus", "faultbits"), JB_FAULT_JARNBUS, true, false},
};

QString forceModeText(int mode)
{
    switch (mode) {
    case 1:
        return QStringLiteral("position control");
    case 2:
        return QStringLiteral("touch probe control");
    case 3:
        return QStringLiteral("force control");
    case 4:
        return QStringLiteral("tare");
    default:
        return QStringLiteral("undefined");
    }
}

// The label brings its own leading line break, and the number is printed even when it is 0.
QString faultLocationLine(const QString &label, int location, const QString &page)
{
    return label + QString::number(location) + QStringLiteral(" (<a href=") + page + QStringLiteral(">info</a>)");
}

} // namespace

QString limitReasonText(int code)
{
    // The code is the index into this array, so the order of the entries is part of the drive's
    // interface and new reasons go at the end.
    static const Text reasons[] = {
        QT_TRANSLATE_NOOP3("Connection", "None", "currentlimitreason"),
        QT_TRANSLATE_NOOP3("Connection", "Voltage limit", "currentlimitreason"),
        QT_TRANSLATE_NOOP3("Connection", "Settings", "currentlimitreason"),
        QT_TRANSLATE_NOOP3("Connection", "I<sup>2</sup>t", "currentlimitreason"),
        QT_TRANSLATE_NOOP3("Connection", "Temperature", "currentlimitreason"),
        QT_TRANSLATE_NOOP3("Connection", "Power limit", "currentlimitreason"),
    };
    // With six entries, codes 0 to 5 have a text; -1 and 6 give "Unknown", which is not
    // translated.
    if (code < 0 || code >= int(std::size(reasons)))
        return QStringLiteral("Unknown");
    return text(reasons[code]);
}

// Builds one line of a panel. It sets inactivityMarkerShown when it adds a mark and otherwise
// leaves it alone, so a mark from an earlier line is not lost.
QString formatDigitalStateAsString(const QString &name, int bits, int mask, bool checkExpected, bool expectedState,
                                   int statusBits, bool &inactivityMarkerShown)
{
    const bool active = (bits & mask) != 0;
    QString marker;
    // Marks matter only while the Run bit is clear. With Run clear and Enabled (0x10) also clear,
    // the state differs from the expected one and the line is marked; once Run is set the same
    // line stays plain.
    if (!(statusBits & JB_STATUS_RUN) && checkExpected && expectedState != active) {
        marker = QStringLiteral("<b><font style=\"color:#e00\"> !</font></b>");
        inactivityMarkerShown = true;
    }
    return (active ? QStringLiteral("&#9679;&nbsp;&nbsp;") : QStringLiteral("&#9675;&nbsp;&nbsp;")) + name + marker
           + QStringLiteral("<br>");
}

// Draws on three different words: the inputs from digitalInputs, the soft enable from controlBits1
// and the enables from inputControlBits. Passing the wrong one would show unrelated bits under
// these names.
QString digitalInputsPanel(const StatusReadings &r, bool feedEnablesChecked, bool &marker)
{
    // Built on each call, unlike the other tables, because feedEnablesChecked decides at run time
    // whether a missing feed enable counts as a reason for inactivity.
    const Line enableLines[] = {
        {QT_TRANSLATE_NOOP3("Connection", "Phys enable", "digitalinput"), 0x1, true, true},
        {QT_TRANSLATE_NOOP3("Connection", "Pos feed enable", "digitalinput"), 0x2, feedEnablesChecked, true},
        {QT_TRANSLATE_NOOP3("Connection", "Neg feed enable", "digitalinput"), 0x4, feedEnablesChecked, true},
        {QT_TRANSLATE_NOOP3("Connection", "Home switch", "digitalinput"), 0x8, false, true},
        {plain("Clear faults"), 0x10, false, true},
    };
    QString panel = panelLines(gpiLines, r.digitalInputs, r.statusBits, marker) + QStringLiteral("<br>");
    panel += formatDigitalStateAsString(QCoreApplication::translate("Connection", "Soft enable", "digitalinput"),
                                        r.controlBits1, JB_CONTROL_SOFT_ENABLE, true, true, r.statusBits, marker);
    return panel + panelLines(enableLines, r.inputControlBits, r.statusBits, marker);
}

QString statusRegisterPanel(const StatusReadings &r, bool forceControl, bool &marker)
{
    // The status word is passed twice: once as the bits to show, once for the Run test behind the
    // marks.
    QString panel = panelLines(statusLines, r.statusBits, r.statusBits, marker);
    if (forceControl) {
        panel += QStringLiteral("<br/><b>Force functions status</b><br/>")
                 + panelLines(forceStatusLines, r.forceStatusBits, r.statusBits, marker) + QStringLiteral("Mode: ")
                 + forceModeText(r.forceMode);
    }
    return panel;
}

QString faultRegisterPanel(const StatusReadings &r, const QString &faultLocationPage, bool &marker)
{
    QString panel = panelLines(faultLines, r.faultBits, r.statusBits, marker);
    // A fault location can be nonzero with no fault bit set, so the link depends on all three
    // values; the two location lines below appear in any case.
    if (r.faultBits != 0 || r.faultLocation1 != 0 || r.faultLocation2 != 0)
        panel += QCoreApplication::translate("Connection", "<br><a href=%1>What caused this fault?</a><br>")
                     .arg(faultLocationPage);
    panel += faultLocationLine(QCoreApplication::translate("Connection", "<br>Fault location ID1 ", "faultbits"),
                               r.faultLocation1, faultLocationPage);
    panel += faultLocationLine(QCoreApplication::translate("Connection", "<br>Fault location ID2 ", "faultbits"),
                               r.faultLocation2, faultLocationPage);
    // Also true when a panel built earlier with the same flag set a mark, so this panel should be
    // built last for the legend to cover them all.
    if (marker)
        panel += QStringLiteral("<br><br><font style=\"color:#e00\"><b>!</b> = reasons for inactivity</font>");
    return panel;
}

// Puts together the numeric readings in display order. Velocity and position in user units arrive
// already converted in c, next to the raw values taken from r.
QString readingsPanel(int panel, const StatusReadings &r, const ReadingsContext &c)
{
    // Only panel 0 has readings; any other number gives an empty string.
    if (panel != 0)
        return {};
    struct Reading
    {
        Text label;
        QString value;
        QString suffix;
    };
    const auto fixed = [](double v, int decimals) { return QString::number(v, 'f', decimals); };
    const QString volts = QStringLiteral(" V <br>");
    const QString lineEnd = QStringLiteral("<br>");
    // Joins label, value and suffix of each reading. It goes straight to the translator without
    // looking at Text::translate, so plain() would have no effect on a label here.
    const auto lines = [](std::initializer_list<Reading> readings) {
        QString text;
        for (const Reading &reading : readings)
            text += QCoreApplication::translate("Connection", reading.label.source, reading.label.comment)
                    + reading.value + reading.suffix;
        return text;
    };

    QString text = lines({
        {QT_TRANSLATE_NOOP3("Connection", "Analog in 1&nbsp;&nbsp;", "statusinfo"), fixed(r.analogIn1, 2), volts},
        {QT_TRANSLATE_NOOP3("Connection", "Analog in 2&nbsp;&nbsp;", "statusinfo"), fixed(r.analogIn2, 2), volts},
        {QT_TRANSLATE_NOOP3("Connection", "Analog Enc A&nbsp;&nbsp;", "statusinfo"), fixed(r.analogEncA, 2), volts},
        {QT_TRANSLATE_NOOP3("Connection", "Analog Enc B&nbsp;&nbsp;", "statusinfo"), fixed(r.analogEncB, 2), volts},
    });
    text += QStringLiteral("<br/>");
    text += lines({{QT_TRANSLATE_NOOP3("Connection", "HV bus voltage&nbsp;&nbsp;", "statusinfo"),
                    fixed(r.hvBusVoltage, 1), QStringLiteral(" VDC<br>")}});
    // Family 1 gets no temperature line at all, rather than a line with a meaningless number.
    if (c.modelFamily != 1) {
        text += lines({{QT_TRANSLATE_NOOP3("Connection", "Device temperature&nbsp;&nbsp;", "statusinfo"),
                        fixed(r.deviceTemperature, 0), QStringLiteral(" &deg;C<br>")}});
    }
    // The user-unit values use the 'g' format, which counts significant digits: a velocity of
    // 1234.5 with 3 digits is shown as 1.23e+03. The raw lines beside them keep the full number.
    text += lines({
        {QT_TRANSLATE_NOOP3("Connection", "Actual current limit&nbsp;&nbsp;&plusmn;", "statusinfo"),
         fixed(r.currentLimit, 1), QStringLiteral(" A<br>")},
        {QT_TRANSLATE_NOOP3("Connection", "Last limit reason&nbsp;&nbsp;", "statusinfo"), r.lastLimitReason, lineEnd},
        {QT_TRANSLATE_NOOP3("Connection", "Output current&nbsp;&nbsp;", "statusinfo"), fixed(r.outputCurrent, 2),
         QStringLiteral(" A<br>")},
        {QT_TRANSLATE_NOOP3("Connection", "Velocity feedback&nbsp;&nbsp;", "statusinfo"),
         QString::number(c.velocityUser, 'g', 3), QStringLiteral(" ") + c.unitSymbol + QStringLiteral("/s<br>")},
        {QT_TRANSLATE_NOOP3("Connection", "Velocity feedback (raw)&nbsp;&nbsp;", "statusinfo"),
         QString::number(r.velocityRaw), lineEnd},
        {QT_TRANSLATE_NOOP3("Connection", "Position feedback&nbsp;&nbsp;", "statusinfo"),
         QString::number(c.positionUser, 'g', 6), QStringLiteral(" ") + c.unitSymbol + lineEnd},
        {QT_TRANSLATE_NOOP3("Connection", "Position feedback (raw)&nbsp;&nbsp;", "statusinfo"),
         QString::number(r.positionRaw), lineEnd},
        {QT_TRANSLATE_NOOP3("Connection", "Setpoint value (raw)&nbsp;&nbsp;", "statusinfo"),
         QString::number(r.setpointValue), lineEnd},
    });

    // Address 0 stands for no watched parameter.
    if (c.watchedParamAddress != 0)
        text += QStringLiteral("Param %1&nbsp;&nbsp;%2<br>").arg(c.watchedParamAddress).arg(r.watchedParamValue);
    if (c.showDebugValues) {
        text += QStringLiteral("<br>");
        // Labels count from 1 while the array counts from 0, and debugValues must hold at least
        // six entries.
        for (int i = 0; i < 6; ++i)
            text += QStringLiteral("Debug %1&nbsp;&nbsp;%2<br>").arg(i + 1).arg(r.debugValues[i]);
    }
    return text;
}

double rawVelocityToUserUnits(double raw, double fbr, double axs)
{
    // Either value at 0 leaves no usable scale: fbr would make the divisor 0, and axs would itself
    // be divided by. The result is then a plain 0 instead of infinity or NaN.
    if (fbr == 0 || axs == 0)
        return 0.0;
    // With fbr 1000 and axs 2 the divisor is 2000, so raw 8 gives 8 * 2500 / 2000 = 10.
    return raw * 2500.0 / (4.0 * fbr / axs);
}

double rawPositionToUserUnits(double raw, double fbr, double axs)
{
    if (fbr == 0 || axs == 0)
        return 0.0;
    // The same divisor as for velocity, without the factor 2500: with fbr 1000 and axs 2, raw 3000
    // gives 1.5. The two formulas must change together, or position and velocity would no longer
    // share a unit.
    return raw / (4.0 * fbr / axs);
}
