#include "filedialoganswerer.h"
#include "guitest.h"
#include "modalanswerer.h"

#include "captureplotter.h"
#include "mwtestaccess.h"
#include "sim_bus.h"
#include "sim_profiles.h"
#include "sim_scope.h"
#include "sim_tcp.h"
#include "webviewhtml.h"
#include "ui_mw.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <bit>
#include <memory>

namespace {

using Samples = QList<QPair<double, double>>;

const QString flotDir = QStringLiteral(TUNELO_FLOT_DIR);

CaptureData channel(const QString &id, const QString &label, const QString &group, int count, double scale)
{
    CaptureData c;
    c.id = id;
    c.label = label;
    c.group = group;
    c.selected = true;
    for (int i = 0; i < count; ++i)
        c.samples.append({i / 1000.0, scale * (i % 50)});
    return c;
}

// Two groups, Torque's channels apart, one label with quotes that must not break the script.
QList<CaptureData> sampleCapture(int count = 200)
{
    return {channel("torqueref", "Torque setpoint [A peak]", "Torque", count, 0.1),
            channel("velmeas", "Velocity \"measured\" [rev/s]", "Velocity", count, 2),
            channel("fluxcurrent", "Flux current [A]", "Torque", count, -0.05)};
}

using GuiTest::evaluate;

// Series labels of the graph drawn into the element with this id; empty when there is no graph.
QStringList graphLabels(QWebEnginePage *page, const QString &group)
{
    const QString json = evaluate(page, QStringLiteral("(function(){ var p = $('#%1').data('plot');"
                                                       "return JSON.stringify(p ? p.getData().map(function(s)"
                                                       "{ return s.label; }) : []); })()")
                                            .arg(group))
                             .toString();
    QStringList labels;
    for (const QJsonValue &v : QJsonDocument::fromJson(json.toUtf8()).array())
        labels << v.toString();
    return labels;
}

// Waits until the page of this capture shows all its graphs, each with all its points.
bool graphsDrawn(QWebEnginePage *page, const QList<CaptureData> &capture)
{
    QSet<QString> groups;
    for (const CaptureData &c : capture)
        groups.insert(c.group);
    const QString script =
        QStringLiteral("!!window.jQuery && $('.plots > div').length == %1 && $('.plots > div').toArray()"
                       ".every(function(e) { var p = $(e).data('plot');"
                       " return p && p.getData()[0].data.length == %2; })")
            .arg(groups.size())
            .arg(capture.last().samples.size());
    return GuiTest::waitUntil([&] { return evaluate(page, script).toBool(); }, 20000);
}

// The x axis range a graph shows: its minimum and maximum.
QPair<double, double> xRange(QWebEnginePage *page, const QString &group)
{
    const QVariantList range =
        evaluate(page, QStringLiteral("(function(){ var p = window.jQuery && $('#%1').data('plot'); if (!p) return [];"
                                      " var a = p.getAxes().xaxis; return [a.min, a.max]; })()")
                           .arg(group))
            .toList();
    return range.size() == 2 ? qMakePair(range[0].toDouble(), range[1].toDouble()) : qMakePair(qQNaN(), qQNaN());
}

// Drags the mouse across a graph's plot area, as a hand moves it, from one point to another given as
// fractions of the area's width and height.
void dragAcross(QWebEngineView *view, const QString &group, QPointF from, QPointF to)
{
    // The graph's plot area, without its axis labels, in the view's widget coordinates.
    const QRect graph = GuiTest::elementRect(view, '#' + group);
    QVERIFY(!graph.isEmpty());
    const QVariantList inset =
        evaluate(view->page(), QStringLiteral("(function(){ var p = $('#%1').data('plot');"
                                              " var o = p.getPlotOffset();"
                                              " return [o.left, o.top, p.width(), p.height()]; })()")
                                   .arg(group))
            .toList();
    QCOMPARE(inset.size(), 4);
    const double zoom = view->zoomFactor();
    const QRectF area(graph.left() + inset[0].toDouble() * zoom, graph.top() + inset[1].toDouble() * zoom,
                      inset[2].toDouble() * zoom, inset[3].toDouble() * zoom);
    const auto at = [&area](QPointF f) {
        return QPointF(area.left() + f.x() * area.width(), area.top() + f.y() * area.height()).toPoint();
    };

    QWidget *input = view->focusProxy();
    QVERIFY(input);
    // Moved in small steps. The selection starts where the mouse first moves with the button down:
    // here a pixel from where it was pressed.
    QTest::mousePress(input, Qt::LeftButton, {}, at(from));
    QTest::mouseMove(input, at(from) + QPoint(1, 1));
    QTest::qWait(100);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(input, at(from + (to - from) * step / 10.0));
        QTest::qWait(20);
    }
    QTest::mouseRelease(input, Qt::LeftButton, {}, at(to));
}

