// Command line of tunelo-simdrive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SimNodeOption
{
    uint8_t address = 0;
    std::string profile;
    bool operator==(const SimNodeOption &) const = default;
};

struct SimOptions
{
    bool tcp = false;
    uint16_t tcpPort = 0;
    bool pty = false;
    std::vector<SimNodeOption> nodes;
    long baud = 0;       // wire-time emulation; 0 off
    std::string logFile; // traffic log; empty: none
};

extern const char *const kSimUsage;

// Parses the arguments after the program name. False with a message in `error` when they are not
// usable: an unknown option, a TCP address other than 127.0.0.1, a bad port, node address or
// baud rate, an unknown profile, a node address given twice, no node, or no transport.
bool simParseOptions(const std::vector<std::string> &args, SimOptions &options, std::string &error);
