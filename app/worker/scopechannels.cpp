/*
 * Holds the fixed table of scope signals and the functions that work on the catalogue built from
 * it. A caller builds the catalogue with the current scale, marks the signals of a mask as
 * selected, then feeds the downloaded samples one by one, and each is sorted into its signal by
 * its running index. The table order matters throughout: flags are matched to signals by position,
 * and interleaved samples are dealt out in the same order.
 */
#include "scopechannels.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>

namespace {

// Names the conversion instead of storing a factor, because the factor for currents is known only
// when the catalogue is built.
enum class Scale { CurrentCounts, One, OutputVoltage, HvBus, Pwm };

struct ChannelRow
{
    const char *id;
    const char *label;
    // Tells whether the label goes through the translator or is shown as written.
    bool translated;
    const char *unit;
    Scale scale;
    const char *group;
    int mask;
    // Set for the bus voltage alone; storeCaptureSample() then reads the raw value as unsigned.
    bool unsignedSample;
};

// Bits 0x1, 0x400 to 0x8000, 0x200000 and 0x400000 of the drive's mask carry no signal we show.
const ChannelRow channelRows[] = {
    {"torqueref", QT_TRANSLATE_NOOP("Connection", "Torque setpoint [A peak]"), true, "A", Scale::CurrentCounts,
     "Torque", 0x2, false},
    {"torquemeas", QT_TRANSLATE_NOOP("Connection", "Torque achieved [A peak]"), true, "A", Scale::CurrentCounts,
     "Torque", 0x4, false},
    {"velreference", QT_TRANSLATE_NOOP("Connection", "Velocity setpoint"), true, "vel", Scale::One, "Velocity", 0x8,
     false},
    {"velmeas", QT_TRANSLATE_NOOP("Connection", "Velocity achieved"), true, "vel", Scale::One, "Velocity", 0x10, false},
    {"posreference", QT_TRANSLATE_NOOP("Connection", "Position setpoint"), true, "cnts", Scale::One, "Position", 0x20,
     false},
    {"posmeas", QT_TRANSLATE_NOOP("Connection", "Position achieved"), true, "cnts", Scale::One, "Position", 0x40,
     false},
    {"posferror", QT_TRANSLATE_NOOP("Connection", "Tracking error [raw feedback scale]"), true, "cnts", Scale::One,
     "PositionFerror", 0x80, false},
    {"outputvolt", QT_TRANSLATE_NOOP("Connection", "Output voltage [% out of HV DC bus]"), true, "%",
     Scale::OutputVoltage, "Other", 0x100, false},
    {"hvbusvolt", QT_TRANSLATE_NOOP("Connection", "HV bus voltage [V DC]"), true, "V", Scale::HvBus, "Other", 0x200,
     true},
    {"pwm1", "PWM1", false, "a.u.", Scale::Pwm, "PWM", 0x10000, false},
    {"pwm2", "PWM2", false, "a.u.", Scale::Pwm, "PWM", 0x20000, false},
    {"pwm3", "PWM3", false, "a.u.", Scale::Pwm, "PWM", 0x40000, false},
    {"debug", "Debug 1", false, "a.u.", Scale::One, "Debug", 0x80000, false},
    {"debug2", "Debug 2", false, "a.u.", Scale::One, "Debug", 0x100000, false},
    {"fluxcurrent", "Flux current", false, "A", Scale::CurrentCounts, "Torque", 0x800000, false},
    {"fluxvoltage", "Flux voltage", false, "%", Scale::OutputVoltage, "Other", 0x1000000, false},
};

double scaleValue(Scale scale, float currentScale)
{
    switch (scale) {
    case Scale::CurrentCounts:
        // currentScale is counts per ampere, so its inverse turns counts into amperes: at 500
        // counts per ampere, raw 250 gives 0.5 A. It must not be 0.
        return 1.0 / double(currentScale);
    case Scale::OutputVoltage:
        // Full scale is 16383 here but 16384 for PWM, so raw 16383 gives exactly 100 %.
        return 100.0 / 16383.0;
    case Scale::HvBus:
        // Raw 4800 becomes 48 V.
        return 0.01;
    case Scale::Pwm:
        return 100.0 / 16384.0;
    case Scale::One:
        break;
    }
    return 1.0;
}

} // namespace

QList<CaptureData> scopeChannelCatalogue(float currentScale)
{
    QList<CaptureData> channels;
    for (const ChannelRow &row : channelRows) {
        CaptureData c;
        c.label =
            row.translated ? QCoreApplication::translate("Connection", row.label) : QString::fromLatin1(row.label);
        c.id = QString::fromLatin1(row.id);
        c.unit = QString::fromLatin1(row.unit);
        c.scale = scaleValue(row.scale, currentScale);
        c.group = QString::fromLatin1(row.group);
        c.channelMask = row.mask;
        c.unsignedSample = row.unsignedSample;
        channels.append(c);
    }
    return channels;
}

int scopeChannelIndex(const QList<CaptureData> &channels, const QString &id)
{
    for (qsizetype i = 0; i < channels.size(); ++i)
        if (channels.at(i).id == id)
            return int(i);
    return -1;
}

int scopeChannelMask(const QList<CaptureData> &channels, const QList<bool> &flags)
{
    int mask = 0;
    // Stopping at the shorter list keeps at() within range when a flag list has a different length
    // from the catalogue.
    const qsizetype n = std::min(channels.size(), flags.size());
    for (qsizetype i = 0; i < n; ++i)
        if (flags.at(i))
            mask |= channels.at(i).channelMask;
    return mask;
}

QList<bool> scopeChannelFlags(const QList<CaptureData> &channels, unsigned mask)
{
    QList<bool> flags;
    for (const CaptureData &c : channels)
        flags.append((unsigned(c.channelMask) & mask) != 0);
    return flags;
}

int selectScopeChannels(QList<CaptureData> &channels, unsigned mask)
{
    int count = 0;
    for (CaptureData &c : channels) {
        // Overwrites the old selection rather than adding to it, so a mask of 0 deselects
        // everything.
        c.selected = (unsigned(c.channelMask) & mask) != 0;
        count += c.selected ? 1 : 0;
    }
    return count;
}

void storeCaptureSample(QList<CaptureData> &channels, double samplePeriod, int sampleIndex, int raw)
{
    const auto selectedCount =
        std::count_if(channels.cbegin(), channels.cend(), [](const CaptureData &c) { return c.selected; });
    // Leaving here also keeps the divisions below from dividing by zero.
    if (selectedCount == 0)
        return;
    const int n = int(selectedCount);
    // With three signals selected, sample 7 has turn 1 and sample number 2: it belongs to the
    // second selected signal, at twice the sample period.
    int turn = sampleIndex % n;
    const int sampleNumber = sampleIndex / n;
    for (CaptureData &c : channels) {
        if (!c.selected)
            continue;
        // Counts down over selected signals only; the one met when turn has reached 0 takes the
        // sample.
        if (turn-- > 0)
            continue;
        // Raw -1 becomes 4294967295 for an unsigned signal and stays -1 for the others.
        const double value = c.unsignedSample ? double(uint32_t(raw)) : double(raw);
        c.samples.append({sampleNumber * samplePeriod, value * c.scale});
        return;
    }
}
