/*
 * Formats one value for display, the name choosing between hexadecimal, dotted version and plain
 * decimal.
 */
#include "paraminfotext.h"

#include "int32conversion.h"

QString parameterInfoText(const QString &name, double value)
{
    const bool identity = name == QLatin1String("HWSERIAL") || name == QLatin1String("BKFWVER")
                          || name == QLatin1String("FWVER") || name == QLatin1String("BUILDREVISION");
    // Only these four names get the hint; other parameters show zero and negative values as
    // numbers.
    if (identity && value <= 0)
        return QStringLiteral("This info updated only after Connect");

    const qint32 v = truncateToInt32(value);
    if (name == QLatin1String("BUILDREVISION"))
        return QString::number(v, 16).toUpper();
    // 12345 reads "1.23.45" and 10203 reads "1.2.3", without padding zeros.
    if ((name == QLatin1String("FWVER") || name == QLatin1String("BKFWVER")) && v >= 10000)
        return QStringLiteral("%1.%2.%3").arg(v / 10000).arg(v / 100 % 100).arg(v % 100);
    return QString::number(v);
}
