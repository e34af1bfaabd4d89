// The Winsock TCP driver, under wine, against listeners on 127.0.0.1 that play the bus gateway.
#include "win_tests.h"

#include "portdrivers.h"
#include "wincheck.h"
#include "wintest_support.h"

#include <string>

namespace {

constexpr int kTcpBaud = 460800;

std::string loopbackName(uint16_t port)
{
    return "127.0.0.1:" + std::to_string(port);
}

} // namespace

void testTcpRefusesForeignNames()
{
    const char *const names[] = {"COM1", "1.2.3", "127.0.0.1:5x", "localhost", "FTDI0"};
    for (const char *name : names) {
        DebugCapture capture;
        uint8_t ok = 0xAA;
        WCOMPARE(tcpipPortOpen(name, kTcpBaud, &ok), 0);
        WCOMPARE(ok, 0);
        WCHECK(capture.text().empty());
    }
}

void testTcpConnects()
{
    WinsockUse winsock;

    LoopbackListener gateway;
    if (!WCHECK(gateway.listening()))
        return;
    const std::string name = loopbackName(gateway.port());

    // Any other bus baud rate keeps the TCP driver closed, without a connection attempt.
    uint8_t ok = 0xAA;
    WCOMPARE(tcpipPortOpen(name.c_str(), 115200, &ok), 0);
    WCOMPARE(ok, 0);
    WCHECK(gateway.accept(100) == INVALID_SOCKET);

    const JbPortHandle client = tcpipPortOpen(name.c_str(), kTcpBaud, &ok);
    if (!WCOMPARE(ok, 1))
        return;
    const SOCKET peer = gateway.accept(2000);
    if (!WCHECK(peer != INVALID_SOCKET))
        return;

    const uint8_t request[] = {0x24, 0x01, 0x00, 0x55};
    WCOMPARE(tcpipPortWrite(client, request, sizeof request), sizeof request);
    char seen[8] = {};
    WCOMPARE(recv(peer, seen, sizeof seen, 0), sizeof request);
    send(peer, "\x25\x7e", 2, 0);
    uint8_t reply[2] = {};
    WCOMPARE(tcpipPortRead(client, reply, 1), 1);
    WCOMPARE(tcpipPortRead(client, reply + 1, 1), 1);
    WCOMPARE(reply[0], 0x25);
    WCOMPARE(reply[1], 0x7e);

    // Silence: -1 after the read time-out, which the driver takes at every read.
    WCOMPARE(jbSetTimeout(400), JB_OK);
    uint64_t start = nowMs();
    WCOMPARE(tcpipPortRead(client, reply, 1), -1);
    const uint64_t waited = nowMs() - start;
    WCHECK(waited >= 350 && waited < 3000);
    WCOMPARE(jbSetTimeout(20), JB_OK);
    start = nowMs();
    WCOMPARE(tcpipPortRead(client, reply, 1), -1);
    WCHECK(nowMs() - start < 300);

    // The gateway hangs up: 0 bytes.
    closesocket(peer);
    WCOMPARE(tcpipPortRead(client, reply, 1), 0);
    tcpipPortClose(client);
    jbSetTimeout(500);
}

void testTcpDefaultPort()
{
    WinsockUse winsock;
    LoopbackListener gateway(4001);
    if (!gateway.listening()) {
        std::printf("note: 127.0.0.1:4001 is in use here; the default-port case did not run\n");
        return;
    }
    uint8_t ok = 0;
    const JbPortHandle client = tcpipPortOpen("127.0.0.1", kTcpBaud, &ok);
    WCOMPARE(ok, 1);
    const SOCKET peer = gateway.accept(2000);
    WCHECK(peer != INVALID_SOCKET);
    if (peer != INVALID_SOCKET)
        closesocket(peer);
    if (ok)
        tcpipPortClose(client);
}

void testTcpRefused()
{
    uint16_t port;
    {
        WinsockUse winsock;
        port = closedLoopbackPort();
    }
    // With no use of Winsock of its own, the test sees whether a failed open gave back the driver's.
    WCHECK(!winsockStarted());
    const std::string name = loopbackName(port);
    uint8_t ok = 0xAA;
    const uint64_t start = nowMs();
    WCOMPARE(tcpipPortOpen(name.c_str(), kTcpBaud, &ok), 0);
    WCOMPARE(ok, 0);
    WCHECK(nowMs() - start < 6000);
    WCHECK(!winsockStarted());
}
