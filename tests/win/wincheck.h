// Checks for the Windows test program: QtTest is not available for the Windows build, so the few
// things the tests need are here. A failed check prints where and what, and the program's exit
// status counts the failures.
#pragma once

#include <cstdio>

namespace wincheck {

inline int failures = 0;

inline bool check(bool ok, const char *what, const char *file, int line)
{
    if (!ok) {
        ++failures;
        std::printf("FAIL %s:%d: %s\n", file, line, what);
        std::fflush(stdout);
    }
    return ok;
}

inline bool compare(long long actual, long long expected, const char *what, const char *file, int line)
{
    if (actual != expected) {
        ++failures;
        std::printf("FAIL %s:%d: %s is %lld, expected %lld\n", file, line, what, actual, expected);
        std::fflush(stdout);
    }
    return actual == expected;
}

} // namespace wincheck

#define WCHECK(condition) wincheck::check(bool(condition), #condition, __FILE__, __LINE__)
#define WCOMPARE(actual, expected)                                                                                     \
    wincheck::compare((long long)(actual), (long long)(expected), #actual, __FILE__, __LINE__)
