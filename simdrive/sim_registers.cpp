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
    if (SimRegister *reg = find(address))
        reg->value = value;
}


std::vector<uint16_t> SimRegisterFile::addresses() const
{
    std::vector<uint16_t> list;
    list.reserve(regs_.size());
    for (const auto &entry : regs_)
        list.push_back(entry.first);
    return list;
}
