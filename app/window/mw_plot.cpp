#include "mw.h"

#include "pagepicture.h"
#include "savefilename.h"
#include "tracecategories.h"

#include "ui_mw.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPointF>
#include <QWebEnginePage>
#include <QWebEngineView>

// A downloaded capture: shown as the plot page in the help view.
void MW::plotCapture(QList<CaptureData> capture)
{
    static QPointF lastscroll(0, 0);

    lastCapture = capture;
    lastCaptureArrival = QDateTime::currentDateTime();
    const QString page = capturePlotPage();

    lastscroll = ui->helpView->page()->scrollPosition();
    showProgramPage(page, capturePlotPageBase());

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

// The plot page of the last capture: only the parameters the connected drive uses are listed.
QString MW::capturePlotPage() const
{
    return plotter.generatePlotPage(lastCapture, paramsUsedByDevice().getParamsHTMLList(), ui->HWMODEL->text(),
                                    lastCaptureArrival);
}

// "Restore zoom": the page of the same capture built again, unzoomed, with the whole parameter set
// listed, also what the connected drive does not use. What the user typed into the page's notes is
// read from the page first and carried over.
void MW::rebuildPlotPage()
{
    const QDateTime capture = lastCaptureArrival;
    ui->helpView->page()->runJavaScript(
        QStringLiteral("(function() { var notes = document.getElementsByName('abc')[0];"
                       " return notes ? [notes.value] : []; })()"),
        [this, capture](const QVariant &answer) {
            // No answer: the page is going with the window. A capture plotted meanwhile stays shown.
            if (!answer.isValid() || capture != lastCaptureArrival || helpShown)
                return;
            const QVariantList found = answer.toList();
            const std::optional<QString> notes =
                found.isEmpty() ? std::nullopt : std::optional(found.first().toString());
            const QString page = plotter.generatePlotPage(lastCapture, guiParams.getParamsHTMLList(),
                                                          ui->HWMODEL->text(), lastCaptureArrival, notes);
            showProgramPage(page, helpPageBase());
        });
}

// Where the plot page finds its style sheet and, one folder up, its scripts.
QUrl MW::capturePlotPageBase() const
{
    return QUrl::fromLocalFile(appPath + QStringLiteral("/flot/css/"));
}

// Saves the shown capture: a picture of the whole plot page, or the samples as CSV. The dialog
// starts in the folder of the settings-file dialogs, and the folder chosen here is theirs next.
void MW::saveTestResults_clicked()
{
    static QString lastFname = QStringLiteral("graphs.png");

    const QString caption = tr("Save graphs to file");
    QString chosenFilter;
    const QString typed = QFileDialog::getSaveFileName(
        this, caption, fileDialogFolder + QLatin1Char('/') + QFileInfo(lastFname).fileName(),
        tr("Portable Network Graphics (*.png);;Raw data as text file (*.csv)"), &chosenFilter);
    const QString fileName = completeSaveFileName(this, caption, typed, chosenFilter);
    qCDebug(lcWindow) << "Print file name is " << fileName;
    if (fileName.isEmpty())
        return;
    lastFname = fileName;
    fileDialogFolder = QFileInfo(fileName).path();

    // The picture is written once the page has been rendered; the window may be gone by then.
    const auto reportUnwritten = [window = QPointer<MW>(this), fileName] {
        if (window)
            QMessageBox::warning(window, tr("Save graphs to file"),
                                 tr("%1 could not be written.").arg(QDir::toNativeSeparators(fileName)));
    };
    if (fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        renderWholePage(ui->helpView->page(), [fileName, reportUnwritten](const QImage &picture) {
            if (picture.isNull() || !picture.save(fileName))
                reportUnwritten();
        });
    } else if (fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        if (!plotter.saveCaptureDataCSV(lastCapture, fileName))
            reportUnwritten();
    } else {
        QMessageBox::warning(this, tr("Save graphs to file"),
                             tr("Nothing was written to %1: graphs are saved as a picture (.png) or as raw data "
                                "(.csv).")
                                 .arg(QDir::toNativeSeparators(fileName)));
    }
}
