/*
 * Checks the text that CapturePlotter makes from captured channels: script variables, plot calls,
 * the whole HTML page and the CSV file. Small helpers build the channel lists, and the tests
 * compare the output with exact strings or pull names out of it with matches(). One plotter serves
 * all the tests, so no result may depend on an earlier call. The page tests pick channels by id
 * from a fixed list, and those about branding put a translator on the application just for the
 * call that makes the page.
 */
#include "coretest.h"
#include "captureplotter.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

using Samples = QList<QPair<double, double>>;

// Samples are pairs of time and value. The channel counts as selected unless the last argument
// says otherwise, so a row that passes false is about leaving a channel out.
CaptureData channel(const QString &id, const QString &label, const QString &group, const Samples &samples,
                    bool selected = true)
{
    CaptureData c;
    c.id = id;
    c.label = label;
    c.group = group;
    c.samples = samples;
    c.selected = selected;
    return c;
}

// The second time has six significant digits and so comes out unchanged in both the script data
// and the CSV. The values do not: 0.5 stays 0.5 in the script but is 0.500000 in the CSV.
const Samples twoSamples = {{0, 0.5}, {0.000114286, 0.75}};

// The scope's channel list in its fixed order, nothing selected, two samples each.
QList<CaptureData> channelList()
{
    // Id and group of each channel. fluxcurrent belongs to Torque but stands far from the other
    // Torque channels, so grouping has to gather channels that are not neighbours.
    const char *const rows[][2] = {{"torqueref", "Torque"},
                                   {"torquemeas", "Torque"},
                                   {"velreference", "Velocity"},
                                   {"velmeas", "Velocity"},
                                   {"posreference", "Position"},
                                   {"posmeas", "Position"},
                                   {"posferror", "PositionFerror"},
                                   {"outputvolt", "Other"},
                                   {"hvbusvolt", "Other"},
                                   {"pwm1", "PWM"},
                                   {"pwm2", "PWM"},
                                   {"pwm3", "PWM"},
                                   {"debug", "Debug"},
                                   {"debug2", "Debug"},
                                   {"fluxcurrent", "Torque"},
                                   {"fluxvoltage", "Other"}};
    QList<CaptureData> list;
    // The label is the id plus a unit, "torqueref [u]" for torqueref, so a test can tell a label
    // in the page from the variable of the same channel.
    for (const auto &row : rows)
        list << channel(row[0], QString::fromLatin1(row[0]) + " [u]", row[1], twoSamples, false);
    return list;
}

// The result keeps the order of channelList(), whatever the order of `ids`. An id that the list
// lacks selects nothing and raises no error.
QList<CaptureData> withSelected(const QStringList &ids)
{
    QList<CaptureData> list = channelList();
    for (CaptureData &c : list)
        c.selected = ids.contains(c.id);
    return list;
}

// Gives the first capture group of each match, in text order and with repeats kept, so comparing
// the list checks order and number as well as names. The pattern must have a capture group, or the
// entries are null strings.
QStringList matches(const QString &text, const QString &pattern)
{
    QStringList found;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(1);
    return found;
}

// Answers for one source text in one context with one comment. Any other lookup gets a null
// string, which Qt takes as no translation, so the source text stays.
class BrandingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *disambiguation, int) const override
    {
        if (QByteArray(context) == "CapturePlotter" && QByteArray(source) == "Tunelo"
            && QByteArray(disambiguation) == "capture plot page branding")
            return QStringLiteral("Acme");
        return {};
    }
};

// A file that can't be opened gives a text that no expected CSV has, so the comparison fails
// instead of mistaking it for an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestCapturePlotter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the rows by the _data suffix: dataVariable() runs once for each row made here,
    // and csv() likewise for csv_data().
    void dataVariable_data();
    void dataVariable();
    void placeholder();
    void plottingScript();
    void pageGroupsChannels();
    void pageWithoutSelectedChannels();
    void pageBranding();
    void pageWithUserNotes();
    void csv_data();
    void csv();
    void csvUnwritable();

private:
    CapturePlotter plotter;
};

