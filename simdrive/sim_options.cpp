/*
 * Turns the command line into a SimOptions in one pass from left to right, then checks what only
 * the whole line can show: at least one node and at least one way to serve the bus. The first
 * problem ends the parse with false and a message in error, leaving options partly filled, so
 * callers use them only on success. A repeated option replaces the earlier value, except --node,
 * which adds a drive.
 */
#include "sim_options.h"

#include <charconv>

#include "sim_profiles.h"

const char *const kSimUsage =
    "usage: tunelo-simdrive [--tcp 127.0.0.1:PORT] [--pty] --node ADDR:PROFILE [--node ...] [--baud N]\n"
    "                       [--log FILE]\n"
    "  --tcp   serve the bus on 127.0.0.1 (port 0 picks a free port)\n"
    "  --pty   serve the bus on a pseudo-terminal linked as /dev/ttyJBSIM<n>, the first name no other\n"
    "          run holds (needs root)\n"
    "  --node  a drive at bus address ADDR (1..255) with profile kalder, pexa, pexa-pro, nuvik or oem\n"
    "  --baud  delay replies by their time on the wire at this baud rate\n"
    "  --log   write every request the drive handles and the register writes it made to FILE\n";

namespace {

// The whole text has to be the number: "80x", a leading space or plus sign, and a value too large
// for T all fail. Value may be changed even then, as "80x" stores 80.
template<typename T>
bool parseNumber(const std::string &text, T &value)
{
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

} // namespace

bool simParseOptions(const std::vector<std::string> &args, SimOptions &options, std::string &error)
{
    options = SimOptions{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // Moves the loop's own index, so the value is not read again as an option. The next
        // argument is taken whatever it looks like: "--log --pty" logs to a file named --pty.
        auto value = [&](std::string &out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--tcp") {
            if (!value(v))
                return false;
            const std::string host = "127.0.0.1:";
            unsigned port = 0;
            if (v.compare(0, host.size(), host) != 0) {
                error = "--tcp serves only 127.0.0.1, not " + v;
                return false;
            }
            // Parsed as unsigned and checked before narrowing; 70000 would otherwise become port
            // 4464.
            if (!parseNumber(v.substr(host.size()), port) || port > 65535) {
                error = "bad TCP port in " + v;
                return false;
            }
            options.tcp = true;
            options.tcpPort = uint16_t(port);
        } else if (arg == "--pty") {
            options.pty = true;
        } else if (arg == "--node") {
            if (!value(v))
                return false;
            const size_t colon = v.find(':');
            unsigned address = 0;
            // Splits at the first colon, so "3:kalder" gives address 3 and profile kalder.
            if (colon == std::string::npos || !parseNumber(v.substr(0, colon), address) || address < 1
                || address > 255) {
                error = "bad node " + v + " (ADDR:PROFILE, ADDR 1..255)";
                return false;
            }
            const std::string profile = v.substr(colon + 1);
            if (!simFindProfile(profile)) {
                error = "unknown profile " + profile;
                return false;
            }
            // Compares the parsed numbers, so "3:kalder" and "03:pexa" clash.
            for (const SimNodeOption &n : options.nodes) {
                if (n.address == address) {
                    error = "node address " + std::to_string(address) + " given twice";
                    return false;
                }
            }
            options.nodes.push_back({uint8_t(address), profile});
        } else if (arg == "--baud") {
            if (!value(v))
                return false;
            if (!parseNumber(v, options.baud) || options.baud <= 0) {
                error = "bad baud rate " + v;
                return false;
            }
        } else if (arg == "--log") {
            if (!value(options.logFile))
                return false;
            // An empty name means no log to main, so it is refused here instead of silently
            // logging nothing.
            if (options.logFile.empty()) {
                error = "--log needs a file name";
                return false;
            }
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Checked after the loop because options may come in any order.
    if (options.nodes.empty()) {
        error = "no --node given";
        return false;
    }
    if (!options.tcp && !options.pty) {
        error = "give --tcp, --pty or both";
        return false;
    }
    return true;
}
