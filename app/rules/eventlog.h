#pragma once

#include <QString>

// The window's event log: HTML lines kept in memory, shown and saved as a page built from a template.

// One line of the log. The message is HTML and goes in as it stands, markup included.
QString eventLogLine(const QString &message, const QString &cssclass);

// The log page: the template with its own "Tunelo" texts branded, then the lines put in place of
// "%HTMLLOG". The lines are inserted last, so they appear exactly as logged.
QString eventLogPage(const QString &pageTemplate, const QString &branding, const QString &lines);

// Only names ending in ".html" (any case) are written.
bool isEventLogFileName(const QString &fileName);

// Writes the page as UTF-8, as the page declares; false when the file cannot be written.
bool writeEventLogFile(const QString &fileName, const QString &page);
