#include "mw.h"

#include "pagepicture.h"
#include "tracecategories.h"
#include "webviewhtml.h"

#include "ui_mw.h"

#include <QFileDialog>
#include <QPointF>
#include <QWebEnginePage>
#include <QWebEngineView>

// A downloaded capture: shown as the plot page in the help view.
void MW::plotCapture(QList<CaptureData> capture)
{
    static QPointF lastscroll(0, 0);

    lastCapture = capture;

    const QString page =
        plotter.generatePlotPage(lastCapture, paramsUsedByDevice().getParamsHTMLList(), ui->HWMODEL->text());

    lastscroll = ui->helpView->page()->scrollPosition();
    showHtml(ui->helpView, page, QUrl::fromLocalFile(appPath + QStringLiteral("/flot/css/")));

    // Successive plots keep the reader's place; a plot replacing the help starts at the top. The
    // page loads asynchronously, so the place is restored once it has been laid out.
    if (!helpShown) {
        connect(
            ui->helpView, &QWebEngineView::loadFinished, this,
            [this](bool ok) {
                if (ok) {
                    ui->helpView->page()->runJavaScript(
                        QStringLiteral("window.scrollTo(%1, %2);").arg(lastscroll.x()).arg(lastscroll.y()));
                }
            },
            Qt::SingleShotConnection);
    }
    helpShown = false;

    if (ui->repeatCapture->isChecked())
        on_ScopeCaptureNow_clicked();
}

// Saves the shown capture: a picture of the whole plot page, or the samples as CSV.
void MW::saveTestResults_clicked()
{
    static QString lastFname = QStringLiteral("graphs.png");

    const QString fileName = QFileDialog::getSaveFileName(
        this, tr("Save graphs to file"), lastFname,
        tr("Portable Network Graphics (*.png);;Raw data as text file (*.csv)"));
    qCDebug(lcWindow) << "Print file name is " << fileName;
    if (fileName.isEmpty())
        return;
    lastFname = fileName;

    if (fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        renderWholePage(ui->helpView->page(), [fileName](const QImage& picture) {
            if (!picture.isNull())
                picture.save(fileName);
        });
    } else if (fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        plotter.saveCaptureDataCSV(lastCapture, fileName);
    }
}
