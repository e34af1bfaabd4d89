#include "sim_trafficlog.h"

std::string simTrafficLines(const SimTransaction &t, int64_t timeUs)
{
    std::string lines = "exchange " + std::to_string(timeUs) + ' ' + std::to_string(t.node) + ' ' + std::to_string(t.id)
                        + ' ' + std::to_string(t.request.size()) + ' ' + std::to_string(t.answered ? t.reply.size() : 0)
                        + '\n';
    for (const SimWrite &w : t.writes)
        lines += "write " + std::to_string(w.node) + ' ' + std::to_string(w.address) + ' ' + std::to_string(w.value)
                 + ' ' + std::to_string(w.errors) + '\n';
    return lines;
}
