// The per-entry lines of a drive settings text, as the deployment loader reads them: each entry's
// keys are looked up by their line prefix ("3\addr=" ...), one fixed-size line at a time.
#include "drc_text.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

constexpr int lineCapacity = 100;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Numbers are read the same whatever the locale: optional blanks and sign, then the digits, and
// nothing after them but blanks.
const char *skipBlanksAndPlus(const char *text, const char *end)
{
    while (text < end && isBlank(*text))
        ++text;
    if (text + 1 < end && *text == '+' && *(text + 1) != '-')
        ++text;
    return text;
}

// A number beyond its type's range (1e400, 1e-400, an address of 11 digits), or one followed by
// other text (0x10, 1,5), is present but unsafe: it is read as one that no drive takes (NaN, or
// address -1), so the loader skips the entry.
template<typename T>
T unsafeNumber()
{
    if constexpr (std::is_floating_point_v<T>)
        return std::numeric_limits<T>::quiet_NaN();
    else
        return -1;
}

template<typename T>
bool parseNumber(const char *text, T &out)
{
    const char *end = text + std::strlen(text);
    while (end > text && isBlank(*(end - 1)))
        --end;
    const char *start = skipBlanksAndPlus(text, end);
    T value{};
    const auto result = std::from_chars(start, end, value);
    if (result.ptr == start)
        return false; // no number at all
    out = result.ec == std::errc() && result.ptr == end ? value : unsafeNumber<T>();
    return true;
}

enum Key { Addr, Value, Offset, Scaling, ReadonlyTrue, ReadonlyFalse, KeyCount };
constexpr const char *keyFormats[KeyCount] = {
    "%d\\addr=", "%d\\value=", "%d\\offset=", "%d\\scaling=", "%d\\readonly=true", "%d\\readonly=false"};

// Applies a line that begins with `key` to the entry; false when the key's value does not parse.
bool applyKey(Key key, const char *afterKey, DrcParameter &p)
{
    switch (key) {
    case Addr:
        return parseNumber(afterKey, p.address);
    case Value:
        return parseNumber(afterKey, p.value);
    case Offset:
        return parseNumber(afterKey, p.offset);
    case Scaling:
        return parseNumber(afterKey, p.scaling);
    case ReadonlyTrue:
        p.readonly = 1;
        return true;
    case ReadonlyFalse:
        p.readonly = 0;
        return true;
    default:
        return false;
    }
}

} // namespace

DrcEntry findDrcEntry(const char *text, uint32_t length, int entry, DrcParameter *parameter)
{
    char keys[KeyCount][32];
    size_t keyLengths[KeyCount];
    for (int k = 0; k < KeyCount; ++k) {
        std::snprintf(keys[k], sizeof keys[k], keyFormats[k], entry);
        keyLengths[k] = std::strlen(keys[k]);
    }
    // Any line of the entry ("3\name=..." too) tells that the entry is there.
    const size_t entryPrefixLength = std::strchr(keys[Addr], '\\') - keys[Addr] + 1;
    bool present = false;
    bool found[KeyCount] = {};
    const auto complete = [&] {
        return found[Addr] && found[Value] && found[Offset] && found[Scaling]
               && (found[ReadonlyTrue] || found[ReadonlyFalse]);
    };

    int position = 0;
    int end = 0;
    char line[lineCapacity];
    while (true) {
        const size_t lineLength = static_cast<size_t>(readFileLine(text, length, &position, lineCapacity, line, &end));
        present = present || std::strncmp(line, keys[Addr], entryPrefixLength) == 0;
        for (int k = 0; k < KeyCount; ++k) {
            if (std::strncmp(line, keys[k], keyLengths[k]) != 0)
                continue;
            const bool valued = k < ReadonlyTrue;
            if (valued && lineLength <= keyLengths[k])
                continue;
            if (applyKey(Key(k), line + keyLengths[k], *parameter))
                found[k] = true;
        }
        if (complete())
            return DrcEntry::Complete;
        if (end)
            return present ? DrcEntry::Partial : DrcEntry::Absent;
    }
}

extern "C" {

int readFileLine(const char *text, uint32_t length, int *position, int capacity, char *line, int *end)
{
    if (capacity < 1)
        return 0; // no room even for the terminating zero
    int count = 0;
    while (static_cast<uint32_t>(*position) < length) {
        const char c = text[(*position)++];
        if (c == '\n' || c == '\r')
            break;
        if (count >= capacity - 1)
            break; // the character just taken is dropped; the rest is the next line
        line[count++] = c;
    }
    if (static_cast<uint32_t>(*position) >= length)
        *end = 1;
    line[count] = '\0';
    return count;
}

int parseParameter(const char *text, uint32_t length, int entry, DrcParameter *parameter)
{
    return findDrcEntry(text, length, entry, parameter) == DrcEntry::Complete;
}

} // extern "C"
