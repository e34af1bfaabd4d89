#pragma once

#include "connection.h"

#include <QMutex>
#include <QObject>
#include <QStringList>

// Records what a running worker reports, in order, as short texts ("status 0 Disconnected",
// "error ...", "done 4", ...). It lives in the test thread, so the worker's signals arrive queued.
class WorkerEvents : public QObject
{
    Q_OBJECT

public:
    explicit WorkerEvents(Connection &worker);

    QStringList events;
    // Waits until the worker reports task `task` done; the events up to it are returned and
    // removed, so consecutive calls read the report of consecutive tasks.
    QStringList takeUntilDone(int task, int timeoutMs = 15000);
};

// Collects the debug lines of every thread (the worker's task traces) while it lives.
class TraceCapture
{
public:
    TraceCapture();
    ~TraceCapture();
    QStringList lines() const;

private:
    QtMessageHandler previous;
};
