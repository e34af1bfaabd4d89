#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

// A double cut to a signed 32-bit integer (fraction dropped). Values beyond the range clamp to
// its ends and NaN gives 0, where a plain cast would be undefined.
inline qint32 truncateToInt32(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double lo = std::numeric_limits<qint32>::min();
    constexpr double hi = std::numeric_limits<qint32>::max();
    return qint32(std::clamp(std::trunc(v), lo, hi));
}

// A display value that names a drive address, as the address that is sent: cut to a whole number,
// its low 16 bits.
inline qint16 truncateToAddress(double v)
{
    return qint16(truncateToInt32(v));
}

// A double rounded to the nearest signed 32-bit integer, halves away from zero; clamped and NaN
// handled as truncateToInt32 does.
inline qint32 roundToInt32(double v)
{
    return truncateToInt32(std::round(v));
}

// The low 32 bits of a double cut to a whole number (fraction dropped), for values that are bit
// patterns: a negative one gives its two's complement bits (-1 is all ones), one beyond 64 bits is
// held at the range's end and NaN gives 0, where a plain cast would be undefined.
inline quint32 truncateToBits32(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double lo = double(std::numeric_limits<qint64>::min());
    constexpr double hi = 9223372036854774784.0; // largest double below 2^63
    return quint32(quint64(qint64(std::clamp(std::trunc(v), lo, hi))));
}
