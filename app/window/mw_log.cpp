/*
 * Collects the event log as one growing HTML string and builds a page from it on demand, for the
 * help view or for a file. Appending does not touch a page already on display; it shows later
 * lines only after displayLog() runs again. The template has to be loaded before the first page is
 * built.
 */
#include "mw.h"

#include "eventlog.h"
#include "savefilename.h"

#include "ui_mw.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QWebEnginePage>
#include <QWebEngineView>

// Reads the page template and writes the opening line; the status bar's "View log" shows the log.
void MW::openEventLog()
{
    QFile templateFile(QStringLiteral(":/resourceSource/htmlLogTemplate.html"));
    // Latin-1 turns each byte into one character, so a UTF-8 encoded "ä" in the template would
    // come out as two.
    if (templateFile.open(QIODevice::ReadOnly))
        logTemplate = QString::fromLatin1(templateFile.readAll());

    connect(viewLogLabel, &QLabel::linkActivated, this, &MW::displayLog);

    logMessage(QStringLiteral("Log opened at ")
                   + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
               QStringLiteral("logdate"), false);
}

void MW::logMessage(QString message, QString cssclass, bool switchToLog)
{
    logHtml += eventLogLine(message, cssclass);
    if (switchToLog)
        displayLog();
}

QString MW::eventLogPageText() const
{
    return eventLogPage(logTemplate, tr("Tunelo", "log page branding"), logHtml);
}

void MW::displayLog()
{
    showProgramPage(eventLogPageText(), helpPageBase());

    // The newest lines in sight, once the page has been laid out.
    connect(
        ui->helpView, &QWebEngineView::loadFinished, this,
        [this](bool ok) {
            // The connection ends with the first loadFinished, even a failed one, so pages loaded
            // later are not scrolled.
            if (ok)
                ui->helpView->page()->runJavaScript(
                    QStringLiteral("window.scrollTo(0, document.documentElement.scrollHeight);"));
        },
        Qt::SingleShotConnection);
}

void MW::saveLog_clicked()
{
    // Static, so the next save proposes the last name; the default is translated only once, at the
    // first save.
    static QString lastFname = tr("Tunelo log.html", "default file name for log save");

    const QString caption = tr("Save log to file");
    const QString filter = tr("HTML (*.html)"); // the only one, so the one chosen
    const QString fileName =
        completeSaveFileName(this, caption, QFileDialog::getSaveFileName(this, caption, lastFname, filter), filter);
    if (fileName.isEmpty())
        return;
    // Kept before the name check, so a rejected name is proposed again.
    lastFname = fileName;
    if (!isEventLogFileName(fileName))
        return;
    writeEventLogFile(fileName, eventLogPageText());
}
