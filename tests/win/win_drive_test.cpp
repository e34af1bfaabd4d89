// End to end under wine: the library opens a bus by name through its driver choice and reads a
// parameter of the simulated drive, once through the TCP gateway and once through the COM port that
// the test command maps to the drive's pseudo-terminal.
#include "win_tests.h"

#include "wintest_support.h"

#include "jarnbus.h"
#include "wincheck.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint8_t kNode = 1;
constexpr int16_t kHardwareType = 6020;
constexpr int kPexaProHardwareType = 11001;

void readHardwareType(const char *environmentName)
{
    const char *portName = std::getenv(environmentName);
    if (!WCHECK(portName != nullptr))
        return;
    WCOMPARE(jbSetTimeout(1000), JB_OK);
    const JbBusHandle bus = jbOpenBus(portName);
    if (!WCHECK(bus >= 0)) {
        std::printf("  could not open %s\n", portName);
        return;
    }
    int value = 0;
    WCOMPARE(jbRead1Parameter(bus, kNode, kHardwareType, &value), JB_OK);
    WCOMPARE(value, kPexaProHardwareType);
    WCOMPARE(jbCloseBus(bus), JB_OK);
    WCHECK(!winsockStarted());
    jbSetTimeout(500);
}

} // namespace

void testDriveOverTcp()
{
    readHardwareType("TUNELO_SIM_TCP");
}

void testDriveOverSerial()
{
    readHardwareType("TUNELO_SIM_COM");
}
