// End to end under wine: the library opens a bus by name through its driver choice and reads a
// parameter of the simulated drive, once through the TCP gateway and once through the COM port that
// the test command maps to the drive's pseudo-terminal.
#include "win_tests.h"

#include "wintest_support.h"

#include "wincheck.h"

#include <cstdlib>

namespace {

void readHardwareTypeAt(const char *environmentName)
{
    const char *portName = std::getenv(environmentName);
    if (WCHECK(portName != nullptr))
        readDriveHardwareType(portName);
}

} // namespace

void testDriveOverTcp()
{
    readHardwareTypeAt("TUNELO_SIM_TCP");
}

void testDriveOverSerial()
{
    readHardwareTypeAt("TUNELO_SIM_COM");
}
