#pragma once

#include "sim_bus.h"
#include "sim_tcp.h"

#include <QList>
#include <QString>

// A simulated bus served over TCP on 127.0.0.1, with the set-up and log questions the worker's
// tests ask of it.
class SimDriveLink
{
public:
    SimDriveLink();

    // A node of the named profile; hwType and firmware (with its compatibility value) replace the
    // profile's when not 0.
    void addNode(int node, const QString &profile, bool bootloaderMode = false, int hwType = 0,
                 int firmware = 0);
    void setRegister(int node, int addr, int value);
    void removeRegister(int node, int addr);
    int registerValue(int node, int addr);
    // The next `times` requests (-1: all) to the node that touch addr (-1: any) go unanswered.
    void silence(int node, int addr, int times);

    QString portName() const;
    // A loopback port on which nothing listens.
    static QString unusedPortName();

    bool wrote(int node, int addr) const;
    bool wroteValue(int node, int addr, int value) const;
    // Requests to the node that asked for the value of addr.
    int readCount(int node, int addr) const;
    // The node addressed by each logged request, in order (requests to absent nodes are not logged).
    QList<int> requestedNodes() const;

private:
    SimBus bus;
    SimTcpGateway gateway{bus};
};
