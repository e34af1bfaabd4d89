#pragma once

#include <QString>

// Rules of the Testing page and of the device state report that need no window.

// Effective trigger delay in whole milliseconds for a pre-trigger share in percent, or "N/A" when no
// channel is selected or the rate is below 1 Hz: the buffer of `bufferLength` samples is shared by
// the channels, and a positive share moves the trigger point into the capture.
QString effectiveTriggerDelayText(int preTriggerPercent, double rateHz, int channels, int bufferLength);

// Status panel HTML as copied to the clipboard: set and clear bit marks become "[X]" and "[ ]".
QString markBitsAsText(QString html);

// The reset question is asked only when the position is beyond one revolution of feedback counts.
bool positionBeyondOneRevolution(int positionFeedback, int feedbackResolution);
