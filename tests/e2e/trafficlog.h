#pragma once

#include <QFile>
#include <QList>
#include <QString>

// What the simulated drive program received, followed through the traffic log file it writes while
// it runs (its --log option).
class TrafficLog
{
public:
    struct Exchange
    {
        qint64 timeUs = 0; // steady clock, when the request was complete
        int node = 0;
        int id = 0;
        int bytesOut = 0;
        int bytesIn = 0; // 0: unanswered
        QByteArray request;
    };
    struct Write
    {
        qint64 timeUs = 0; // of the request that made it
        int node = 0;
        int address = 0;
        int value = 0;
        int errors = 0; // device error bits; 0 when accepted
    };

    explicit TrafficLog(const QString &fileName);

    // Takes the lines written since the last call.
    void update();

    QList<Exchange> exchanges;
    QList<Write> writes;

    // The accepted writes made at or after timeUs, in order.
    QList<Write> acceptedWritesSince(qint64 timeUs);
    // The values written to address at or after timeUs, accepted or not, in order.
    QList<int> valuesWrittenSince(int address, qint64 timeUs);

private:
    QFile file;
    QByteArray partial;
};

// The steady clock in microseconds, as the traffic log stamps its lines.
qint64 steadyNowUs();
