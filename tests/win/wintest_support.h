// Fixtures of the Windows tests: the library's debug stream caught in a file, a Winsock listener on
// 127.0.0.1 playing a bus gateway, a millisecond clock, and a read from the simulated drive.
#pragma once

#include <winsock2.h>

#include <cstdint>
#include <cstdio>
#include <string>

// Routes the library's debug stream into a temporary file for the life of the object.
class DebugCapture
{
public:
    explicit DebugCapture(uint32_t threshold = 1);
    ~DebugCapture();
    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;

    std::string text();

private:
    FILE *file;
};

// A listening TCP socket on 127.0.0.1; port 0 picks a free port.
class LoopbackListener
{
public:
    explicit LoopbackListener(uint16_t port = 0);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;

    bool listening() const { return listener != INVALID_SOCKET; }
    uint16_t port() const { return boundPort; }
    // The next incoming connection, or INVALID_SOCKET when none comes within the wait.
    SOCKET accept(int waitMs);

private:
    SOCKET listener = INVALID_SOCKET;
    uint16_t boundPort = 0;
};

// A port on 127.0.0.1 on which nothing listens (bound once, then released).
uint16_t closedLoopbackPort();

// Whether anyone in the process holds a use of Winsock: a test without one of its own sees whether
// the driver gave back its own.
bool winsockStarted();

uint64_t nowMs();

// Keeps Winsock started for the test program's own sockets.
class WinsockUse
{
public:
    WinsockUse();
    ~WinsockUse();
    WinsockUse(const WinsockUse &) = delete;
    WinsockUse &operator=(const WinsockUse &) = delete;
};

// Opens the bus by name through the library's driver choice, reads the hardware type of the
// simulated drive's node 1 (the professional Pexa model) and closes the bus, which must give back
// any use of Winsock made for it.
void readDriveHardwareType(const char *portName);
