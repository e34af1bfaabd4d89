#include "captureplotter.h"

#include "utf8textfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <algorithm>

namespace {

QString pagePart(const char *name)
{
    QFile file(QStringLiteral(":/resourceSource/") + QLatin1String(name));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

QList<CaptureData> selectedChannels(const QList<CaptureData> &capture)
{
    QList<CaptureData> selected;
    for (const CaptureData &channel : capture) {
        if (channel.selected)
            selected.append(channel);
    }
    return selected;
}

// Points per channel: the worker hands the last selected channel the fewest samples. Taking the
// smallest count keeps that result and never reads past a shorter channel.
qsizetype pointCount(const QList<CaptureData> &selected)
{
    if (selected.isEmpty())
        return 0;
    qsizetype n = selected.last().samples.size();
    for (const CaptureData &channel : selected)
        n = std::min(n, channel.samples.size());
    return n;
}

QString sampleText(double value)
{
    return QString::number(value, 'g', 6);
}

// The text between the quotes of a JavaScript string literal. "<" is escaped too, so that no text
// can end the script element it stands in.
QString javaScriptStringContent(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c == u'<' || c == QChar(0x2028) || c == QChar(0x2029))
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString seriesList(const QList<CaptureData> &selected, const QString &group)
{
    QStringList entries;
    for (const CaptureData &channel : selected) {
        if (channel.group == group) {
            entries << QStringLiteral("{ data: ") + channel.id + QStringLiteral(", label: \"")
                           + javaScriptStringContent(channel.label) + QStringLiteral("\"} ");
        }
    }
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The script variable of a channel id holding the first n samples.
QString dataString(const QString &id, const QList<QPair<double, double>> &samples, qsizetype n)
{
    QStringList points;
    points.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QPair<double, double> &sample = samples.at(i);
        points << QLatin1Char('[') + sampleText(sample.first) + QLatin1Char(',') + sampleText(sample.second)
                      + QLatin1Char(']');
    }
    return QStringLiteral("var ") + id + QStringLiteral("=[") + points.join(QLatin1Char(',')) + QStringLiteral("];\n");
}

QString plottingScript(const QList<CaptureData> &selected, const QString &group, const QString &zoomPart)
{
    const QString series = seriesList(selected, group);
    return QStringLiteral("var ") + group + QStringLiteral("=$.plot($(\"#") + group + QStringLiteral("\"),") + series
           + QStringLiteral(", options);\n") + zoomPart.arg(group, series);
}

// The page with this text in its notes area, as plain text: escaped, and after a line feed that the
// HTML parser drops, so that notes beginning with a line feed keep it. The notes area is the page's
// first text area; nothing before it holds markup from outside.
QString withUserNotes(QString page, const QString &notes)
{
    const qsizetype area = page.indexOf(QLatin1String("<textarea"));
    const qsizetype start = area < 0 ? -1 : page.indexOf(QLatin1Char('>'), area) + 1;
    const qsizetype end = start <= 0 ? -1 : page.indexOf(QLatin1String("</textarea>"), start);
    if (end < 0)
        return page;
    return page.replace(start, end - start, QLatin1Char('\n') + notes.toHtmlEscaped());
}

} // namespace

CapturePlotter::CapturePlotter(QObject *parent)
    : QObject(parent)
{
}

QString CapturePlotter::generatePlotPage(QList<CaptureData> capture, QString paramList, QString driveModel,
                                         QDateTime capturedAt, std::optional<QString> userNotes) const
{
    const QList<CaptureData> selected = selectedChannels(capture);
    QString page = pagePart("begin.html");

    QStringList groups;
    for (const CaptureData &channel : selected) {
        if (!groups.contains(channel.group)) {
            groups << channel.group;
            page += getPlotPlaceholderString(channel.group);
        }
    }

    page += pagePart("middle.html");

    const qsizetype n = pointCount(selected);
    for (const CaptureData &channel : selected)
        page += dataString(channel.id, channel.samples, n);

    // A group whose channels are not adjacent gets its script again: the graph is drawn anew.
    const QString zoomPart = pagePart("zoomfunction.html");
    QString currentGroup;
    for (const CaptureData &channel : selected) {
        if (channel.group != currentGroup) {
            currentGroup = channel.group;
            page += plottingScript(selected, currentGroup, zoomPart);
        }
    }

    page += pagePart("end.html").arg(paramList);

    page.replace(QStringLiteral("%DRIVEMODEL%"), driveModel);
    page.replace(QStringLiteral("%DATETIME%"), capturedAt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    page.replace(QStringLiteral("Tunelo"),
                 QCoreApplication::translate("CapturePlotter", "Tunelo", "capture plot page branding"));
    // Last, so that no replacement above touches what the user typed.
    return userNotes ? withUserNotes(page, *userNotes) : page;
}

QString CapturePlotter::getPlotPlaceholderString(QString group) const
{
    return QStringLiteral("<div id=\"") + group + QStringLiteral("\" style=\"width:100%;height:400px;\"></div>\n");
}

QString CapturePlotter::generateDataString(QList<CaptureData> capture, QString id) const
{
    const QList<CaptureData> selected = selectedChannels(capture);
    const auto channel =
        std::find_if(selected.cbegin(), selected.cend(), [&](const CaptureData &c) { return c.id == id; });
    if (channel == selected.cend())
        return dataString(id, {}, 0);
    return dataString(id, channel->samples, pointCount(selected));
}

QString CapturePlotter::getPlottingScript(QList<CaptureData> capture, QString group) const
{
    return plottingScript(selectedChannels(capture), group, pagePart("zoomfunction.html"));
}

bool CapturePlotter::saveCaptureDataCSV(QList<CaptureData> capture, QString fileName) const
{
    const QList<CaptureData> selected = selectedChannels(capture);
    const qsizetype n = pointCount(selected);

    QString text = QStringLiteral("Time");
    for (const CaptureData &channel : selected)
        text += QLatin1Char(';') + channel.label;
    text += QLatin1Char('\n');
    for (qsizetype i = 0; i < n; ++i) {
        text += sampleText(selected.first().samples.at(i).first);
        for (const CaptureData &channel : selected)
            text += QLatin1Char(';') + QString::number(channel.samples.at(i).second, 'f', 6);
        text += QLatin1Char('\n');
    }

    // Labels may hold signs outside ASCII (units, translations): always UTF-8.
    return writeUtf8TextFile(fileName, text);
}
