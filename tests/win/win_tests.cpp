// The Windows test program, run under wine by the test command. "--probe" only proves that wine
// starts it; otherwise it runs every group, or the groups named on the command line. The groups that
// need a process set up for them run only when named.
#include "win_tests.h"

#include "wincheck.h"

#include <cstdio>
#include <cstring>

namespace {

struct Group
{
    const char *name;
    void (*run)();
};

const Group groups[] = {
    {"serialRefusesForeignNames", testSerialRefusesForeignNames},
    {"serialOpenFailures", testSerialOpenFailures},
    {"serialEchoPort", testSerialEchoPort},
    {"serialReadWait", testSerialReadWait},
    {"serialReadAhead", testSerialReadAhead},
    {"tcpRefusesForeignNames", testTcpRefusesForeignNames},
    {"tcpConnects", testTcpConnects},
    {"tcpDefaultPort", testTcpDefaultPort},
    {"tcpRefused", testTcpRefused},
    {"tcpReadAhead", testTcpReadAhead},
    {"driveOverTcp", testDriveOverTcp},
    {"driveOverSerial", testDriveOverSerial},
    {"sleep", testSleep},
    {"windowManagerEntryPoints", testWindowManagerEntryPoints},
    {"ftd2xxBinding", testFtd2xxBinding},
};

const Group namedOnly[] = {
    {"ftd2xxPresent", testFtd2xxPresent},
    {"ftd2xxAbsent", testFtd2xxAbsent},
};

bool named(const char *name, int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

void run(const Group &group)
{
    const int before = wincheck::failures;
    group.run();
    std::printf("%s %s\n", wincheck::failures == before ? "PASS" : "FAIL", group.name);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--probe") == 0)
        return 0;
    for (const Group &group : groups) {
        if (argc < 2 || named(group.name, argc, argv))
            run(group);
    }
    for (const Group &group : namedOnly) {
        if (named(group.name, argc, argv))
            run(group);
    }
    std::printf("%d failure(s)\n", wincheck::failures);
    return wincheck::failures == 0 ? 0 : 1;
}
