#include "sim_pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kLinkNames = 100;

// Takes the lock that holds the name of link `index` for this run; -1 when another run holds it.
int holdName(int index)
{
    const std::string path = "/tmp/ttyJBSIM" + std::to_string(index) + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string SimPtyLink::linkPathFor(int index)
{
    return "/dev/ttyJBSIM" + std::to_string(index);
}

bool SimPtyLink::start(std::string *error)
{
    for (int index = 0; index < kLinkNames; ++index)
        if (const int lock = holdName(index); lock >= 0)
            return startHolding(index, lock, error);
    *error = "every /dev/ttyJBSIM name is held by another run";
    return false;
}

bool SimPtyLink::start(int index, std::string *error)
{
    const int lock = holdName(index);
    if (lock < 0) {
        *error = "another run holds " + linkPathFor(index);
        return false;
    }
    return startHolding(index, lock, error);
}

bool SimPtyLink::startHolding(int index, int nameLock, std::string *error)
{
    nameLock_ = nameLock;
    auto fail = [&](const std::string &what) {
        *error = what + ": " + std::strerror(errno);
        stop();
        return false;
    };
    if (!stop_.ok())
        return fail("pipe");
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        return fail("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0)
        return fail("grantpt");
    const char *slaveName = ptsname(master_);
    if (!slaveName)
        return fail("ptsname");
    slave_ = ::open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0)
        return fail(std::string("open ") + slaveName);
    termios raw{};
    if (tcgetattr(slave_, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(slave_, TCSANOW, &raw);
    }
    const std::string path = linkPathFor(index);
    // Nobody holds the name: a link under it was left by a run that did not end cleanly.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        ::unlink(path.c_str());
    if (::symlink(slaveName, path.c_str()) != 0)
        return fail("symlink " + path);
    linkPath_ = path;
    thread_ = std::thread(&SimPtyLink::run, this);
    return true;
}

void SimPtyLink::stop()
{
    if (thread_.joinable()) {
        stop_.notify();
        thread_.join();
    }
    if (!linkPath_.empty())
        ::unlink(linkPath_.c_str());
    linkPath_.clear();
    for (int *fd : {&slave_, &master_, &nameLock_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void SimPtyLink::run()
{
    // With the slave held open the master reads no hang-up, so this ends only when stopped (or on
    // an error of the terminal itself).
    simServeStream(bus_, master_, stop_, false, false);
}
