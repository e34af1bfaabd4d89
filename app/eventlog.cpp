/*
 * Builds the event log as an HTML page and saves it. Each message becomes a line, the joined lines
 * go into a page template, and the finished page is written as UTF-8.
 */
#include "eventlog.h"

#include <QFile>
#include <QTextStream>

QString eventLogLine(const QString& message, const QString& cssclass)
{
    return QStringLiteral("<div class=\"") + cssclass + QStringLiteral("\">") + message + QStringLiteral("</div>\n");
}

QString eventLogPage(const QString& pageTemplate, const QString& branding, const QString& lines)
{
    QString page = pageTemplate;
    // Done before the log lines go in, so a message that contains this word keeps it.
    page.replace(QStringLiteral("Tunelo"), branding, Qt::CaseSensitive);
    page.replace(QStringLiteral("%HTMLLOG"), lines, Qt::CaseSensitive);
    return page;
}

bool isEventLogFileName(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive);
}

bool writeEventLogFile(const QString& fileName, const QString& page)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << page;
    // Pushes out buffered text, so that a failed write shows in the checks below.
    out.flush();
    return out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
}
