#pragma once

#include <QObject>

// The worker's tests, one binary; each file holds the slots of one concern.
class WorkerTest : public QObject
{
    Q_OBJECT

private slots:
    // task queue
    void command_data();
    void command();
    void pauseEndsWhenQuitting();

    // error report
    void errorReport_data();
    void errorReport();

    // parameter catalogue
    void catalogueShape();
    void catalogueEntries_data();
    void catalogueEntries();

    // identification and capabilities
    void capabilities_data();
    void capabilities();
    void versionVerdict_data();
    void versionVerdict();
    void versionMessages_data();
    void versionMessages();
};
