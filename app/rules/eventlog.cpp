/*
 * Assembles log lines into an HTML page by plain text substitution and passes finished pages to
 * the UTF-8 writer.
 */
#include "eventlog.h"

#include "utf8textfile.h"

QString eventLogLine(const QString &message, const QString &cssclass)
{
    return QStringLiteral("<div class=\"") + cssclass + QStringLiteral("\">") + message + QStringLiteral("</div>\n");
}

QString eventLogPage(const QString &pageTemplate, const QString &branding, const QString &lines)
{
    QString page = pageTemplate;
    // Replaces each occurrence, but only in this exact case: a lower-case "tunelo" in the template
    // stays.
    page.replace(QStringLiteral("Tunelo"), branding, Qt::CaseSensitive);
    page.replace(QStringLiteral("%HTMLLOG"), lines, Qt::CaseSensitive);
    return page;
}

bool isEventLogFileName(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive);
}

bool writeEventLogFile(const QString &fileName, const QString &page)
{
    return writeUtf8TextFile(fileName, page);
}
