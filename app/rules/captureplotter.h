#pragma once

#include "capturedata.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// Builds the capture plot page: one self-contained HTML page with one zoomable flot graph per
// signal group, the drive model, the time the capture arrived and the drive's parameter list; also writes
// a capture as CSV. No state of its own: every result depends only on the arguments and on the
// page parts of the "htmlParts" resource bundle.
class CapturePlotter : public QObject
{
    Q_OBJECT

public:
    explicit CapturePlotter(QObject *parent = nullptr);

    // The page's date and time is when the capture's data arrived: the same on every rebuild. A
    // rebuild also carries over what the user typed into the notes; a new page shows the placeholder.
    QString generatePlotPage(QList<CaptureData> capture, QString paramList, QString driveModel,
                             QDateTime capturedAt = QDateTime::currentDateTime(),
                             std::optional<QString> userNotes = std::nullopt) const;
    // The graph container of one group.
    QString getPlotPlaceholderString(QString group) const;
    // The script variable holding the points of the selected channel with this id.
    QString generateDataString(QList<CaptureData> capture, QString id) const;
    // The script that draws one group's graph and makes it zoomable.
    QString getPlottingScript(QList<CaptureData> capture, QString group) const;
    // True when the file was written.
    bool saveCaptureDataCSV(QList<CaptureData> capture, QString fileName) const;
};
