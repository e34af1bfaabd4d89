// The transaction log: what the drive side saw and answered, for tests to assert on.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim_faults.h"
#include "sim_items.h"

// One register write made by a value item, in the order the node applied them.
struct SimWrite
{
    uint8_t node = 0;
    uint16_t address = 0;
    int32_t value = 0;
    uint32_t errors = 0; // device error bits the write raised; 0 when it was accepted
    bool operator==(const SimWrite &) const = default;
};

// One request with a correct checksum and what became of it.
struct SimTransaction
{
    uint8_t node = 0;                  // address the request named
    uint8_t id = 0;                    // command id of the request
    std::vector<uint8_t> request;      // request bytes as received
    std::vector<SimItem> items;        // sub-command items (command packets)
    std::vector<int32_t> returns;      // return values sent, one per item that fitted
    std::vector<SimWrite> writes;      // register writes the request made
    std::vector<uint8_t> reply;        // reply bytes as sent (after any injected fault)
    bool answered = false;             // false: the drive stayed silent
    std::optional<SimFaultKind> fault; // fault injected into this exchange
};