void TestCapturePlotter::dataVariable_data()
{
    QTest::addColumn<QList<CaptureData>>("capture");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two samples") << QList<CaptureData>{channel("torqueref", "T", "Torque", twoSamples)} << "torqueref"
                                 << "var torqueref=[[0,0.5],[0.000114286,0.75]];\n";
    // Numbers are cut to six significant digits: 1234567 becomes 1.23457e+06, while 1.5e-05 and
    // -3.25e-05 keep their exponent form.
    QTest::newRow("six significant digits, exponent form")
        << QList<CaptureData>{channel("velmeas", "V", "Velocity", {{1.5e-05, 0.1}, {-3.25e-05, 1234567}})} << "velmeas"
        << "var velmeas=[[1.5e-05,0.1],[-3.25e-05,1.23457e+06]];\n";
    // The last selected channel's count holds for all; an unselected channel after it does not count.
    QTest::newRow("last selected channel's count")
        << QList<CaptureData>{channel("torqueref", "T", "Torque", {{0, 1}, {1, 2}, {2, 3}}),
                              channel("velmeas", "V", "Velocity", {{0, 4}, {1, 5}}),
                              channel("posmeas", "P", "Position", {{0, 6}}, false)}
        << "torqueref"
        << "var torqueref=[[0,1],[1,2]];\n";
    // Asking for an unselected channel still gives a valid declaration, with an empty array, and
    // not an empty string.
    QTest::newRow("channel not selected") << QList<CaptureData>{channel("torqueref", "T", "Torque", twoSamples, false),
                                                                channel("velmeas", "V", "Velocity", twoSamples)}
                                          << "torqueref"
                                          << "var torqueref=[];\n";
    // Never read past a channel shorter than the last one.
    QTest::newRow("earlier channel shorter") << QList<CaptureData>{channel("torqueref", "T", "Torque", {{0, 1}}),
                                                                   channel("velmeas", "V", "Velocity", twoSamples)}
                                             << "velmeas"
                                             << "var velmeas=[[0,0.5]];\n";
}

void TestCapturePlotter::dataVariable()
{
    QFETCH(QList<CaptureData>, capture);
    QFETCH(QString, id);
    QFETCH(QString, expected);
    QCOMPARE(plotter.generateDataString(capture, id), expected);
}

void TestCapturePlotter::placeholder()
{
    // The group name becomes the element's id. The plotting script looks its container up as "#"
    // and the group name, so the two texts must agree.
    QCOMPARE(plotter.getPlotPlaceholderString("PositionFerror"),
             "<div id=\"PositionFerror\" style=\"width:100%;height:400px;\"></div>\n");
}

void TestCapturePlotter::plottingScript()
{
    // A Velocity channel stands between two Torque channels, and a third Torque channel is not
    // selected: the script for Torque must name torqueref and torquemeas and nothing else.
    const QList<CaptureData> capture = {
        channel("torqueref", "Torque setpoint [A peak]", "Torque", twoSamples),
        channel("velmeas", "Velocity [rev/s]", "Velocity", twoSamples),
        channel("torquemeas", "Torque \"achieved\" \\ </script>", "Torque", twoSamples),
        channel("fluxcurrent", "Flux", "Torque", twoSamples, false),
    };
    const QString series = "[{ data: torqueref, label: \"Torque setpoint [A peak]\"} , "
                           "{ data: torquemeas, label: \"Torque \\\"achieved\\\" \\\\ \\u003c/script>\"} ]";
    const QString script = plotter.getPlottingScript(capture, "Torque");

    const QString firstLine = "var Torque=$.plot($(\"#Torque\")," + series + ", options);\n";
    QVERIFY2(script.startsWith(firstLine), qPrintable(script));
    // The zoom handler of the same graph, redrawing the same series into the same variable.
    const QString zoom = script.mid(firstLine.size());
    QVERIFY2(zoom.startsWith("$(\"#Torque\").on(\"plotselected\""), qPrintable(zoom));
    QVERIFY2(zoom.contains("Torque = $.plot($(\"#Torque\"), " + series + ","), qPrintable(zoom));
    // A marker left in the handler would mean that an argument was not filled in.
    QVERIFY(!zoom.contains("%1") && !zoom.contains("%2"));
}

