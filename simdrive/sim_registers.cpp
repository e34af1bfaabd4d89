/*
 * Looks up and updates a node's registers in a map ordered by address; an address the node lacks
 * yields a null pointer or the caller's fallback.
 */
#include "sim_registers.h"

SimRegister *SimRegisterFile::find(uint16_t address)
{
    auto it = regs_.find(address);
    return it == regs_.end() ? nullptr : &it->second;
}

const SimRegister *SimRegisterFile::find(uint16_t address) const
{
    auto it = regs_.find(address);
    return it == regs_.end() ? nullptr : &it->second;
}

int32_t SimRegisterFile::value(uint16_t address, int32_t fallback) const
{
    const SimRegister *reg = find(address);
    return reg ? reg->value : fallback;
}

void SimRegisterFile::setValue(uint16_t address, int32_t value)
{
    // An unknown address is ignored rather than created.
    if (SimRegister *reg = find(address))
        reg->value = value;
}

std::map<uint16_t, int32_t> SimRegisterFile::writableValues() const
{
    std::map<uint16_t, int32_t> values;
    for (const auto &[address, reg] : regs_)
        if (!reg.readOnly)
            values.emplace_hint(values.end(), address, reg.value);
    return values;
}
