#include "bench_tasks.h"

bool benchReadParameters(JbBusHandle bus, uint8_t node, const std::vector<uint16_t> &addresses)
{
    resetCumulativeStatus(bus);
    for (const uint16_t address : addresses) {
        // Minimum and maximum live at the address with bit 14 or bit 15 set; the address travels
        // as a signed 16-bit number.
        for (const unsigned select : {0u, 0x4000u, 0x8000u})
            jbAppendGetParamCommandToQueue(bus, static_cast<int16_t>(address | select));
        if (jbExecuteCommandQueue(bus, node) != JB_OK)
            return false;
        int value = 0;
        for (int i = 0; i < 3; ++i)
            jbGetQueuedGetParamReturnValue(bus, &value);
    }
    return getCumulativeStatus(bus) == JB_OK;
}
