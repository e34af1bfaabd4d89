// The connection worker without its thread: the benchmarks call its task bodies one after the
// other as its loop would, each followed by the loop's after-task error report.
#pragma once

#include "connection.h"

class BenchWorker : public Connection
{
public:
    BenchWorker();
    ~BenchWorker() override;

    // The connect task on the port and node; true when the drive is connected.
    bool connectTo(const QString &port, int node);
    // The read of all parameters (task 4).
    bool readAllParameters();
    // One idle cycle of a connected worker: the status poll (task 5) and the error check (task 9)
    // it queues.
    bool pollCycle();
    // Sets up and arms a capture of the first two channels that triggers at once (task 6).
    bool armCapture();
    // The download of the recording (task 7); true when it was plotted.
    bool downloadCapture();

private:
    // What the loop does after every task; false when that reported an error.
    bool reportAfterTask();

    int errorsEmitted = 0;
    int plotsEmitted = 0;
};
