// Test programs that link instant_sleep.cpp get it in place of the library's sleep: every wait
// returns at once and is recorded, and the time it stands for is added to a clock that the
// simulated drive can run on (deploy_line.h), so the drive sees the wait pass.
#ifndef INSTANT_SLEEP_H
#define INSTANT_SLEEP_H

#include <QList>

#include <cstdint>

namespace InstantSleep {
QList<int> waits(); // the waits asked for since the last clear, in milliseconds
void clearWaits();
int64_t sleptUs(); // all waits asked for so far, in microseconds
} // namespace InstantSleep

#endif
