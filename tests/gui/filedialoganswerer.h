#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// Answers the next file dialog the window opens: records its caption, filters and start name, then
// picks the given name (an empty one cancels).
class FileDialogAnswerer : public QObject
{
public:
    explicit FileDialogAnswerer(QString answer);

    QString answer;
    bool answered = false;
    QString caption;
    QStringList filters;
    QString startName;

private:
    QTimer timer;
};
