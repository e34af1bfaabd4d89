#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

// A QSignalSpy for a signal that another thread emits, such as the worker's. QSignalSpy records
// each emission in the emitting thread while the test reads the list in its own: an emission that
// grows the list while the test reads it, or while the spy goes out of scope, corrupts the heap.
// This spy hears the signal queued, in the thread that made it, so only that thread touches the
// list; the test's waits (QTRY_*, QTest::qWait) run the event loop that delivers it.
class ThreadSignalSpy : public QObject, public QList<QVariantList>
{
public:
    template<typename Sender, typename Signal>
    ThreadSignalSpy(const Sender *sender, Signal signal)
    {
        connect(
            sender, signal, this,
            [this](const auto &...arguments) { emplaceBack(QVariantList{QVariant::fromValue(arguments)...}); },
            Qt::QueuedConnection);
    }
};
