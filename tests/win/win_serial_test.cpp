// The Win32 serial driver, under wine: COM names are wine's device links, and the test command maps
// one to a pseudo-terminal that echoes every byte (TUNELO_ECHO_COM).
#include "win_tests.h"

#include "portdrivers.h"
#include "wincheck.h"
#include "wintest_support.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct OpenAttempt
{
    JbPortHandle handle;
    uint8_t ok;
    std::string debug;
};

OpenAttempt openSerial(const char *name)
{
    DebugCapture capture;
    OpenAttempt attempt{};
    attempt.ok = 0xAA; // the driver must clear it
    attempt.handle = serialPortOpen(name, 460800, &attempt.ok);
    attempt.debug = capture.text();
    return attempt;
}

// Opens the echo port with that read time-out; 0, after a failed check, when it does not open.
JbPortHandle openEchoPort(uint16_t timeoutMs)
{
    const char *port = std::getenv("TUNELO_ECHO_COM");
    if (!WCHECK(port != nullptr))
        return 0;
    WCOMPARE(jbSetTimeout(timeoutMs), JB_OK);
    uint8_t ok = 0;
    const JbPortHandle handle = serialPortOpen(port, 460800, &ok);
    return WCOMPARE(ok, 1) ? handle : 0;
}

} // namespace

void testSerialRefusesForeignNames()
{
    // Only names beginning "COM", exactly so, are the serial driver's; wine's own device names are
    // case-blind, so "com5" would open the echo port if the driver let it through.
    const char *const names[] = {"com5", "Com5", "cOM1", "CO", "", "/dev/ttyS0", "127.0.0.1:4001", "FTDI0"};
    for (const char *name : names) {
        const OpenAttempt attempt = openSerial(name);
        WCOMPARE(attempt.ok, 0);
        WCOMPARE(attempt.handle, 0);
        WCHECK(attempt.debug.empty());
    }

    // Through the library's driver choice such a name goes past the serial and TCP drivers to the
    // FTDI driver, which tries it as an adapter description.
    const char *port = std::getenv("TUNELO_ECHO_COM");
    if (!WCHECK(port != nullptr))
        return;
    std::string lowerCase = port;
    for (char &c : lowerCase)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    DebugCapture capture;
    WCOMPARE(jbOpenBus(lowerCase.c_str()), -1);
    const std::string debug = capture.text();
    WCHECK(debug.find("Serial port error") == std::string::npos);
    WCHECK(debug.find("FTDI port error: FT_OpenEx with device description " + lowerCase) != std::string::npos);
}

void testSerialOpenFailures()
{
    const std::string cannotOpen = "JBLib: Serial port error: Unable to create serial port handle";

    const OpenAttempt absent = openSerial("COM200");
    WCOMPARE(absent.ok, 0);
    WCOMPARE(absent.handle, 0);
    WCHECK(absent.debug == cannotOpen);

    // A name too long for the device path is refused, not written past the path's end.
    const std::string longName = "COM" + std::string(300, '7');
    const OpenAttempt tooLong = openSerial(longName.c_str());
    WCOMPARE(tooLong.ok, 0);
    WCHECK(tooLong.debug == cannotOpen);
}

void testSerialEchoPort()
{
    const JbPortHandle handle = openEchoPort(200);
    if (!handle)
        return;

    // Nothing sent, nothing echoed: the read gives up after the read time-out with 0 bytes.
    uint8_t byte = 0;
    const uint64_t start = nowMs();
    WCOMPARE(serialPortRead(handle, &byte, 1), 0);
    const uint64_t waited = nowMs() - start;
    WCHECK(waited >= 150 && waited < 2000);

    // One read takes at most 4096 bytes however many are asked for and waiting.
    std::vector<uint8_t> sent(5000);
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = uint8_t(i * 7);
    WCOMPARE(serialPortWrite(handle, sent.data(), int(sent.size())), 5000);
    std::vector<uint8_t> received(5000);
    WCOMPARE(serialPortRead(handle, received.data(), 5000), 4096);
    WCOMPARE(serialPortRead(handle, received.data() + 4096, 5000), 904);
    WCHECK(received == sent);

    // The time-out is taken when the port opens: a later change leaves this port alone.
    WCOMPARE(jbSetTimeout(1000), JB_OK);
    const uint64_t again = nowMs();
    WCOMPARE(serialPortRead(handle, &byte, 1), 0);
    WCHECK(nowMs() - again < 800);

    WCHECK(serialPortClose(handle) != 0);
    jbSetTimeout(500);
}

// A read while the library waits for a reply near its deadline takes no longer than the time left,
// though the port's own read time-out is longer; the read after it waits that time-out again.
void testSerialReadWait()
{
    const JbPortHandle handle = openEchoPort(1000);
    if (!handle)
        return;

    uint8_t byte = 0;
    readWaitMs = 100;
    const uint64_t cut = nowMs();
    WCOMPARE(serialPortRead(handle, &byte, 1), 0);
    const uint64_t cutWaited = nowMs() - cut;
    readWaitMs = 0;
    WCHECK(cutWaited >= 80 && cutWaited < 600);

    const uint64_t full = nowMs();
    WCOMPARE(serialPortRead(handle, &byte, 1), 0);
    WCHECK(nowMs() - full >= 800);

    WCHECK(serialPortClose(handle) != 0);
    jbSetTimeout(500);
}
