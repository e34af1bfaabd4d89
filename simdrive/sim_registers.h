// The parameter registers of one simulated node: value, minimum, maximum and a read-only flag per
// address (addresses 0 .. 0x3FFF).
#pragma once

#include <cstdint>
#include <map>

struct SimRegister
{
    int32_t value = 0;
    int32_t min = 0;
    int32_t max = 0;
    bool readOnly = false;
    bool operator==(const SimRegister &) const = default;
};

class SimRegisterFile
{
public:
    bool has(uint16_t address) const { return regs_.count(address) != 0; }
    SimRegister *find(uint16_t address);
    const SimRegister *find(uint16_t address) const;
    // Adds or replaces a register.
    void define(uint16_t address, const SimRegister &reg) { regs_[address] = reg; }
    void remove(uint16_t address) { regs_.erase(address); }
    // Value of a register, or `fallback` when the node lacks it.
    int32_t value(uint16_t address, int32_t fallback = 0) const;
    // Sets the value of an existing register without range checks (drive-internal updates).
    void setValue(uint16_t address, int32_t value);
    // Address and value of every register that is not read-only.
    std::map<uint16_t, int32_t> writableValues() const;

private:
    std::map<uint16_t, SimRegister> regs_;
};
