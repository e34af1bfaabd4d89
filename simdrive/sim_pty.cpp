#include "sim_pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

std::string SimPtyLink::linkPathFor(int index)
{
    return "/dev/ttyJBSIM" + std::to_string(index);
}

bool SimPtyLink::start(int index, std::string *error)
{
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
    // A link left behind by a run that did not end cleanly points nowhere: take its place.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0)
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
    for (int *fd : {&slave_, &master_}) {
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
