#include "ipaddress.h"

#include <cstring>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

extern "C" int validateIpAddress(const char *name, int *addressEnd, int *portStart)
{
    if (!name)
        return -1;
    int groupDigits = 0;
    int dots = 0;
    // Not a digit, so a name that starts with a dot or colon is refused.
    char previous = '\0';
    int i = 0;
    for (; name[i] != '\0'; ++i) {
        const char c = name[i];
        if (isDigit(c)) {
            if (++groupDigits > 3)
                return -1;
        } else if (c == '.') {
            if (!isDigit(previous) || dots == 3)
                return -1;
            ++dots;
            groupDigits = 0;
        } else if (c == ':') {
            if (!isDigit(previous) || dots != 3)
                return -1;
            // Runs zero times for a name ending in the colon, so an empty port is accepted.
            for (int p = i + 1; name[p] != '\0'; ++p) {
                if (!isDigit(name[p]))
                    return -1;
            }
            if (addressEnd)
                *addressEnd = i;
            if (portStart)
                *portStart = i + 1;
            return 0;
        } else {
            return -1;
        }
        previous = c;
    }
    if (dots != 3 || groupDigits == 0)
        return -1;
    if (addressEnd)
        *addressEnd = i;
    if (portStart)
        *portStart = -1;
    return 0;
}

extern "C" int parseIpAddress(const char *name, char *address, size_t capacity, uint16_t *port)
{
    int addressEnd = 0;
    int portStart = -1;
    if (validateIpAddress(name, &addressEnd, &portStart) != 0)
        return -1;
    const size_t length = static_cast<size_t>(addressEnd);
    if (length + 1 > capacity)
        return -1;
    std::memcpy(address, name, length);
    address[length] = '\0';
    if (portStart >= 0) {
        // Wrapping after each digit keeps the arithmetic in range for any length: 6553 followed by
        // 7 gives 65537, stored as 1.
        uint16_t value = 0;
        for (const char *p = name + portStart; *p != '\0'; ++p)
            value = static_cast<uint16_t>(value * 10 + (*p - '0'));
        *port = value;
    }
    return 0;
}
