// Runs the Windows test program under wine64 in a scratch prefix, with what its tests talk to:
// a pseudo-terminal that echoes every byte, mapped to a COM port of the prefix, and the simulated
// drive served here on a TCP gateway at 127.0.0.1 and on a pseudo-terminal mapped to a second COM
// port. Where wine cannot start a Windows program it prints one line and exits with 77, which the
// test registers as "skipped".
//
// tunelo-wine-runner --wine PATH --wineserver PATH --prefix DIR -- PROGRAM [ARGS]
#include "sim_bus.h"
#include "sim_profiles.h"
#include "sim_stream.h"
#include "sim_tcp.h"

#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <stop_token>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kSkipped = 77;
constexpr const char *kEchoCom = "COM41";
constexpr const char *kSimCom = "COM42";

struct Options
{
    std::string wine, wineserver, prefix;
    std::vector<std::string> program;
};

std::optional<Options> parseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            options.program.assign(argv + i + 1, argv + argc);
            break;
        }
        if (i + 1 >= argc)
            return std::nullopt;
        const std::string value = argv[++i];
        if (arg == "--wine")
            options.wine = value;
        else if (arg == "--wineserver")
            options.wineserver = value;
        else if (arg == "--prefix")
            options.prefix = value;
        else
            return std::nullopt;
    }
    if (options.prefix.empty() || options.program.empty())
        return std::nullopt;
    return options;
}

// Starts a program with the runner's standard output and error, or with both discarded.
pid_t spawn(const std::vector<std::string> &command, bool quiet = false)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (quiet) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    std::vector<char *> args;
    for (const std::string &part : command)
        args.push_back(const_cast<char *>(part.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

int waitExit(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The prefix's wine server, started persistent with its output discarded and ended with the runner.
class WineServer
{
public:
    explicit WineServer(std::string path)
        : path(std::move(path))
    {
        if (!this->path.empty())
            waitExit(spawn({this->path, "-p"}, true));
    }
    ~WineServer()
    {
        if (path.empty())
            return;
        waitExit(spawn({path, "-k"}, true));
        waitExit(spawn({path, "-w"}, true));
    }
    WineServer(const WineServer &) = delete;
    WineServer &operator=(const WineServer &) = delete;

private:
    std::string path;
};

// A raw pseudo-terminal. The runner keeps its own end of the terminal open so that the master
// never sees a hang-up between the test's opens and closes.
struct Pty
{
    int master = -1;
    int slave = -1;
    std::string slaveName;

    bool open()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return false;
        slaveName = ptsname(master);
        slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY);
        if (slave < 0)
            return false;
        termios raw{};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        return tcsetattr(slave, TCSANOW, &raw) == 0;
    }
    ~Pty()
    {
        if (slave >= 0)
            close(slave);
        if (master >= 0)
            close(master);
    }
};

void echoLoop(std::stop_token stop, int master)
{
    char buffer[4096];
    while (!stop.stop_requested()) {
        pollfd pfd{master, POLLIN, 0};
        if (poll(&pfd, 1, 50) <= 0 || !(pfd.revents & POLLIN))
            continue;
        const ssize_t n = read(master, buffer, sizeof buffer);
        for (ssize_t done = 0; n > 0 && done < n;) {
            const ssize_t w = write(master, buffer + done, size_t(n - done));
            if (w <= 0)
                break;
            done += w;
        }
    }
}

std::string lowerCase(std::string text)
{
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool mapComPort(const std::string &prefix, const char *com, const std::string &device)
{
    const std::string link = prefix + "/dosdevices/" + lowerCase(com);
    unlink(link.c_str());
    return symlink(device.c_str(), link.c_str()) == 0;
}

void unmapComPort(const std::string &prefix, const char *com)
{
    unlink((prefix + "/dosdevices/" + lowerCase(com)).c_str());
}

// The simulated drive: one node of the professional Pexa model per transport, a TCP gateway on a
// free port of 127.0.0.1 and a pseudo-terminal served by a thread of its own.
class SimulatedDrive
{
public:
    SimulatedDrive()
    {
        for (SimBus *bus : {&tcpBus, &serialBus}) {
            bus->setLogging(false);
            bus->addNode(1, *simFindProfile("pexa-pro"));
        }
    }
    ~SimulatedDrive()
    {
        if (serialThread.joinable()) {
            stopSerial.notify();
            serialThread.join();
        }
    }

    bool start()
    {
        std::string error;
        if (!gateway.start(0, &error) || !stopSerial.ok() || !terminal.open())
            return false;
        serialThread = std::thread([this] { simServeStream(serialBus, terminal.master, stopSerial, false, false); });
        return true;
    }
    std::string tcpName() const { return "127.0.0.1:" + std::to_string(gateway.port()); }
    const std::string &serialDevice() const { return terminal.slaveName; }

private:
    SimBus tcpBus;
    SimBus serialBus;
    SimTcpGateway gateway{tcpBus};
    Pty terminal;
    SimWakePipe stopSerial;
    std::thread serialThread;
};

} // namespace

int main(int argc, char **argv)
{
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s --wine PATH --wineserver PATH --prefix DIR -- PROGRAM [ARGS]\n", argv[0]);
        return 2;
    }
    if (options->wine.empty() || access(options->wine.c_str(), X_OK) != 0) {
        std::printf("win: skipped: wine64 is not installed, the Windows tests cannot run here\n");
        return kSkipped;
    }

    mkdir(options->prefix.c_str(), 0755);
    setenv("WINEPREFIX", options->prefix.c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1); // no Mono or Gecko installer on first start

    // A server of our own, silent and kept until the end: the terminals the tests open must not
    // hang up on a server that is still using them.
    const WineServer server(options->wineserver);

    std::vector<std::string> probe = {options->wine, options->program[0], "--probe"};
    if (const int code = waitExit(spawn(probe, true)); code != 0) {
        std::printf("win: skipped: wine64 cannot start a Windows program here (exit %d)\n", code);
        return kSkipped;
    }

    Pty echo;
    if (!echo.open() || !mapComPort(options->prefix, kEchoCom, echo.slaveName)) {
        std::fprintf(stderr, "win: cannot set up the echo terminal\n");
        return 1;
    }
    const std::jthread echoThread(echoLoop, echo.master);
    setenv("TUNELO_ECHO_COM", kEchoCom, 1);

    SimulatedDrive drive;
    if (!drive.start() || !mapComPort(options->prefix, kSimCom, drive.serialDevice())) {
        std::fprintf(stderr, "win: the simulated drive did not start\n");
        return 1;
    }
    setenv("TUNELO_SIM_TCP", drive.tcpName().c_str(), 1);
    setenv("TUNELO_SIM_COM", kSimCom, 1);

    std::vector<std::string> command = {options->wine};
    command.insert(command.end(), options->program.begin(), options->program.end());
    const int result = waitExit(spawn(command));
    unmapComPort(options->prefix, kEchoCom);
    unmapComPort(options->prefix, kSimCom);
    return result;
}
