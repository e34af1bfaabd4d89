// Fuzzes the deployment loader's reading of a settings text: the input is the text, applied to a
// simulated drive with every flag (hold the control bits, clear faults, restart).
#include <cstdlib>

#include "devicedeployment.h"
#include "sim_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SimLine line(1, "pexa");
    int skipped = 0;
    int failed = 0;
    const int result = jbLoadConfigurationFromBuffer(
        line.handle, 1, reinterpret_cast<const char *>(data), static_cast<uint32_t>(size),
        JB_LOAD_RESTART | JB_LOAD_HOLD_CONTROL_BITS | JB_LOAD_CLEAR_FAULTS, &skipped, &failed);
    // The drive answers throughout, so the load gets past its start and reports its counts.
    if (result != JB_DEPLOY_DONE && result != JB_DEPLOY_ERR_DEVICE)
        abort();
    if (skipped < 0 || failed < 0)
        abort();
    return 0;
}
