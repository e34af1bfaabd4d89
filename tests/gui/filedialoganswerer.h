#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// Answers the next file dialog the window opens: records its caption, filters, start folder and
// start name, then picks the given name (an empty one cancels), under the given filter if one is set.
class FileDialogAnswerer : public QObject
{
public:
    explicit FileDialogAnswerer(QString answer);

    QString answer;
    QString filter; // the filter to choose; empty: the one the dialog offers
    bool answered = false;
    QString caption;
    QStringList filters;
    QString startFolder;
    QString startName;

private:
    QTimer timer;
};
