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

// A double rounded to the nearest signed 32-bit integer, halves away from zero; clamped and NaN
// handled as truncateToInt32 does.
inline qint32 roundToInt32(double v)
{
    return truncateToInt32(std::round(v));
}