// Clicks "Restore zoom" with the mouse and waits for the page built anew to show all its graphs.
bool restoreZoom(QWebEngineView *view, const QList<CaptureData> &capture)
{
    evaluate(view->page(), "window.builtBefore = true; 0"); // the page in view before the click
    return GuiTest::clickElement(view, "a[href=\"bvext://reloadplots\"]")
           && GuiTest::waitUntil([&] { return evaluate(view->page(), "window.builtBefore").isNull(); }, 20000)
           && graphsDrawn(view->page(), capture);
}

// The text of the "User notes" area as the page holds it now.
QString userNotes(QWebEnginePage *page)
{
    return evaluate(page, "document.getElementsByName('abc')[0].value").toString();
}

const QString notesPlaceholder =
    QStringLiteral("Any text here will be embedded in the file when saving the graphs as PNG file");

// Decimals that a tick step needs to be written exactly: 2 for 0.25, 4 for 0.0025, 0 for 50.
int decimalsOfStep(double step)
{
    int decimals = 0;
    for (double scaled = step; decimals < 20 && qAbs(scaled - qRound64(scaled)) > 1e-6 * scaled; scaled *= 10)
        ++decimals;
    return decimals;
}

// Pixels of the page's first series colour (an amber), antialiased lines included.
int amberPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.red() - c.blue() > 60 && c.green() > c.blue())
                ++count;
        }
    }
    return count;
}

} // namespace

class PlotPageTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GuiTest::ScratchSettings> settings;
    QString startFolder;

    // A window whose program folder holds the flot folder; developer mode skips the notice.
    std::unique_ptr<MW> startWindow()
    {
        auto w = std::make_unique<MW>(nullptr, true);
        w->show();
        return w;
    }

    static bool plotAndWait(MW &w, const QList<CaptureData> &capture)
    {
        inside(w).plotCapture(capture);
        return graphsDrawn(inside(w).ui->helpView->page(), capture);
    }

    // A window that shows whole graphs, with the sample capture plotted; null when it is not drawn.
    std::unique_ptr<MW> startWindowWithPlot()
    {
        auto w = startWindow();
        w->resize(1200, 800);
        if (!plotAndWait(*w, sampleCapture()))
            return nullptr;
        return w;
    }