void TestCapturePlotter::pageGroupsChannels()
{
    const QString page = plotter.generatePlotPage(withSelected({"torqueref", "velmeas", "fluxcurrent"}),
                                                  "<h2>Parameters</h2>", "PEXA Pro");

    // One container serves a whole group: fluxcurrent is drawn in the Torque one and adds none.
    QCOMPARE(matches(page, "<div id=\"(\\w+)\" style"), QStringList({"Torque", "Velocity"}));
    // The [[ in the pattern matches only arrays that hold samples; an empty one would read [] and
    // be missed.
    QCOMPARE(matches(page, "var (\\w+)=\\[\\["), QStringList({"torqueref", "velmeas", "fluxcurrent"}));
    // Plot calls follow the selected channels, not the groups. Torque has two of them, around
    // velmeas, so its call comes twice, each time with both series, as the count below confirms.
    QCOMPARE(matches(page, "var (\\w+)=\\$\\.plot"), QStringList({"Torque", "Velocity", "Torque"}));
    QCOMPARE(page.count("var Torque=$.plot($(\"#Torque\"),[{ data: torqueref, label: \"torqueref [u]\"} , "
                        "{ data: fluxcurrent, label: \"fluxcurrent [u]\"} ], options);"),
             2);
    // Containers before the scripts, the parameter list after them.
    QVERIFY(page.indexOf("<div id=\"Velocity\"") < page.indexOf("var options"));
    // lastIndexOf() gives -1 for a missing text, which would also satisfy this comparison; the
    // count above has already shown that the plot call is there.
    QVERIFY(page.lastIndexOf("var Torque=") < page.indexOf("<h2>Parameters</h2>"));
}

// With nothing selected there are no containers and no data, but the page is still complete:
// options, heading, drive model, date and parameter list.
void TestCapturePlotter::pageWithoutSelectedChannels()
{
    const QString page = plotter.generatePlotPage(channelList(), "<h2>Parameters</h2>LIST", "KALDER");

    QVERIFY(!page.contains("<div id="));
    // The space before = is optional in this pattern, so it finds a variable written either way;
    // options must be the only one.
    QCOMPARE(matches(page, "var (\\w+) ?="), QStringList({"options"}));
    QVERIFY(page.contains("<div class=\"drivemodel\">KALDER</div>"));
    // The call passes no date, so only the form can be checked, as in 05.03.2024 14:07:09.
    QVERIFY2(
        page.contains(QRegularExpression("<div class=\"date\">\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d</div>")),
        qPrintable(page));
    QVERIFY(page.contains("<h1>Tunelo servo scope</h1>"));
    QVERIFY(page.contains("<h2>Parameters</h2>LIST"));
    // The first marker is searched for without its closing %, so one that was only partly replaced
    // would be found too.
    QVERIFY(!page.contains('%' + QStringLiteral("DRIVEMODEL")) && !page.contains("%DATETIME%"));
    QVERIFY(page.trimmed().endsWith("</html>"));
}

void TestCapturePlotter::pageBranding()
{
    BrandingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // The name to replace is put into the label, the parameter list and the drive model, since the
    // branding covers the finished page and not just its heading.
    QList<CaptureData> capture = {channel("torqueref", "Tunelo torque", "Torque", twoSamples)};
    const QString page = plotter.generatePlotPage(capture, "Tunelo list", "Tunelo drive");
    // Removed ahead of the checks, because a failing QVERIFY returns from the function at once and
    // would skip this line.
    QCoreApplication::removeTranslator(&translator);

    QVERIFY(page.contains("<h1>Acme servo scope</h1>"));
    QVERIFY(page.contains("\"Acme torque\"") && page.contains("Acme list") && page.contains("Acme drive"));
    QVERIFY(!page.contains("Tunelo"));
}

// A rebuilt page carries the user's notes as plain text, untouched by the page's own replacements
// (branding included); a new page shows the placeholder.
void TestCapturePlotter::pageWithUserNotes()
{
    // The < in the notes is escaped in the page, so [^<]* runs exactly to the closing tag.
    const QString notesArea = "<textarea[^>]*>([^<]*)</textarea>";
    const QList<CaptureData> capture = withSelected({"torqueref"});
    QCOMPARE(matches(plotter.generatePlotPage(capture, "LIST", "PEXA"), notesArea),
             QStringList({"Any text here will be embedded in the file when saving the graphs as PNG file"}));

    // Each part can go wrong in its own way: the leading line feed can be dropped by the parser,
    // the tags can end the text area early, and %DATETIME%, %DRIVEMODEL%, %1 and Tunelo would be
    // changed if the notes went in before the page's own replacements.
    const QString notes = "\nRun 3: \"5 < 6 & 7\" </textarea><script>x()</script>\n%DATETIME% %DRIVEMODEL% %1 Tunelo";
    BrandingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    const QString page = plotter.generatePlotPage(capture, "LIST", "PEXA", QDateTime::currentDateTime(), notes);
    QCoreApplication::removeTranslator(&translator);

    // The HTML parser drops a line feed right after the start tag: the one added there, not the notes' own.
    QCOMPARE(matches(page, notesArea), QStringList({'\n' + notes.toHtmlEscaped()}));
    QCOMPARE(page.count("<textarea"), 1);
    QVERIFY(!page.contains("<script>x()"));
    // The heading is branded in the same page whose notes keep Tunelo.
    QVERIFY(page.contains("<h1>Acme servo scope</h1>") && page.contains("LIST"));
}

