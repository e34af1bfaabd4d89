// A simulated bus reached through the protocol library over the in-process port driver, and the
// sub-command items a master puts into a command packet.
#ifndef SIM_FIXTURE_H
#define SIM_FIXTURE_H

#include <QByteArray>
#include <QList>

#include <utility>
#include <vector>

#include "jarnbus.h"
#include "sim_bus.h"
#include "sim_inprocess.h"

struct SimLine
{
    SimBus bus;
    SimInProcessPort port{bus};
    JbBusHandle handle = -1;

    // One node per (address, profile name); opens the library's bus on them.
    explicit SimLine(const std::vector<std::pair<uint8_t, const char *>> &nodes = {{1, "pexa-pro"}});
    ~SimLine();

    // Register value, minimum or maximum of a node, read directly (not over the bus).
    SimRegister reg(uint8_t node, uint16_t address);
    void setValue(uint8_t node, uint16_t address, int32_t value);

    // Sends one command packet with these items and receives the reply through the library.
    // Returns the OR of the send and receive statuses; `returns` gets the reply's return values.
    JbStatus command(uint8_t node, const QByteArray &items, QList<int> *returns = nullptr,
                     uint8_t cmdid = JBCMD_INSTANT_CMD);
    // One parameter read and one write with the library's parameter calls.
    JbStatus read(uint8_t node, int16_t address, int *value);
    JbStatus write(uint8_t node, uint16_t address, int32_t value);

    // The last transaction the drive side logged.
    SimTransaction last() const;
};

// Items of a parameter read: return form 0, then register 9 = the address.
QByteArray readItems(int16_t address);
// Items of a parameter write: set the address, then a 32-bit value.
QByteArray writeItems(uint16_t address, int32_t value);
QByteArray setAddrItem(uint16_t address);
QByteArray value24Item(int32_t value);
QByteArray value32Item(int32_t value);

// Return values decoded from a reply payload by their class (top two bits of the first byte).
QList<int> decodeReturns(const uint8_t *payload, int size);

inline QByteArray bytes(const std::vector<uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size()));
}

#endif
