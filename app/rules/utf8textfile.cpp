/*
 * Encodes text as UTF-8 into a freshly truncated file and reports whether it arrived.
 */
#include "utf8textfile.h"

#include <QFile>
#include <QTextStream>

bool writeUtf8TextFile(const QString &fileName, const QString &text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << text;
    // Buffered text reaches the file here, so a full disk shows in the checks below.
    out.flush();
    return out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
}