private slots:
    void initTestCase()
    {
        startFolder = QDir::currentPath();
        // The window finds its program files in the current folder when it holds "flot".
        QVERIFY(QDir::setCurrent(QFileInfo(flotDir).path()));
    }
    void cleanupTestCase() { QDir::setCurrent(startFolder); }
    void init() { settings = std::make_unique<GuiTest::ScratchSettings>(); }

    // The page in a web view: the scripts load, every group has one graph with its series and a
    // legend, a selection zooms, the graphs follow their container's width.
    void pageDrawsZoomableGraphs()
    {
        CapturePlotter plotter;
        QWebEngineView view;
        view.resize(900, 700);
        view.show();
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.setHtml(plotter.generatePlotPage(sampleCapture(), "<h2>Parameters</h2>", "PEXA Pro"),
                     QUrl::fromLocalFile(flotDir + "/css/"));
        QVERIFY(loaded.wait(20000));
        QVERIFY(loaded.last().at(0).toBool());
        QWebEnginePage *page = view.page();
        QVERIFY(graphsDrawn(page, sampleCapture()));

        QCOMPARE(evaluate(page, "typeof $.plot").toString(), QString("function"));
        QCOMPARE(graphLabels(page, "Torque"), QStringList({"Torque setpoint [A peak]", "Flux current [A]"}));
        QCOMPARE(graphLabels(page, "Velocity"), QStringList({"Velocity \"measured\" [rev/s]"}));
        QCOMPARE(evaluate(page, "$('#Torque .legend').length + $('#Velocity .legend').length").toInt(), 2);

        // A selection made with the selection plug-in redraws the graph with the selected range.
        evaluate(page, "$('#Velocity').data('plot').setSelection({xaxis: {from: 0.02, to: 0.05},"
                       " yaxis: {from: 10, to: 40}}); 0");
        QCOMPARE(evaluate(page, "$('#Velocity').data('plot').getAxes().xaxis.options.min").toDouble(), 0.02);
        QCOMPARE(evaluate(page, "$('#Velocity').data('plot').getAxes().yaxis.options.max").toDouble(), 40.0);
        // A range narrower than 0.00001 is widened to exactly that.
        evaluate(page, "$('#Torque').trigger('plotselected', [{xaxis: {from: 0.1, to: 0.1},"
                       " yaxis: {from: 2, to: 2.000001}}]); 0");
        QCOMPARE(evaluate(page, "$('#Torque').data('plot').getAxes().xaxis.options.max").toDouble(), 0.1 + 0.00001);
        QCOMPARE(evaluate(page, "$('#Torque').data('plot').getAxes().yaxis.options.max").toDouble(), 2 + 0.00001);
        QCOMPARE(graphLabels(page, "Torque").size(), 2);

        const int wide = evaluate(page, "$('#Velocity').data('plot').width()").toInt();
        view.resize(600, 700);
        QVERIFY(GuiTest::waitUntil(
            [&] { return evaluate(page, "$('#Velocity').data('plot').width()").toInt() < wide - 200; }, 10000));
    }

    // Each x tick label reads its tick's value with as many decimals as the tick step needs: with
    // 2.5 ms between ticks, 0.0025 and 0.0050, not 0.003 and 0.005.
    void tickLabelsShowTheStep_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("oneLabel");
        QTest::newRow("whole capture") << qQNaN() << qQNaN() << 0.025 << "0.025";
        QTest::newRow("2.5 ms step") << 0.0 << 0.022 << 0.0025 << "0.0025";
        QTest::newRow("tenth of a millisecond") << 0.0103 << 0.0111 << 0.0001 << "0.0105";
        QTest::newRow("tiny range") << 0.1 << 0.10001 << 0.000001 << "0.100005";
    }
    void tickLabelsShowTheStep()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, step);
        QFETCH(QString, oneLabel);

        CapturePlotter plotter;
        QWebEngineView view;
        view.resize(900, 700);
        view.show();
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.setHtml(plotter.generatePlotPage(sampleCapture(), QString(), "PEXA"),
                     QUrl::fromLocalFile(flotDir + "/css/"));
        QVERIFY(loaded.wait(20000));
        QWebEnginePage *page = view.page();
        QVERIFY(graphsDrawn(page, sampleCapture()));
        if (!qIsNaN(from)) {
            evaluate(page, QStringLiteral("$('#Torque').trigger('plotselected', [{xaxis: {from: %1, to: %2},"
                                          " yaxis: {from: -1, to: 1}}]); 0")
                               .arg(from, 0, 'g', 17)
                               .arg(to, 0, 'g', 17));
        }

        const QVariantList ticks =
            evaluate(page,
                     "$('#Torque').data('plot').getAxes().xaxis.ticks.map(function(t) { return [t.v, t.label]; })")
                .toList();
        QCOMPARE(evaluate(page, "$('#Torque').data('plot').getAxes().xaxis.tickSize").toDouble(), step);
        QVERIFY(ticks.size() > 3);
        QStringList labels;
        for (const QVariant &tick : ticks) {
            const double value = tick.toList().at(0).toDouble();
            const QString label = tick.toList().at(1).toString();
            labels << label;
            QVERIFY2(qAbs(label.toDouble() - value) < step * 1e-6, qPrintable(label));
            const qsizetype point = label.indexOf('.');
            QCOMPARE(point < 0 ? 0 : label.size() - point - 1, decimalsOfStep(step));
        }
        QVERIFY2(labels.contains(oneLabel), qPrintable(labels.join(' ')));
    }

    // A mouse drag across a graph zooms it to the dragged range; "Restore zoom", clicked with the
    // mouse, shows the whole capture again.
    void mouseDragZoomsAndRestoreZoomRestores()
    {
        auto w = startWindowWithPlot();
        QVERIFY(w);
        QWebEngineView *view = inside(w).ui->helpView;
        QWebEnginePage *page = view->page();
        const QPair<double, double> whole = xRange(page, "Torque");
        const double span = whole.second - whole.first;
        const double areaWidth = evaluate(page, "$('#Torque').data('plot').width()").toDouble() * view->zoomFactor();
        const double pixel = span / areaWidth;

        dragAcross(view, "Torque", {0.25, 0.25}, {0.5, 0.75});
        QVERIFY(GuiTest::waitUntil(
            [&] { return qAbs(xRange(page, "Torque").second - (whole.first + 0.5 * span)) < 3 * pixel; }, 5000));
        const double zoomedFrom = xRange(page, "Torque").first;
        QVERIFY2(zoomedFrom > whole.first + 0.25 * span - 3 * pixel && zoomedFrom < whole.first + 0.3 * span,
                 qPrintable(QString::number(zoomedFrom)));
        QCOMPARE(xRange(page, "Velocity"), whole); // the other graph keeps its range

        QVERIFY(restoreZoom(view, sampleCapture()));
        QCOMPARE(xRange(page, "Torque"), whole);
    }

    // What the user typed into the notes stays through "Restore zoom", exactly and as plain text;
    // the rebuilt page is unzoomed. A new capture starts from the placeholder again.
    void restoreZoomKeepsTheUserNotes()
    {
        auto w = startWindowWithPlot();
        QVERIFY(w);
        QWebEngineView *view = inside(w).ui->helpView;
        QWebEnginePage *page = view->page();
        const QPair<double, double> whole = xRange(page, "Torque");
        QCOMPARE(userNotes(page), notesPlaceholder);

        // Typed over the selected placeholder: markup, quotes, the page's own place markers, a line break.
        QVERIFY(GuiTest::clickElement(view, "textarea[name=abc]"));
        QWidget *input = view->focusProxy();
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(input, "Run 3: \"5 < 6 & 7\" </textarea><script>window.injected = 1;</script>");
        QTest::keyClick(input, Qt::Key_Return);
        QTest::keyClicks(input, "'%1' %DATETIME% &amp; \\ Tunelo");
        const QString typed = "Run 3: \"5 < 6 & 7\" </textarea><script>window.injected = 1;</script>\n"
                              "'%1' %DATETIME% &amp; \\ Tunelo";
        GuiTest::waitUntil([&] { return userNotes(page) == typed; }, 5000);
        QCOMPARE(userNotes(page), typed);

        dragAcross(view, "Torque", {0.25, 0.25}, {0.5, 0.75});
        QVERIFY(GuiTest::waitUntil([&] { return xRange(page, "Torque") != whole; }, 5000));
        QVERIFY(restoreZoom(view, sampleCapture()));
        QCOMPARE(xRange(page, "Torque"), whole);
        QCOMPARE(userNotes(page), typed);
        QCOMPARE(evaluate(page, "typeof window.injected").toString(), QString("undefined"));
        QCOMPARE(evaluate(page, "document.querySelectorAll('textarea').length").toInt(), 1);

        // A second rebuild keeps them too.
        QVERIFY(restoreZoom(view, sampleCapture()));
        QCOMPARE(userNotes(page), typed);

        QVERIFY(plotAndWait(*w, sampleCapture(201)));
        QCOMPARE(userNotes(page), notesPlaceholder);
    }

    // A page beyond the web engine's 2 MB limit for texts still shows, its scripts found.
    void longPageShows()
    {
        CapturePlotter plotter;
        QWebEngineView view;
        view.resize(800, 600);
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        const QList<CaptureData> capture = {channel("torqueref", "T", "Torque", 250000, 0.25)};
        const QString html = plotter.generatePlotPage(capture, QString(), "PEXA");
        QVERIFY(html.size() > 2 * 1024 * 1024);
        showHtml(&view, html, QUrl::fromLocalFile(flotDir + "/css/"));
        QVERIFY(loaded.wait(30000));
        QVERIFY(loaded.last().at(0).toBool());
        QVERIFY(graphsDrawn(view.page(), capture));
        const QString shownFile = view.url().toLocalFile();
        QVERIFY(QFile::exists(shownFile));

        // The next page, short again, frees the file.
        showHtml(&view, "<p>short</p>", QUrl::fromLocalFile(flotDir + "/css/"));
        QVERIFY(loaded.wait(20000));
        QVERIFY(!QFile::exists(shownFile));
    }

    // The window plots what the worker delivers: the page in the help view with the parameters
    // the drive supports, the help mode ended.
    void windowPlotsCapture()
    {
        auto w = startWindow();
        SingleParam kept;
        kept.name = "CAPS1";
        kept.value = 7;
        SingleParam dropped;
        dropped.name = "KVP";
        dropped.supportedDevices = "NOSUCHDRIVE";
        inside(w).guiParams = Parameters(); // in place of the worker's catalogue that construction shows
        inside(w).guiParams.addParameter(kept);
        inside(w).guiParams.addParameter(dropped);
        inside(w).ui->HWMODEL->setText("PEXA Pro");

        emit inside(w).connection.plotReady(sampleCapture()); // as the worker delivers it
        QCOMPARE(inside(w).lastCapture.size(), 3);
        QVERIFY(!inside(w).helpShown);
        QWebEnginePage *page = inside(w).ui->helpView->page();
        QVERIFY(graphsDrawn(page, sampleCapture()));
        QCOMPARE(graphLabels(page, "Velocity").size(), 1);
        QCOMPARE(evaluate(page, "$('.drivemodel').text()").toString(), QString("PEXA Pro"));
        QCOMPARE(evaluate(page, "$('table.paramslist td').map(function(){ return $(this).text(); }).get().join(',')")
                     .toString(),
                 QString("CAPS1,7"));
    }

    // A capture that arrives while a help page is still loading replaces it for good: the guard of
    // that help load, running out while the plot page loads, neither stops the plot page nor counts
    // the help load as failed.
    void plotOutlastsTheHelpLoadItReplaces()
    {
        auto w = startWindow(); // its first help page has just begun to load, under its guard
        QVERIFY(inside(w).helpLoadTimer->isActive());
        inside(w).helpLoadTimer->start(0); // the guard runs out at the next pass of the event loop
        inside(w).plotCapture(sampleCapture());
        QVERIFY(graphsDrawn(inside(w).ui->helpView->page(), sampleCapture()));
        QCOMPARE(inside(w).helpLoadFailures, 0);
    }

    // Successive plots keep the reader's place; a plot replacing the help starts at the top.
    void scrollPositionKeptBetweenPlots()
    {
        auto w = startWindow();
        w->resize(1200, 600);
        QWebEnginePage *page = inside(w).ui->helpView->page();

        // Each plot with its own sample count, to tell the pages apart.
        QVERIFY(plotAndWait(*w, sampleCapture(200)));
        evaluate(page, "window.scrollTo(0, 100); 0");
        GuiTest::waitUntil([&] { return page->scrollPosition().y() == 100.0; }, 5000);
        QCOMPARE(page->scrollPosition().y(), 100.0);
        QVERIFY(plotAndWait(*w, sampleCapture(201)));
        GuiTest::waitUntil([&] { return page->scrollPosition().y() == 100.0; }, 5000);
        QCOMPARE(page->scrollPosition().y(), 100.0);

        inside(w).helpShown = true; // the user went back to the help
        QSignalSpy loaded(inside(w).ui->helpView, &QWebEngineView::loadFinished);
        QVERIFY(plotAndWait(*w, sampleCapture(202)));
        // The place is restored when the page has loaded: by then, it would have been.
        QVERIFY(!loaded.isEmpty() || loaded.wait(20000));
        QCOMPARE(evaluate(page, "window.scrollY").toDouble(), 0.0);
    }

    // Save as PNG: the whole page at its full height, the view untouched. Endings in any case.
    void savePicture()
    {
        auto w = startWindow();
        w->resize(1200, 600);
        QVERIFY(plotAndWait(*w, sampleCapture()));
        QWebEnginePage *page = inside(w).ui->helpView->page();
        QVERIFY(
            GuiTest::waitUntil([&] { return page->contentsSize().height() > inside(w).ui->helpView->height(); }, 5000));
        const QSize viewSize = inside(w).ui->helpView->size();

        QTemporaryDir dir;
        const QString path = dir.filePath("scope.PNG");
        FileDialogAnswerer answerer(path);
        inside(w).saveTestResults_clicked();
        QVERIFY(answerer.answered);
        QCOMPARE(answerer.caption, QString("Save graphs to file"));
        QCOMPARE(answerer.filters, QStringList({"Portable Network Graphics (*.png)", "Raw data as text file (*.csv)"}));

        QImage picture;
        QVERIFY(GuiTest::waitUntil([&] { return picture.load(path, "PNG"); }, 20000));
        QCOMPARE(picture.height(), qCeil(page->contentsSize().height()));
        QCOMPARE(picture.width(), qCeil(page->contentsSize().width()));
        QCOMPARE(inside(w).ui->helpView->size(), viewSize);
        // The graphs are in the picture.
        QVERIFY(amberPixels(picture) > 500);
    }

    // Save as CSV, other endings and cancelling; the start name is the last name chosen.
    void saveDataAndOtherEndings()
    {
        auto w = startWindow();
        QVERIFY(plotAndWait(*w, sampleCapture(3)));
        QTemporaryDir dir;

        const QString csv = dir.filePath("capture.Csv");
        {
            FileDialogAnswerer answerer(csv);
            inside(w).saveTestResults_clicked();
            QVERIFY(answerer.answered);
        }
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(),
                 QByteArray("Time;Torque setpoint [A peak];Velocity \"measured\" [rev/s];Flux current [A]\n"
                            "0;0.000000;0.000000;0.000000\n"
                            "0.001;0.100000;2.000000;-0.050000\n"
                            "0.002;0.200000;4.000000;-0.100000\n"));

        // Any other ending writes nothing, and the user is told why.
        const QString text = dir.filePath("notes.txt");
        {
            ModalAnswerer told({"OK"});
            FileDialogAnswerer answerer(text);
            inside(w).saveTestResults_clicked();
            QCOMPARE(answerer.startName, QString("capture.Csv"));
            QTRY_COMPARE(told.seen.size(), 1);
            QVERIFY2(told.seen[0].text.contains("notes.txt") && told.seen[0].text.contains(".png")
                         && told.seen[0].text.contains(".csv"),
                     qPrintable(told.seen[0].text));
        }
        QTest::qWait(200);
        QVERIFY(!QFile::exists(text));

        {
            FileDialogAnswerer answerer{QString()}; // cancelled
            inside(w).saveTestResults_clicked();
            QCOMPARE(answerer.startName, QString("notes.txt"));
        }
        FileDialogAnswerer answerer{QString()};
        inside(w).saveTestResults_clicked();
        QCOMPARE(answerer.startName, QString("notes.txt"));
    }

    // A file that cannot be written is never passed over in silence: the user is told which one.
    void saveThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("picture") << "capture.png";
        QTest::newRow("data") << "capture.csv";
    }
    void saveThatCannotBeWritten()
    {
        QFETCH(QString, name);
        auto w = startWindow();
        QVERIFY(plotAndWait(*w, sampleCapture(3)));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/") + name);

        ModalAnswerer told({"OK"});
        FileDialogAnswerer answerer(path);
        inside(w).saveTestResults_clicked();
        GuiTest::waitUntil([&] { return !told.seen.isEmpty(); }, 10000);
        QCOMPARE(told.seen.size(), 1);
        QVERIFY2(told.seen[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(told.seen[0].text));
        QVERIFY(!QFile::exists(path));
    }

    // A name without an ending takes the ending of the filter chosen in the dialog.
    void saveNameWithoutEnding_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::newRow("picture") << "Portable Network Graphics (*.png)"
                                 << "scope.png";
        QTest::newRow("data") << "Raw data as text file (*.csv)"
                              << "scope.csv";
    }
    void saveNameWithoutEnding()
    {
        QFETCH(QString, filter);
        QFETCH(QString, written);

        auto w = startWindow();
        QVERIFY(plotAndWait(*w, sampleCapture(3)));
        QTemporaryDir dir;
        {
            FileDialogAnswerer answerer(dir.filePath("scope"));
            answerer.filter = filter;
            inside(w).saveTestResults_clicked();
            QVERIFY(answerer.answered);
        }
        const QString path = dir.filePath(written);
        if (written.endsWith(".png")) {
            QImage picture;
            QVERIFY(GuiTest::waitUntil([&] { return picture.load(path, "PNG"); }, 20000));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().startsWith("Time;"));
        }
        QVERIFY(!QFile::exists(dir.filePath("scope")));

        // The next dialog offers the name as written.
        FileDialogAnswerer answerer{QString()};
        inside(w).saveTestResults_clicked();
        QCOMPARE(answerer.startName, written);
    }

    // With "scope.csv" present, "scope" typed under the CSV filter names that file: the dialog asked
    // only about "scope", so the user is asked about "scope.csv" before it is replaced.
    void endingAddedToAnExistingFileAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("replaced") << "&Yes" << true;
        QTest::newRow("kept") << "&No" << false;
    }
    void endingAddedToAnExistingFileAsks()
    {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);

        auto w = startWindow();
        QVERIFY(plotAndWait(*w, sampleCapture(3)));
        QTemporaryDir dir;
        const QString existing = dir.filePath("scope.csv");
        {
            QFile old(existing);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("yesterday's capture\n");
        }
        ModalAnswerer asked({answer});
        {
            FileDialogAnswerer answerer(dir.filePath("scope"));
            answerer.filter = "Raw data as text file (*.csv)";
            inside(w).saveTestResults_clicked();
            QVERIFY(answerer.answered);
        }
        QCOMPARE(asked.seen.size(), 1);
        QVERIFY2(asked.seen[0].text.contains("scope.csv"), qPrintable(asked.seen[0].text));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().startsWith("Time;"), replaced);
        QVERIFY(!QFile::exists(dir.filePath("scope")));
    }

    // The page shows when the capture's data arrived. "Restore zoom", clicked a while later, builds
    // the page again with that time, not with the time of the click.
    void restoreZoomKeepsTheCaptureTime()
    {
        auto w = startWindow();
        QWebEngineView *view = inside(w).ui->helpView;
        emit inside(w).connection.plotReady(sampleCapture(3)); // as the worker delivers it
        QVERIFY(graphsDrawn(view->page(), sampleCapture(3)));
        const QString arrived = evaluate(view->page(), "$('.date').text()").toString();
        QVERIFY2(QDateTime::fromString(arrived, "dd.MM.yyyy hh:mm:ss").isValid(), qPrintable(arrived));
        QVERIFY(GuiTest::waitUntil(
            [&] { return QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss") != arrived; }, 2000));

        QVERIFY(restoreZoom(view, sampleCapture(3)));
        QCOMPARE(evaluate(view->page(), "$('.date').text()").toString(), arrived);
    }

    // The save dialog starts in the folder of the settings-file dialogs; the folder chosen for the
    // graphs is where those dialogs start next.
    void saveDialogSharesTheSettingsFolder()
    {
        auto w = startWindow();
        QVERIFY(plotAndWait(*w, sampleCapture(3)));
        QTemporaryDir settingsFolder;
        QTemporaryDir graphsFolder;
        inside(w).fileDialogFolder = settingsFolder.path();
        {
            FileDialogAnswerer answerer(graphsFolder.filePath("run.csv"));
            inside(w).saveTestResults_clicked();
            QCOMPARE(answerer.startFolder, QFileInfo(settingsFolder.path()).absoluteFilePath());
        }
        QVERIFY(QFile::exists(graphsFolder.filePath("run.csv")));
        QCOMPARE(inside(w).fileDialogFolder, graphsFolder.path());
    }

    // A capture of the simulated drive, plotted by the window and saved both ways: the CSV holds
    // the drive's fixed test pattern, the picture the whole page. The picture is kept as
    // plot_capture.png in the test's folder for a look.
    void captureFromSimulatedDrive()
    {
        SimBus bus;
        bus.addNode(1, *simFindProfile("pexa"));
        bus.withNode(1, [](SimNode &node) {
            node.engine<SimScope>()->setInstant(true);
            node.engine<SimScope>()->setTestPattern(true);
        });
        SimTcpGateway gateway(bus);
        std::string error;
        QVERIFY2(gateway.start(0, &error), error.c_str());

        auto w = startWindow();
        w->resize(1200, 700);
        Connection &worker = inside(w).connection;
        worker.connectDevice(QStringLiteral("127.0.0.1:%1").arg(gateway.port()), 1);
        QVERIFY(GuiTest::waitUntil([&] { return worker.isConnected(); }, 10000));

        // Torque setpoint, output voltage and bus voltage: graphs Torque and Other.
        QList<bool> channels(16, false);
        channels[0] = channels[7] = channels[8] = true;
        worker.setupCapture(1000.0, 0, channels, 0.0);
        worker.command(Connection::TaskStartCapture, true);
        QVERIFY(GuiTest::waitUntil([&] { return !inside(w).lastCapture.isEmpty(); }, 20000));
        QList<CaptureData> selected;
        for (const CaptureData &c : inside(w).lastCapture) {
            if (c.selected)
                selected << c;
        }
        QCOMPARE(selected.size(), 3);
        QVERIFY(graphsDrawn(inside(w).ui->helpView->page(), selected));

        QTemporaryDir dir;
        const QString csv = dir.filePath("capture.csv");
        {
            FileDialogAnswerer answerer(csv);
            inside(w).saveTestResults_clicked();
        }
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 2048 / 3);
        QCOMPARE(lines.first(), "Time;" + selected[0].label + ';' + selected[1].label + ';' + selected[2].label);
        for (int k = 0; k < 2048 / 3; ++k) {
            QStringList expected{QString::number(selected[0].samples[k].first, 'g', 6)};
            for (const CaptureData &c : selected) {
                const int32_t raw = simScopeSample(std::countr_zero(unsigned(c.channelMask)), k);
                expected << QString::number((c.unsignedSample ? double(uint32_t(raw)) : double(raw)) * c.scale, 'f', 6);
            }
            QCOMPARE(lines[k + 1], expected.join(';'));
        }

        const QString png = QDir(QCoreApplication::applicationDirPath()).filePath("plot_capture.png");
        QFile::remove(png);
        // The page may still settle its layout by a few pixels after the graphs are drawn: the
        // picture covers the page as it was when saved.
        const QSizeF pageAtSave = inside(w).ui->helpView->page()->contentsSize();
        {
            FileDialogAnswerer answerer(png);
            inside(w).saveTestResults_clicked();
        }
        QImage picture;
        QVERIFY(GuiTest::waitUntil([&] { return picture.load(png, "PNG"); }, 20000));
        QCOMPARE(picture.height(), qCeil(pageAtSave.height()));
        QVERIFY(amberPixels(picture) > 500);
    }
};

TUNELO_GUI_TEST_MAIN(PlotPageTest)
#include "tst_plotpage.moc"
