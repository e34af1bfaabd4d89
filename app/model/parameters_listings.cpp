/*
 * Formats the parameter set for people to read, as plain text, HTML or wiki markup. The first two
 * share the value formatting and the number of items per line, whereas the wiki table describes
 * the parameters themselves and shows no values. Each listing is built as one string, and the set
 * stays unchanged.
 */
#include "parameters.h"

#include "int32conversion.h"

#include <algorithm>

namespace {

QString listedValue(const SingleParam &p)
{
    // The general format below keeps six significant digits and would show 1234567 as 1.23457e+06,
    // so this number is written out whole.
    if (p.name == QLatin1String("HWSERIAL"))
        return QString::number(truncateToInt32(p.value));
    // Shown in hexadecimal, cut to the low 30 bits. The mask also clears the sign bit, so -1 is
    // listed as 3fffffff.
    if (p.name == QLatin1String("UID") || p.name == QLatin1String("BUILDREVISION"))
        return QString::number(truncateToInt32(p.value) & 0x3FFFFFFF, 16);
    return QString::number(p.value, 'g', 6);
}

constexpr int itemsPerLine = 4;

} // namespace

QString Parameters::getParamsTXTList() const
{
    QString out = QStringLiteral("Parameters\n\n");
    for (int i = 0; i < params.size(); ++i) {
        const SingleParam &p = params.at(i);
        out += QLatin1String("| ") + p.name + QLatin1Char('=') + listedValue(p) + QLatin1Char(' ');
        // One condition covers both a full line and the last item, so a set of eight ends with a
        // single line break, not two.
        if ((i + 1) % itemsPerLine == 0 || i + 1 == params.size())
            out += QLatin1Char('\n');
    }
    return out;
}

QString Parameters::getParamsHTMLList() const
{
    QString out = QStringLiteral("<h2>Parameters</h2><table class=\"paramslist\">");
    for (int i = 0; i < params.size(); ++i) {
        const SingleParam &p = params.at(i);
        // Rows open at indexes 0, 4, 8 and close after 3, 7, 11 or the last record, so six records
        // give a row of four and a row of two. Both tests must use the same item count, or the row
        // tags no longer pair up.
        if (i % itemsPerLine == 0)
            out += QLatin1String("<tr>");
        out += QLatin1String("<td>") + p.name + QLatin1String("</td><td>") + listedValue(p) + QLatin1String("</td>");
        if ((i + 1) % itemsPerLine == 0 || i + 1 == params.size())
            out += QLatin1String("</tr>\n");
    }
    return out + QLatin1String("</table>");
}

QString Parameters::getFullParamListAsString() const
{
    // Sorting a copy keeps the set's own order, which the other listings and callers using an
    // index depend on. The stable sort leaves records that compare equal in set order.
    QList<SingleParam> sorted = params;
    std::stable_sort(sorted.begin(), sorted.end(), singleparamLessThan);

    // The wiki's column order of motor modes, not the enumeration's.
    static const struct
    {
        SingleParam::MotorMode mode;
        const char *label;
    } motorModeLabels[] = {
        {SingleParam::MotorModeNone, "None "},
        {SingleParam::MotorModeDC, "DC "},
        {SingleParam::MotorModeStepper, "Stepper "},
        {SingleParam::MotorModeTwoPhaseAC, "2 phase AC "},
        {SingleParam::MotorModeThreePhaseAC, "3 phase AC "},
    };

    QString out =
        QStringLiteral("{| class=\"wikitable\"\n|-\n! Parameter address !!Tunelo [[GUI]] name!! GUI scaling factor"
                       " !! Read only !! Available in device models !! Not in motor modes\n|-\n");
    for (const SingleParam &p : std::as_const(sorted)) {
        if (!p.boundToWidget)
            continue;
        QString hiddenIn;
        // Going through the table, not the record's own list, gives the labels the same order in
        // each row.
        for (const auto &m : motorModeLabels) {
            if (p.hiddenInMotorModes.contains(m.mode))
                hiddenIn += QLatin1String(m.label);
        }
        // Each row ends with the marker that starts the next one, as the heading does, so the
        // cells need none in front.
        out += QLatin1String("| ") + QString::number(p.addr) + QLatin1String(" || {{param|") + p.name
               + QLatin1String("}} || ") + QString::number(p.scaling, 'g', 6) + QLatin1String(" || ")
               + QLatin1Char(p.readonly ? '1' : '0') + QLatin1String(" || ") + p.supportedDevices
               + QLatin1String(" || ") + hiddenIn + QLatin1String("\n|-\n");
    }
    return out + QLatin1String("|}\n");
}
