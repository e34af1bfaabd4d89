/*
 * Small calculations and text conversions without state of their own.
 */
#include "testingpage.h"

#include <cmath>
#include <cstdlib>

QString effectiveTriggerDelayText(int preTriggerPercent, double rateHz, int channels, int bufferLength)
{
    if (channels < 1 || rateHz < 1)
        return QStringLiteral("N/A");
    // 2000 samples at 1000 Hz over 2 channels last 1 s, so a pre-trigger of 25 percent gives -250
    // ms.
    const double delay = std::round(double(bufferLength) / rateHz / channels * (-preTriggerPercent * 0.01) * 1000.0);
    // Adding 0.0 turns a negative zero into "0".
    return QStringLiteral("%1 ms").arg(delay + 0.0, 0, 'g', 6);
}

QString markBitsAsText(QString html)
{
    html.replace(QStringLiteral("&#9679;"), QStringLiteral("[X]"));
    html.replace(QStringLiteral("&#9675;"), QStringLiteral("[ ]"));
    return html;
}

bool positionBeyondOneRevolution(int positionFeedback, int feedbackResolution)
{
    // With a resolution of 500, 2000 counts are still within one revolution and 2001 are not; 64
    // bits hold the product.
    return std::llabs(static_cast<long long>(positionFeedback)) > 4LL * feedbackResolution;
}