void TestCapturePlotter::csv_data()
{
    QTest::addColumn<QList<CaptureData>>("capture");
    QTest::addColumn<QByteArray>("expected");

    // The unselected velmeas gets no column, and the two Torque channels share one Time column.
    QTest::newRow("two channels") << QList<CaptureData>{channel("torqueref", "Torque setpoint [A peak]", "Torque",
                                                                twoSamples),
                                                        channel("velmeas", "Velocity", "Velocity", twoSamples, false),
                                                        channel("torquemeas", "Torque achieved [A peak]", "Torque",
                                                                {{0, 0.48}, {0.000114286, 0.7}})}
                                  << QByteArray("Time;Torque setpoint [A peak];Torque achieved [A peak]\n"
                                                "0;0.500000;0.480000\n"
                                                "0.000114286;0.750000;0.700000\n");
    // Times use the short form, 2 or 1.5e-05, while values have six decimals: -3.25 is written as
    // -3.250000.
    QTest::newRow("number formats") << QList<CaptureData>{channel("velmeas", "V", "Velocity",
                                                                  {{1.5e-05, 0.1}, {2, -3.25}, {3, 1234}})}
                                    << QByteArray("Time;V\n1.5e-05;0.100000\n2;-3.250000\n3;1234.000000\n");
    // Without a selected channel there is no sample count to make rows from, so the heading stands
    // alone.
    QTest::newRow("no selected channel") << QList<CaptureData>{channel("velmeas", "V", "Velocity", twoSamples, false)}
                                         << QByteArray("Time\n");
    // The last selected channel sets the number of rows here as in the script data: B has two
    // samples, so A's third, at time 2, is left out.
    QTest::newRow("last channel's count") << QList<CaptureData>{channel("a", "A", "Torque", {{0, 1}, {1, 2}, {2, 3}}),
                                                                channel("b", "B", "Torque", {{0, 4}, {1, 5}})}
                                          << QByteArray("Time;A;B\n0;1.000000;4.000000\n1;2.000000;5.000000\n");
    // The expected text is given as bytes, c2 b0 for the degree sign and c2 b5 for the micro sign,
    // so another encoding in the file would fail.
    QTest::newRow("labels in UTF-8") << QList<CaptureData>{channel("posmeas", QString::fromUtf8("Position [°] µ"),
                                                                   "Position", {{0, 1}})}
                                     << QByteArray("Time;Position [\xc2\xb0] \xc2\xb5\n0;1.000000\n");
}

void TestCapturePlotter::csv()
{
    QFETCH(QList<CaptureData>, capture);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath("capture.csv");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4096, 'x')); // an earlier, longer file is replaced whole
    // Closed before the plotter writes to the same path, so that no buffered bytes of the old
    // content can land in the new file.
    old.close();

    QVERIFY(plotter.saveCaptureDataCSV(capture, path));
    QCOMPARE(readAll(path), expected);
}

void TestCapturePlotter::csvUnwritable()
{
    QTemporaryDir dir;
    // The folder does not exist, so saving has to report false and leave no file behind.
    const QString path = dir.filePath("missing-folder/capture.csv");
    QVERIFY(!plotter.saveCaptureDataCSV({channel("a", "A", "Torque", twoSamples)}, path));
    QVERIFY(!QFile::exists(path));
}

// Registers the class during static initialisation, before main() reads the registry, so linking
// this code in is enough to have the tests run.
CORE_TEST(TestCapturePlotter)
#include "tst_captureplotter.moc"
