// The binding of the FTD2XX library, under wine, against the stand-in library (ftd2xx_standin.cpp),
// whose adapter reaches the simulated drive. The binding is made once per process, so each case
// runs in a process of its own: a copy of this program in a scratch folder, with the case's library
// beside it as FTD2XX.DLL, or with none there and a complete one in the current folder, which must
// not be loaded from there.
#include "win_tests.h"

#include "jarnbus.h"
#include "wincheck.h"
#include "wintest_support.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char *kDescription = "USB-JBV2 stand-in";

std::string programPath()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length);
}

std::string folderOf(const std::string &path)
{
    return path.substr(0, path.find_last_of('\\'));
}

// The calls the binding made into the stand-in since the last look.
std::string standinCalls()
{
    HMODULE library = GetModuleHandleA("FTD2XX.DLL");
    using CallsFn = const char *(*)();
    const auto calls = reinterpret_cast<CallsFn>(
        reinterpret_cast<void *>(library ? GetProcAddress(library, "standinCalls") : nullptr));
    return calls ? calls() : "(the stand-in is not loaded)";
}

// The open's configuration, the purge of the receive side before the one request, and the close.
std::string configuredCalls(const std::string &open)
{
    return open
           + "\nResetDevice\nSetBaudRate 460800\nSetLatencyTimer 1\nSetFlowControl 0\n"
             "SetDataCharacteristics 8 0 0\nSetTimeouts 1000 1000\nPurge 3\nPurge 1\nClose\n";
}

bool checkText(const std::string &actual, const std::string &expected, const char *what)
{
    if (actual == expected)
        return true;
    std::printf("  %s:\n%s\n  expected:\n%s\n", what, actual.c_str(), expected.c_str());
    return WCHECK(actual == expected);
}

// Opens the port name, which must fail with the given message on the debug stream.
void checkOpenFails(const char *portName, const std::string &message)
{
    DebugCapture capture;
    WCOMPARE(jbOpenBus(portName), -1);
    const std::string debug = capture.text();
    if (!WCHECK(debug.find(message) != std::string::npos))
        std::printf("  debug stream: %s\n", debug.c_str());
}

struct Case
{
    const char *library;    // beside the program as FTD2XX.DLL; null for none
    const char *childGroup; // what the program checks in that setting
};

// Runs this program's child group in a scratch folder set up for the case; true when it passed.
bool runCase(const Case &c)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string scratch =
        std::string(temp) + "tunelo-ftd2xx-" + std::to_string(GetCurrentProcessId()) + '-' + c.childGroup;
    const std::string programFolder = scratch + "\\program";
    const std::string program = programFolder + "\\win_tests.exe";
    const std::string besideProgram = programFolder + "\\FTD2XX.DLL";
    const std::string inCurrentFolder = scratch + "\\FTD2XX.DLL";
    const std::string built = folderOf(programPath());

    bool ready = CreateDirectoryA(scratch.c_str(), nullptr) && CreateDirectoryA(programFolder.c_str(), nullptr)
                 && CopyFileA(programPath().c_str(), program.c_str(), FALSE);
    if (c.library)
        ready = ready && CopyFileA((built + '\\' + c.library).c_str(), besideProgram.c_str(), FALSE);
    else
        ready = ready && CopyFileA((built + "\\ftd2xx_standin.dll").c_str(), inCurrentFolder.c_str(), FALSE);

    DWORD exitCode = 1;
    if (WCHECK(ready)) {
        std::string commandLine = '"' + program + "\" " + c.childGroup;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (WCHECK(CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  scratch.c_str(), &startup, &process))) {
            WCHECK(WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0);
            GetExitCodeProcess(process.hProcess, &exitCode);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    for (const std::string &file : {besideProgram, inCurrentFolder, program})
        DeleteFileA(file.c_str());
    RemoveDirectoryA(programFolder.c_str());
    RemoveDirectoryA(scratch.c_str());
    return exitCode == 0;
}

} // namespace

void testFtd2xxBinding()
{
    const Case cases[] = {
        {"ftd2xx_standin.dll", "ftd2xxPresent"},
        {"ftd2xx_standin_lacking.dll", "ftd2xxAbsent"}, // FT_SetLatencyTimer at 30, not 29
        {nullptr, "ftd2xxAbsent"},
    };
    for (const Case &c : cases) {
        if (!WCHECK(runCase(c)))
            std::printf("  case: %s with %s\n", c.childGroup, c.library ? c.library : "no library beside the program");
    }
}

void testFtd2xxPresent()
{
    WCOMPARE(jbGetNumberOfDetectedBuses(), 1);
    JbBusDeviceInfo info{};
    WCOMPARE(jbGetBusDeviceDetails(0, &info), JB_OK);
    WCOMPARE(info.isBusAdapter, 1);
    checkText(info.name, "FTDI0", "name");
    checkText(info.description, std::string("Jarnbus USB (") + kDescription + ")", "description");
    WCOMPARE(jbGetBusDeviceDetails(1, &info), JB_ERR_NODEVICE);

    // By index and by description: the whole configuration reaches the library through its ordinals.
    readDriveHardwareType("FTDI0");
    checkText(standinCalls(), configuredCalls("Open 0"), "calls opening FTDI0");
    readDriveHardwareType(kDescription);
    checkText(standinCalls(), configuredCalls(std::string("OpenEx ") + kDescription), "calls opening by description");

    checkOpenFails("FTDI1", "FTDI port error: FT_Open with name FTDI1 (index 1) failed\n");
}

void testFtd2xxAbsent()
{
    WCOMPARE(jbGetNumberOfDetectedBuses(), 0);
    JbBusDeviceInfo info{};
    WCOMPARE(jbGetBusDeviceDetails(0, &info), JB_ERR_NODEVICE);
    checkOpenFails("FTDI0", "FTDI port error: FT_Open with name FTDI0 (index 0) failed\n");
    checkOpenFails(kDescription,
                   std::string("FTDI port error: FT_OpenEx with device description ") + kDescription + " failed.\n");
    // An incomplete library is not kept loaded.
    WCHECK(GetModuleHandleA("FTD2XX.DLL") == nullptr);
}
