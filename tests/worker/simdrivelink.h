#pragma once

#include "sim_bus.h"
#include "sim_faults.h"
#include "sim_profiles.h"
#include "sim_tcp.h"

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

// Fault kinds as test data.
Q_DECLARE_METATYPE(SimFaultKind)

// A simulated bus served over TCP on 127.0.0.1, with the set-up and log questions the worker's
// tests ask of it.
class SimDriveLink
{
public:
    SimDriveLink();

    static SimProfile profile(const QString &name);
    void addNode(int node, const SimProfile &profile, bool bootloaderMode = false);
    void addNode(int node, const QString &profileName, bool bootloaderMode = false);
    // Sets a register's value, adding the register (without range limits) when the node lacks it.
    void setRegister(int node, int addr, int value);
    void defineRegister(int node, int addr, int value, int min, int max);
    void removeRegister(int node, int addr);
    int registerValue(int node, int addr);
    // The register's minimum and maximum; unset when the node lacks it.
    std::optional<std::pair<int, int>> registerRange(int node, int addr);
    // The next `times` requests (-1: all) to the node that touch addr (-1: any) go unanswered;
    // with nth, only the nth such request from now on.
    void silence(int node, int addr, int times, int nth = 0);
    // Any other fault rule.
    void addFault(const SimFault &fault);
    // Every reply of the node leaves delayMs late.
    void delayReplies(int node, int delayMs);

    // Runs code on the node under the bus lock (its engines' knobs, stored settings).
    void withNode(int node, const std::function<void(SimNode &)> &code);
    // From now on the bus time stands still but for advanceClock.
    void useManualClock();
    // From now on the bus time runs with the real clock, and advanceClock moves it on further.
    void useRunningClock();
    void advanceClock(int ms);

    QString portName() const;
    // A loopback port on which nothing listens.
    static QString unusedPortName();

    bool wrote(int node, int addr) const;
    bool wroteValue(int node, int addr, int value) const;
    // Requests to the node that asked for the value of addr.
    int readCount(int node, int addr) const;
    // The parameters each logged request to the node asked for, in order (one list per request).
    QList<QList<int>> readsPerRequest(int node) const;
    // The (address, value) writes made to the node, in order, without the reply selection of the
    // reads (register 9, and register 10 set to 0).
    QList<QPair<int, int>> parameterWrites(int node) const;
    void clearLog();
    // The node addressed by each logged request, in order (requests to absent nodes are not logged).
    QList<int> requestedNodes() const;

    // Scope recordings of the node end the moment they are triggered.
    void scopeRecordsInstantly(int node);
    // The register writes of each request to the node that wrote a scope setting (trigger,
    // divider, capture before trigger, capture state or channel mask), as (address, value) pairs.
    QList<QList<QPair<int, int>>> scopeSettingWrites(int node) const;
    // The node's logged requests.
    std::vector<SimTransaction> transactions(int node) const;

private:
    std::atomic<int64_t> clockUs = 0;
    SimBus bus;
    SimTcpGateway gateway{bus};
};
