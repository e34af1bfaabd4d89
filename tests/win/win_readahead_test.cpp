// The read-ahead of the Windows serial and TCP drivers, under wine. Each case is a script of what
// the line sends and what one-byte reads must then give, so every byte shows up at most once and in
// order: a reply split across reads, two replies in one read, a drain (reads until the line is
// silent) with bytes still buffered, a close and reopen (the serial open also purges the line), and
// the discard a request starts with, of bytes read ahead and bytes still in the port. The serial
// line is the echo port: what the driver writes comes back.
#include "win_tests.h"

#include "portdrivers.h"
#include "wincheck.h"
#include "wintest_support.h"

#include <cstdlib>
#include <string>

namespace {

enum class Op {
    Send,    // the line sends the bytes
    Read,    // one-byte reads give exactly the bytes
    Drain,   // reads until one gives no byte; the bytes are what they gave
    Quiet,   // the next read gives no byte
    Reopen,  // the port is closed and opened again
    Discard, // once what the line sent has arrived, the driver drops its input
};

struct Step
{
    Op op;
    std::string bytes;
};

struct Case
{
    const char *name;
    Step steps[7];
};

const Case cases[] = {
    {"reply split across reads",
     {{Op::Send, "\x53\x01\x34"},
      {Op::Read, "\x53"},
      {Op::Send, "\x12\xAA\xBB"},
      {Op::Read, "\x01\x34\x12\xAA\xBB"},
      {Op::Quiet, ""}}},
    {"two replies in one read",
     {{Op::Send, "\x53\x01\x0B\x02\xC1\xC2\x53\x01\x0C\x02\xD1\xD2"},
      {Op::Read, "\x53\x01\x0B\x02\xC1\xC2\x53\x01\x0C\x02\xD1\xD2"},
      {Op::Quiet, ""}}},
    {"drain with buffered bytes",
     {{Op::Send, "0123456789"},
      {Op::Read, "0"},
      {Op::Drain, "123456789"},
      {Op::Send, "ab"},
      {Op::Read, "ab"},
      {Op::Quiet, ""}}},
    {"close and reopen",
     {{Op::Send, "0123456789"},
      {Op::Read, "0"},
      {Op::Reopen, ""},
      {Op::Quiet, ""},
      {Op::Send, "xy"},
      {Op::Read, "xy"}}},
    {"discard",
     {{Op::Send, "0123456789"},
      {Op::Read, "0"},
      {Op::Send, "abc"},
      {Op::Discard, ""},
      {Op::Quiet, ""},
      {Op::Send, "xy"},
      {Op::Read, "xy"}}},
};

// One driver under test and the far end of its line.
struct Line
{
    virtual ~Line() = default;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual void send(const std::string &bytes) = 0;
    virtual int read(uint8_t *byte) = 0; // the driver's read of one byte
    virtual int discard() = 0;
};

void run(Line &line, const Case &c)
{
    std::printf("  case: %s\n", c.name);
    if (!WCHECK(line.open()))
        return;
    for (const Step &step : c.steps) {
        uint8_t byte = 0;
        switch (step.op) {
        case Op::Send:
            line.send(step.bytes);
            break;
        case Op::Read:
            for (char expected : step.bytes) {
                if (!WCOMPARE(line.read(&byte), 1))
                    break;
                WCOMPARE(byte, uint8_t(expected));
            }
            break;
        case Op::Drain: {
            std::string drained;
            while (line.read(&byte) == 1 && drained.size() < 64)
                drained += char(byte);
            WCHECK(drained == step.bytes);
            break;
        }
        case Op::Quiet:
            WCHECK(line.read(&byte) != 1);
            break;
        case Op::Reopen:
            line.close();
            if (!WCHECK(line.open()))
                return;
            break;
        case Op::Discard:
            Sleep(50);
            WCOMPARE(line.discard(), 1);
            break;
        }
    }
    line.close();
}

struct EchoSerialLine : Line
{
    explicit EchoSerialLine(const char *name)
        : name(name)
    {
    }
    bool open() override
    {
        uint8_t ok = 0;
        handle = serialPortOpen(name, 460800, &ok);
        return ok == 1;
    }
    void close() override { serialPortClose(handle); }
    void send(const std::string &bytes) override
    {
        serialPortWrite(handle, reinterpret_cast<const uint8_t *>(bytes.data()), int(bytes.size()));
        Sleep(50); // until the echo is back
    }
    int read(uint8_t *byte) override { return serialPortRead(handle, byte, 1); }
    int discard() override { return serialPortDiscardInput(handle); }

    const char *name;
    JbPortHandle handle = 0;
};

struct GatewayLine : Line
{
    bool open() override
    {
        const std::string name = "127.0.0.1:" + std::to_string(gateway.port());
        uint8_t ok = 0;
        client = tcpipPortOpen(name.c_str(), 460800, &ok);
        peer = ok ? gateway.accept(2000) : INVALID_SOCKET;
        return ok == 1 && peer != INVALID_SOCKET;
    }
    void close() override
    {
        tcpipPortClose(client);
        closesocket(peer);
    }
    void send(const std::string &bytes) override { ::send(peer, bytes.data(), int(bytes.size()), 0); }
    int read(uint8_t *byte) override { return tcpipPortRead(client, byte, 1); }
    int discard() override { return tcpipPortDiscardInput(client); }

    WinsockUse winsock;
    LoopbackListener gateway;
    JbPortHandle client = 0;
    SOCKET peer = INVALID_SOCKET;
};

} // namespace

void testSerialReadAhead()
{
    const char *port = std::getenv("TUNELO_ECHO_COM");
    if (!WCHECK(port != nullptr))
        return;
    WCOMPARE(jbSetTimeout(100), JB_OK);
    EchoSerialLine line(port);
    for (const Case &c : cases)
        run(line, c);
    jbSetTimeout(500);
}

void testTcpReadAhead()
{
    WCOMPARE(jbSetTimeout(100), JB_OK);
    GatewayLine line;
    if (!WCHECK(line.gateway.listening()))
        return;
    for (const Case &c : cases)
        run(line, c);
    jbSetTimeout(500);
}
