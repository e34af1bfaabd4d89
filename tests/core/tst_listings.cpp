/*
 * Compares the listings that a parameter set makes of itself, as plain text, as an HTML table and
 * as a wiki table, with the exact expected strings, down to spaces and line ends. The text and
 * HTML listings are checked on the same set, built from parallel lists of names and values. The
 * wiki tests build their own records, because that table depends on more fields.
 */
#include "coretest.h"
#include "parameters.h"

#include <QTest>

namespace {

// Takes one value for each name, so values must be at least as long as names. A name may occur
// twice; the out-of-range row expects both HWSERIAL records to be listed.
Parameters setOf(const QStringList &names, const QList<double> &values)
{
    Parameters set;
    for (int i = 0; i < names.size(); ++i) {
        SingleParam p;
        p.name = names.at(i);
        p.value = values.at(i);
        set.addParameter(p);
    }
    return set;
}

} // namespace

class TestListings : public QObject
{
    Q_OBJECT

private slots:
    void textAndHtml_data();
    void textAndHtml();
    void wiki();
    void wikiLeavesOutUnboundRecords();
};

// Both listings put four parameters in a row. HWSERIAL is cut to a whole number, 1234.7 to 1234.
// UID 65535 + 1073741824 is 0x4000ffff, and without bit 30 it reads ffff. Other names show six
// significant digits, so 1e6 reads 1e+06. In the last row 5e9 first clamps to 0x7fffffff, whose
// low 30 bits are 3fffffff.
void TestListings::textAndHtml_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    // An empty set still gives the heading and a table without rows.
    QTest::newRow("empty") << QStringList{} << QList<double>{} << "Parameters\n\n"
                           << "<h2>Parameters</h2><table class=\"paramslist\"></table>";

    // UID and BUILDREVISION keep their low 30 bits, in hex.
    QTest::newRow("four, whole-number names")
        << QStringList{"HWSERIAL", "UID", "BUILDREVISION", "FOO"}
        << QList<double>{1234.7, 65535 + 1073741824.0, 255, 1e6}
        << "Parameters\n\n| HWSERIAL=1234 | UID=ffff | BUILDREVISION=ff | FOO=1e+06 \n"
        << "<h2>Parameters</h2><table class=\"paramslist\"><tr><td>HWSERIAL</td><td>1234</td>"
           "<td>UID</td><td>ffff</td><td>BUILDREVISION</td><td>ff</td><td>FOO</td><td>1e+06</td>"
           "</tr>\n</table>";

    // The fifth parameter opens a second row, which is not padded with empty cells. The special
    // names are case-sensitive: "uid" shows 255 in decimal, not ff.
    QTest::newRow("five") << QStringList{"A", "B", "C", "D", "uid"} << QList<double>{0.25, 1, -1.5, 1e-05, 255}
                          << "Parameters\n\n| A=0.25 | B=1 | C=-1.5 | D=1e-05 \n| uid=255 \n"
                          << "<h2>Parameters</h2><table class=\"paramslist\"><tr><td>A</td><td>0.25</td><td>B</td>"
                             "<td>1</td><td>C</td><td>-1.5</td><td>D</td><td>1e-05</td></tr>\n"
                             "<tr><td>uid</td><td>255</td></tr>\n</table>";

    // Eight parameters fill two rows exactly and no empty third row follows. The last value is
    // rounded to six digits, 123456.7 to 123457, where HWSERIAL would be cut.
    QTest::newRow("eight") << QStringList{"A", "B", "C", "D", "E", "F", "G", "H"}
                           << QList<double>{1, 2, 3, 4, 5, 6, 7, 123456.7}
                           << "Parameters\n\n| A=1 | B=2 | C=3 | D=4 \n| E=5 | F=6 | G=7 | H=123457 \n"
                           << "<h2>Parameters</h2><table class=\"paramslist\"><tr><td>A</td><td>1</td><td>B</td>"
                              "<td>2</td><td>C</td><td>3</td><td>D</td><td>4</td></tr>\n<tr><td>E</td><td>5</td>"
                              "<td>F</td><td>6</td><td>G</td><td>7</td><td>H</td><td>123457</td></tr>\n</table>";

    // Values beyond the 32-bit range clamp to its ends instead of wrapping.
    QTest::newRow("out of 32-bit range")
        << QStringList{"HWSERIAL", "HWSERIAL", "UID", "BUILDREVISION"} << QList<double>{1e12, -1e12, -1, 5e9}
        << "Parameters\n\n| HWSERIAL=2147483647 | HWSERIAL=-2147483648 | UID=3fffffff "
           "| BUILDREVISION=3fffffff \n"
        << "<h2>Parameters</h2><table class=\"paramslist\"><tr><td>HWSERIAL</td><td>2147483647"
           "</td><td>HWSERIAL</td><td>-2147483648</td><td>UID</td><td>3fffffff</td>"
           "<td>BUILDREVISION</td><td>3fffffff</td></tr>\n</table>";
}

void TestListings::textAndHtml()
{
    QFETCH(QStringList, names);
    QFETCH(QList<double>, values);
    QFETCH(QString, text);
    QFETCH(QString, html);

    const Parameters set = setOf(names, values);
    QCOMPARE(set.getParamsTXTList(), text);
    QCOMPARE(set.getParamsHTMLList(), html);
}

// The records are added in the order 571, 567, -3, 202, while the table is expected sorted by
// address, with the unbound 567 left out.
void TestListings::wiki()
{
    Parameters set;
    const auto add = [&](int addr, const char *name, double scaling, bool readonly, bool bound,
                         QList<SingleParam::MotorMode> hidden) {
        SingleParam p;
        p.addr = addr;
        p.name = name;
        p.scaling = scaling;
        p.readonly = readonly;
        p.boundToWidget = bound;
        p.supportedDevices = "Pexa,Pexa Pro";
        p.hiddenInMotorModes = hidden;
        // Each record is also hidden in a control mode, yet the expected table shows nothing of
        // it: its last column lists motor modes only.
        p.hiddenInControlModes = {SingleParam::ControlModeTorque};
        set.addParameter(p);
    };
    // The modes are given in another order than the table prints them, so the output order must
    // not follow this list.
    add(571, "MPP", 1, false, true,
        {SingleParam::MotorModeStepper, SingleParam::MotorModeThreePhaseAC, SingleParam::MotorModeTwoPhaseAC,
         SingleParam::MotorModeDC, SingleParam::MotorModeNone});
    add(567, "FLAGS", 1, false, false, {});
    add(-3, "NEG", 0.001, true, true, {SingleParam::MotorModeStepper, SingleParam::MotorModeNone});
    // With no hidden modes the last cell is empty and the line ends right after its separator and
    // a space. In the other rows each mode name is followed by a space.
    add(202, "KVP", 1e6, false, true, {});

    QCOMPARE(set.getFullParamListAsString(),
             QString("{| class=\"wikitable\"\n|-\n! Parameter address !!Tunelo [[GUI]] name!! GUI "
                     "scaling factor !! Read only !! Available in device models !! Not in motor "
                     "modes\n|-\n"
                     "| -3 || {{param|NEG}} || 0.001 || 1 || Pexa,Pexa Pro || None Stepper \n|-\n"
                     "| 202 || {{param|KVP}} || 1e+06 || 0 || Pexa,Pexa Pro || \n|-\n"
                     "| 571 || {{param|MPP}} || 1 || 0 || Pexa,Pexa Pro || None DC Stepper "
                     "2 phase AC 3 phase AC \n|-\n"
                     "|}\n"));
    // The set itself keeps its order.
    QCOMPARE(set.getParam(0).name, QString("MPP"));
}

// Neither record has boundToWidget set here, so only the header and the closing line are left,
// whatever the other arguments say.
void TestListings::wikiLeavesOutUnboundRecords()
{
    Parameters set;
    set.addParameter(567, "FLAGS", 1, 0, false, false, "all", CapBase);
    set.addParameter(6006, "CAPS1", 1, 0, true, false, "NO_DEVICE", CapBase);
    QCOMPARE(set.getFullParamListAsString(),
             QString("{| class=\"wikitable\"\n|-\n! Parameter address !!Tunelo [[GUI]] name!! GUI "
                     "scaling factor !! Read only !! Available in device models !! Not in motor "
                     "modes\n|-\n|}\n"));
}

CORE_TEST(TestListings)
#include "tst_listings.moc"
