// Scope capture: the conversions between the window's scope controls and the drive's settings,
// sorting downloaded samples into channels, the capture set-up, and arming against a simulated
// drive over TCP on 127.0.0.1.

#include "scopechannels.h"
#include "scopeconversions.h"
#include "sim_node.h"
#include "sim_scope.h"
#include "simdrivelink.h"
#include "workerevents.h"
#include "workerprobe.h"
#include "workertest.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>

using ScopeWrites = QList<QList<QPair<int, int>>>;
using Flags = QList<bool>;

namespace {

// Bits of the drive's channel mask that belong to no capture channel.
constexpr unsigned unusedMaskBits = 0x1 | 0xFC00 | 0x200000 | 0x400000;

// Builds a full list of sixteen flags with the given ones set. Indexes must lie between 0 and 15,
// as they are used without a range check.
Flags flagsAt(std::initializer_list<int> indexes)
{
    Flags flags(16, false);
    for (int i : indexes)
        flags[i] = true;
    return flags;
}

} // namespace

// One table serves three conversions. The base rate has no effect on the trigger rows, and
// armParameter matters only to the rate rows. The input is a double so that the same column can
// hold 4294967295 exactly.
void WorkerTest::scopeConversions_data()
{
    QTest::addColumn<QString>("conversion");
    QTest::addColumn<double>("baseRate");
    QTest::addColumn<double>("input");
    QTest::addColumn<bool>("armParameter");
    QTest::addColumn<int>("expected");

    // The drive records every (divider + 1)th period, so the divider is base rate / rate - 1:
    // 20000 / 1000 - 1 = 19.
    QTest::newRow("1000 Hz at 20000 Hz") << "divider" << 20000.0 << 1000.0 << false << 19;
    QTest::newRow("the base rate itself") << "divider" << 17500.0 << 17500.0 << false << 0;
    // 17500 / 7000 - 1 = 1.5, which must become 2. Cutting off the fraction would give 1 and a
    // faster rate than the nearest one.
    QTest::newRow("divider 1.5 rounds away from zero") << "divider" << 17500.0 << 7000.0 << false << 2;
    // A rate of 0 makes the quotient infinite. It has to be limited before the conversion to int,
    // which is undefined for values out of range.
    QTest::newRow("rate 0: largest divider, no overflow") << "divider" << 20000.0 << 0.0 << false << INT_MAX;
    QTest::newRow("divider 19 at 20000 Hz") << "rate" << 20000.0 << 19.0 << true << 1000;
    // Divider 0 is read in two ways: as the full base rate if the drive has the arm parameter,
    // otherwise as 1250 Hz. Other dividers follow the same formula in both cases, as 17500 / (6 +
    // 1) = 2500 shows.
    QTest::newRow("divider 0 without arm parameter") << "rate" << 20000.0 << 0.0 << false << 1250;
    QTest::newRow("divider 0 with arm parameter") << "rate" << 20000.0 << 0.0 << true << 20000;
    QTest::newRow("divider 6 at 17500 Hz") << "rate" << 17500.0 << 6.0 << false << 2500;
    // Adding 1 to this divider in 32 bits would wrap to 0 and lead to a division by zero; the
    // expected answer is a rate of 0.
    QTest::newRow("divider 0xFFFFFFFF: no rate") << "rate" << 20000.0 << 4294967295.0 << true << 0;
    QTest::newRow("capture instantly to drive") << "trigger to drive" << 0.0 << 0.0 << false << 1;
    QTest::newRow("negative to drive") << "trigger to drive" << 0.0 << -3.0 << false << 1;
    QTest::newRow("setpoint change to drive") << "trigger to drive" << 0.0 << 3.0 << false << 3;
    // The way back is not unique. The window's choices 0 and 1 both reach the drive as 1 (see
    // setupCapture_data), and 1 comes back as choice 0.
    QTest::newRow("trigger at once to window") << "trigger to window" << 0.0 << 1.0 << false << 0;
    QTest::newRow("fault to window") << "trigger to window" << 0.0 << 2.0 << false << 2;
    QTest::newRow("external input to window") << "trigger to window" << 0.0 << 5.0 << false << 5;
}

void WorkerTest::scopeConversions()
{
    QFETCH(QString, conversion);
    QFETCH(double, baseRate);
    QFETCH(double, input);
    QFETCH(bool, armParameter);
    // None of the rows expects -1, so a conversion that was not carried out cannot pass.
    int result = -1;
    if (conversion == "divider")
        result = scopeDividerForRate(baseRate, input);
    else if (conversion == "rate")
        result = scopeRateForDivider(baseRate, unsigned(input), armParameter);
    else
        result = Connection::convertScopeTriggerValueUIvsHW(int(input), conversion == "trigger to drive");
    QTEST(result, "expected");
}

// Channel order and bit order differ. Channels 0 to 8 use bits 1 to 9, channels 9 to 13 bits 16 to
// 20, and channels 14 and 15 bits 23 and 24. Hence {9, 10, 11, 14, 15} gives 0x70000 + 0x1800000 =
// 0x1870000.
void WorkerTest::scopeChannelMasks_data()
{
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<int>("mask");

    QTest::newRow("no flags") << Flags{} << 0;
    QTest::newRow("torque setpoint") << Flags{true} << 0x2;
    QTest::newRow("bus voltage, list cut short")
        << Flags{false, false, false, false, false, false, false, false, true} << 0x200;
    QTest::newRow("pwm and flux") << flagsAt({9, 10, 11, 14, 15}) << 0x1870000;
    QTest::newRow("all sixteen") << Flags(16, true) << 0x19F03FE;
    // A seventeenth flag has no bit and must be ignored, so the mask equals that of sixteen flags.
    QTest::newRow("more flags than channels") << Flags(17, true) << 0x19F03FE;
}

// Both directions: the window's flags to the drive's mask, and back (bits of no channel ignored).
void WorkerTest::scopeChannelMasks()
{
    QFETCH(Flags, flags);
    QFETCH(int, mask);
    WorkerProbe worker;
    QCOMPARE(worker.convertScopeChannelMaskUItoHW(flags), mask);
    // The way back always yields sixteen flags, whatever length went in. The expected list is
    // therefore cut to sixteen or filled up with false; the empty list becomes sixteen times
    // false.
    Flags back = flags.mid(0, 16);
    back.resize(16, false);
    QCOMPARE(worker.convertScopeChannelMaskHWtoUI(unsigned(mask) | unusedMaskBits), back);
}

// The drive delivers one stream in which the selected channels take turns. This checks that each
// sample reaches the right channel, with the right time, sign and scale.
void WorkerTest::captureSampleSorting()
{
    QList<CaptureData> channels = scopeChannelCatalogue(560.0f);
    // Torque setpoint, bus voltage (unsigned samples) and debug 2.
    QCOMPARE(selectScopeChannels(channels, 0x2 | 0x200 | 0x100000), 3);
    // The divider 19 means every 20th period: 20 / 20000 Hz = 0.001 s between two samples of the
    // same channel.
    const double period = scopeSamplePeriod(20000.0, 19);
    QCOMPARE(period, 0.001);
    // With three channels, sample i belongs to the channel in turn i % 3 and to round i / 3. The
    // third channel receives its own stream index as value, which makes a misplaced sample
    // visible; the other two receive -1 to show the handling of the sign.
    for (int i = 0; i < 2048; ++i)
        storeCaptureSample(channels, period, i, i % 3 == 2 ? i : -1);

    // 2048 = 3 * 682 + 2, so the first two selected channels get one sample more than the third.
    QCOMPARE(channels[0].samples.size(), 683);
    QCOMPARE(channels[8].samples.size(), 683);
    QCOMPARE(channels[13].samples.size(), 682);
    for (const CaptureData &c : std::as_const(channels))
        QCOMPARE(c.samples.isEmpty(), !c.selected);
    // Sample 5 of a channel lies 5 periods after the start, not 15: all samples of one round share
    // the same time.
    QCOMPARE(channels[0].samples[5], qMakePair(5 * period, -1.0 / 560.0));
    // The raw value -1 has to be read as 4294967295 here, because this channel is unsigned, and
    // only then scaled by 0.01.
    QCOMPARE(channels[8].samples[682], qMakePair(682 * period, 4294967295.0 * 0.01));
    // The last sample of debug 2 is from round 681 in turn 2, stream index 3 * 681 + 2 = 2045.
    QCOMPARE(channels[13].samples[681], qMakePair(681 * period, double(3 * 681 + 2)));

    // With nothing selected a sample goes nowhere.
    selectScopeChannels(channels, 0);
    // Copied after the selection was cleared, so that only the effect of storing a sample is
    // compared. With zero channels selected there is no turn to work out, and a division by their
    // number must not happen.
    const QList<CaptureData> before = channels;
    storeCaptureSample(channels, period, 0, 7);
    for (qsizetype i = 0; i < channels.size(); ++i)
        QCOMPARE(channels[i].samples, before[i].samples);
}

// The delay is stored in hundredths: 0.5 becomes 50. The values 0.125 and -0.125 are exact in
// binary, so they give precisely 12.5 and -12.5 and really test the rounding of halves, to 13 and
// -13.
void WorkerTest::setupCapture_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<double>("delay");
    QTest::addColumn<Flags>("channels");
    QTest::addColumn<int>("trigger");
    QTest::addColumn<bool>("onApply");
    QTest::addColumn<int>("delayValue");
    QTest::addColumn<int>("channelCount");

    QTest::newRow("capture instantly") << 0 << 0.5 << Flags{true, false, true} << 1 << false << 50 << 2;
    // Choices 0 and 1 both store trigger 1, so captureOnApply alone tells them apart.
    QTest::newRow("capture on Apply") << 1 << 0.0 << Flags{true} << 1 << true << 0 << 1;
    QTest::newRow("capture on fault") << 2 << 0.0 << Flags{true} << 2 << false << 0 << 1;
    QTest::newRow("external input") << 5 << 0.0 << Flags{true} << 5 << false << 0 << 1;
    QTest::newRow("delay rounds halves away from zero") << 0 << 0.125 << Flags{true} << 1 << false << 13 << 1;
    QTest::newRow("negative delay likewise") << 0 << -0.125 << Flags{true} << 1 << false << -13 << 1;
    // A list of false flags and an empty list must be treated alike: no channel counted, and an
    // error reported.
    QTest::newRow("no channel chosen") << 0 << 0.0 << Flags{false, false} << 1 << false << 0 << 0;
    QTest::newRow("empty channel list") << 0 << 0.0 << Flags{} << 1 << false << 0 << 0;
}

void WorkerTest::setupCapture()
{
    QFETCH(int, choice);
    QFETCH(double, delay);
    QFETCH(Flags, channels);
    WorkerProbe worker;
    // The error reaches a receiver on the calling thread at once; it may call back into the worker.
    QStringList errors;
    // The direct connection runs the lambda inside setupCapture. If the error were emitted while
    // holding a plain mutex that these two calls also take, the test would hang here.
    QObject::connect(
        &worker, &Connection::error, &worker,
        [&](QString text) {
            errors << text;
            worker.convertScopeChannelMaskUItoHW({true});
            worker.command(Connection::TaskIdle, true);
        },
        Qt::DirectConnection);

    worker.setupCapture(1000.0, choice, channels, delay);
    // The casts bring the members to the types of the table's columns, which QTEST requires.
    QTEST(int(worker.access.scopeTrigger), "trigger");
    QTEST(bool(worker.access.captureOnApply), "onApply");
    QTEST(worker.access.scopeTriggerDelay, "delayValue");
    QTEST(worker.access.scopeChannelCount, "channelCount");
    QCOMPARE(worker.access.scopeSampleRate, 1000.0);
    // Only as many channels are compared as the row lists, since the list may be shorter than the
    // worker's.
    for (qsizetype i = 0; i < channels.size(); ++i)
        QCOMPARE(worker.access.captureList[i].selected, channels[i]);
    const bool noChannel = worker.access.scopeChannelCount == 0;
    // Exactly one error is expected without channels and none otherwise. The other settings are
    // compared in these rows too, so they must be stored even when the selection is refused.
    QCOMPARE(errors, noChannel ? QStringList{"No scope channels selected. Select at least one."} : QStringList{});
}

// The outer list holds the requests and the inner ones the writes in each, so both the grouping
// and the order are fixed. Mask and divider have to arrive before the request that arms, or the
// drive would start recording with old settings.
void WorkerTest::armCapture_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("choice");
    QTest::addColumn<Flags>("channels");
    QTest::addColumn<ScopeWrites>("writes"); // per request, in order

    const Flags three = flagsAt({0, 8, 13});
    const int mask = 0x2 | 0x200 | 0x100000;
    // Divider 19 comes from 20000 / 1000 - 1. The trigger is written alone in the second request
    // because on this drive the write itself arms the capture.
    QTest::newRow("trigger written to arm")
        << "pexa" << 1000.0 << 0 << three << ScopeWrites{{{5020, mask}, {5012, 19}}, {{5011, 1}}};
    // The slower base rate changes the divider: 17500 / 1250 - 1 = 13.
    QTest::newRow("17500 Hz base rate") << "kalder" << 1250.0 << 2 << three
                                        << ScopeWrites{{{5020, mask}, {5012, 13}}, {{5011, 2}}};
    // Here the trigger is written with the set-up as well, together with the delay of 0.5 stored
    // as 50. Arming repeats the trigger and then sets the scope state to 1 in the same request.
    QTest::newRow("trigger delay and arm parameter")
        << "pexa-pro" << 1000.0 << 3 << three
        << ScopeWrites{{{5011, 3}, {5014, 50}, {5020, mask}, {5012, 19}}, {{5011, 3}, {JBP_SCOPE_STATE, 1}}};
    // Only the set-up request is sent. The missing second request is the point of this row: the
    // drive must not be armed yet.
    QTest::newRow("capture on Apply: set up, armed later")
        << "pexa-pro" << 1000.0 << 1 << three << ScopeWrites{{{5011, 1}, {5014, 50}, {5020, mask}, {5012, 19}}};
    QTest::newRow("no channel: nothing written") << "pexa-pro" << 1000.0 << 0 << Flags(16, false) << ScopeWrites{};
}

// Runs the real worker against the simulated drive and compares what the drive received, not what
// the worker intended to send.
void WorkerTest::armCapture()
{
    QFETCH(QString, profile);
    QFETCH(double, rate);
    QFETCH(int, choice);
    QFETCH(Flags, channels);
    SimDriveLink drive;
    drive.addNode(1, profile);
    Connection worker;
    WorkerEvents events(worker);
    QStringList captions;
    QObject::connect(&worker, &Connection::updateCaptureButtonText, &events, [&](QString text) { captions << text; });
    worker.connectDevice(drive.portName(), 1);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));

    worker.setupCapture(rate, choice, channels, 0.5);
    worker.command(Connection::TaskStartCapture, true);
    events.takeUntilDone(Connection::TaskStartCapture);
    QTEST(drive.scopeSettingWrites(1), "writes");
    // The first caption is expected even when no channel is chosen, so it says nothing about
    // arming. Only the waiting caption shows that the capture went ahead.
    QStringList expected{"Start capture"};
    if (channels.contains(true))
        expected << "Scope waiting..";
    QCOMPARE(captions, expected);
}

// "Capture on Apply" is set up by task 6 and armed once, by the next write of all parameters,
// before it writes anything else.
void WorkerTest::captureOnApply()
{
    SimDriveLink drive;
    drive.addNode(1, "pexa-pro");
    Connection worker;
    WorkerEvents events(worker);
    worker.connectDevice(drive.portName(), 1);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));
    // Fetches the parameters first, so that the worker has the drive's own values to write back in
    // the two Apply steps below.
    worker.getParams();
    events.takeUntilDone(Connection::TaskGetParams);

    worker.setupCapture(1000.0, 1, flagsAt({0}), 0.0);
    worker.command(Connection::TaskStartCapture, true);
    events.takeUntilDone(Connection::TaskStartCapture);
    QCOMPARE(drive.scopeSettingWrites(1).size(), 1); // the set-up alone
    // Two writes of all parameters, of which only the first may arm; the second shows that the
    // request to arm was used up.
    for (int apply = 0; apply < 2; ++apply) {
        worker.command(Connection::TaskSetParams, true);
        events.takeUntilDone(Connection::TaskSetParams);
    }

    const QList<QPair<int, int>> arm{{5011, 1}, {JBP_SCOPE_STATE, 1}};
    QCOMPARE(drive.scopeSettingWrites(1).count(arm), 1);
    // Positions in the log; -1 means not found. Only the first match of each kind is kept.
    int armAt = -1;
    int replyFormAt = -1;
    const std::vector<SimTransaction> log = drive.transactions(1);
    for (size_t i = 0; i < log.size(); ++i)
        for (const SimWrite &w : log[i].writes) {
            if (w.address == JBP_SCOPE_STATE && armAt < 0)
                armAt = int(i);
            // The first request for this reply length marks the start of the parameter write. The
            // log was not cleared, so such a write while connecting or reading the parameters
            // would be found here too and fail the comparison below.
            if (w.address == JBP_REPLY_PARAM_LEN && w.value == 3 && replyFormAt < 0)
                replyFormAt = int(i);
        }
    QVERIFY(armAt >= 0);
    // This also fails if the reply length was never set to 3, since replyFormAt would then still
    // be -1.
    QVERIFY(armAt < replyFormAt);
}

// The rows vary the number of channels, 3, 4 and 16, and thus how 2048 samples are shared out, and
// also the base rate and the unit conversion.
void WorkerTest::downloadCapture_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<Flags>("channels");
    QTest::addColumn<bool>("axsZero");

    QTest::newRow("torque, bus voltage, debug 2") << "pexa-pro" << flagsAt({0, 8, 13}) << false;
    QTest::newRow("velocity and position in the user's units") << "pexa" << flagsAt({2, 3, 4, 5}) << false;
    QTest::newRow("AXS 0: velocity and position all 0") << "pexa" << flagsAt({3, 5, 6}) << true;
    QTest::newRow("every channel, 17500 Hz base") << "kalder" << Flags(16, true) << false;
}

// A capture from set-up to plot: the status poll notices its end and queues the download, whose
// samples are exactly what the drive recorded, in the user's units.
void WorkerTest::downloadCapture()
{
    QFETCH(QString, profile);
    QFETCH(Flags, channels);
    QFETCH(bool, axsZero);
    SimDriveLink drive;
    drive.addNode(1, profile);
    // The recording takes no time and the samples follow a known pattern, so that the expected
    // value of each sample can be computed below.
    drive.scopeRecordsInstantly(1);
    drive.withNode(1, [](SimNode &n) { n.engine<SimScope>()->setTestPattern(true); });
    Connection worker;
    WorkerEvents events(worker);
    QStringList captions;
    QList<QList<CaptureData>> plots;
    Parameters table;
    QObject::connect(&worker, &Connection::updateCaptureButtonText, &events, [&](QString text) { captions << text; });
    QObject::connect(&worker, &Connection::plotReady, &events, [&](QList<CaptureData> c) { plots << c; });
    QObject::connect(&worker, &Connection::parametersRetreived, &events, [&](Parameters p) { table = p; });
    worker.connectDevice(drive.portName(), 1);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));
    worker.getParams();
    events.takeUntilDone(Connection::TaskGetParams);
    // Changes AXS in a copy of the fetched table and hands it to the worker. This has to come
    // after getParams, which would otherwise overwrite the 0 with the drive's value.
    if (axsZero) {
        table.setParamValue(QStringLiteral("AXS"), 0);
        worker.setParams(table);
    }
    // The second text is the velocity unit, to which the plot label adds "/s"; hence "mms" turns
    // into "[mms/s]" below.
    worker.setUnitTexts({QStringLiteral("mm"), QStringLiteral("mms"), QStringLiteral("mm")});

    worker.setupCapture(1000.0, 0, channels, 0.0);
    worker.command(Connection::TaskStartCapture, true);
    QTRY_COMPARE_WITH_TIMEOUT(plots.size(), 1, 10000);
    QTRY_COMPARE(captions, (QStringList{"Start capture", "Scope waiting..", "Downloading..", "Start capture"}));

    // The time axis must follow the rate the drive really uses, not the one requested. At 17500
    // Hz, 1000 Hz gives 16.5, rounded to divider 17, so the period is 18 / 17500 s, about 1.029 ms
    // instead of 1 ms.
    const double baseRate = worker.deviceIdentity().scopeBaseRate;
    const double period = scopeSamplePeriod(baseRate, scopeDividerForRate(baseRate, 1000.0));
    const double velocityScale = axsZero ? 0.0 : worker.convertRawVelocityToUserUnits(1.0);
    const double positionScale = axsZero ? 0.0 : worker.convertRawPositionToUserUnits(1.0);
    // Guards the test itself: with a scale of exactly 1, a conversion left out by the worker would
    // go unnoticed.
    QVERIFY(velocityScale != 1.0 && positionScale != 1.0);
    const QList<CaptureData> catalogue = scopeChannelCatalogue(560.0f);
    const QList<CaptureData> &plot = plots.first();
    QCOMPARE(plot.size(), 16);
    const int n = int(channels.count(true));
    // Counts the selected channels met so far, which is the channel's place in each round of
    // samples.
    int turn = 0;
    for (int i = 0; i < 16; ++i) {
        const CaptureData &c = plot[i];
        QCOMPARE(c.selected, channels[i]);
        if (!c.selected) {
            QVERIFY(c.samples.isEmpty());
            continue;
        }
        double scale = catalogue[i].scale;
        QString label = catalogue[i].label;
        // Velocity and position replace the catalogue's fixed scale by the user's units. With AXS
        // 0 that scale is 0, so the samples must be present but all 0.
        if (c.id == "velmeas" || c.id == "velreference") {
            scale = velocityScale;
            label += " [mms/s]";
        } else if (c.id == "posmeas" || c.id == "posreference") {
            scale = positionScale;
            label += " [mm]";
        }
        QCOMPARE(c.label, label);
        // The remainder goes to the first channels in turn. Three channels get 683, 683 and 682
        // samples, four get 512 each and sixteen get 128 each.
        QCOMPARE(c.samples.size(), 2048 / n + (turn < 2048 % n ? 1 : 0));
        // The simulated pattern depends on the position of the channel's mask bit and on the
        // round, so two swapped channels would be detected.
        const int bit = std::countr_zero(unsigned(c.channelMask));
        for (int k = 0; k < c.samples.size(); ++k) {
            const int32_t raw = simScopeSample(bit, k);
            // The 32 bits are reinterpreted before widening to double; converting the signed value
            // first would keep the minus sign.
            const double value = c.unsignedSample ? double(uint32_t(raw)) : double(raw);
            QCOMPARE(c.samples[k], qMakePair(k * period, value * scale));
        }
        ++turn;
    }

    // One exchange points the replies at the sample data, then 68 blocks of 30 indexes and one of 8.
    const std::vector<SimTransaction> log = drive.transactions(1);
    // The exact content of the exchange that starts the download. It ends by selecting the index
    // parameter, so the following exchanges can consist of index values without an address.
    const std::vector<SimItem> pointAtSamples{{JB_ITEM_SETADDR, JBP_REPLY_PARAM_LEN},
                                              {JB_ITEM_VALUE24, 0},
                                              {JB_ITEM_SETADDR, JBP_REPLY_PARAM_ADDR},
                                              {JB_ITEM_VALUE24, JBP_SCOPE_SAMPLE_DATA},
                                              {JB_ITEM_SETADDR, JBP_SCOPE_SAMPLE_INDEX}};
    const auto start =
        std::find_if(log.cbegin(), log.cend(), [&](const SimTransaction &t) { return t.items == pointAtSamples; });
    QVERIFY(start != log.cend());
    QList<int> blocks;
    // Counts the items of each following exchange until one no longer starts with a plain value.
    // The 68 * 30 + 8 = 2048 indexes cover the whole buffer without a gap or a repeat.
    for (auto t = start + 1; t != log.cend() && t->items.front().type == JB_ITEM_VALUE24; ++t)
        blocks << int(t->items.size());
    QCOMPARE(blocks, QList<int>(68, 30) << 8);
}

// A recording that starts at once is asked about when it is due to end (2048 samples of one signal
// every second period of the 20000 Hz base rate: 204.8 ms), not at the next idle poll after it.
void WorkerTest::captureEndAskedWhenDue()
{
    SimDriveLink drive;
    drive.addNode(1, "pexa");
    Connection worker;
    WorkerEvents events(worker);
    QElapsedTimer clock;
    clock.start();
    // Written on the worker's thread and read on the test's, hence atomic. By the time the plot
    // arrives, both have been set.
    std::atomic<qint64> waiting = -1;
    std::atomic<qint64> downloading = -1;
    // Taken on the worker's thread, as the worker reaches each step.
    QObject::connect(
        &worker, &Connection::updateCaptureButtonText, &worker,
        [&](QString text) {
            if (text == "Scope waiting..")
                waiting = clock.elapsed();
            else if (text == "Downloading..")
                downloading = clock.elapsed();
        },
        Qt::DirectConnection);
    // A plain int is enough here: unlike the direct connection above, this lambda has a context
    // object on the test's thread and runs there.
    int plots = 0;
    QObject::connect(&worker, &Connection::plotReady, &events, [&] { ++plots; });
    worker.connectDevice(drive.portName(), 1);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));

    // 10000 Hz at the 20000 Hz base rate gives divider 1. With a single channel all 2048 samples
    // are its own, so the recording lasts 2048 / 10000 s.
    worker.setupCapture(10000.0, 0, flagsAt({3}), 0.0);
    worker.command(Connection::TaskStartCapture, true);
    QTRY_COMPARE_WITH_TIMEOUT(plots, 1, 10000);
    const qint64 recordingMs = 205;
#if defined(__SANITIZE_ADDRESS__)
    const qint64 slack = 250; // a status poll of the sanitized build can take 100 ms and more
#else
    const qint64 slack = 100; // the next idle poll would come some 200 ms later
#endif
    // The time from the waiting caption to the download caption. The 5 ms below the recording time
    // absorb the rounding up to 205 and the moment between arming and caption; the upper limit
    // shows that the question did not wait for the next idle poll.
    const qint64 took = downloading - waiting;
    QVERIFY2(took >= recordingMs - 5 && took < recordingMs + slack, qPrintable(QString::number(took)));
}

// When the recording is due the drive is asked only for its scope state, not for the whole status
// poll: the download follows the arming with one exchange in between, beside its own set-up read.
void WorkerTest::captureEndAskedInOneExchange()
{
    SimDriveLink drive;
    drive.addNode(1, "pexa-pro");
    Connection worker;
    WorkerEvents events(worker);
    int plots = 0;
    QObject::connect(&worker, &Connection::plotReady, &events, [&] { ++plots; });
    worker.connectDevice(drive.portName(), 1);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));

    worker.setupCapture(20000.0, 0, flagsAt({0, 3}), 0.0); // 1024 rounds at 20000 Hz: 51.2 ms
    worker.command(Connection::TaskStartCapture, true);
    QTRY_COMPARE_WITH_TIMEOUT(plots, 1, 10000);

    const std::vector<SimTransaction> log = drive.transactions(1);
    // The exchange that arms is the first to write 1 to the scope state.
    const auto armed = std::find_if(log.cbegin(), log.cend(), [](const SimTransaction &t) {
        return std::find(t.writes.cbegin(), t.writes.cend(), SimWrite{1, JBP_SCOPE_STATE, 1, 0}) != t.writes.cend();
    });
    QVERIFY(armed != log.cend());
    // The search starts at the arming exchange, so the result cannot lie before it. The download
    // begins where the replies are pointed at the sample data.
    const auto downloading = std::find_if(armed, log.cend(), [](const SimTransaction &t) {
        return std::find(t.items.cbegin(), t.items.cend(), SimItem{JB_ITEM_VALUE24, JBP_SCOPE_SAMPLE_DATA})
               != t.items.cend();
    });
    QVERIFY(downloading != log.cend());
    // The end asked, then the download's read of the drive's channel mask and divider.
    QCOMPARE(std::distance(armed, downloading) - 1, 2);
}

// The faults hit either a block of samples in the middle of the download or the read that comes
// before the first sample. All of them must end in the same way.
void WorkerTest::downloadStopsAtFailure_data()
{
    QTest::addColumn<SimFaultKind>("kind");
    QTest::addColumn<int>("address"); // what the spoiled requests touch
    QTest::addColumn<int>("nth");     // the n-th such request (0: every one)
    QTest::addColumn<int>("times");   // how many it spoils (-1: all)
    QTest::newRow("a lost block") << SimFaultKind::Silence << int(JBP_SCOPE_SAMPLE_INDEX) << 10 << 1;
    QTest::newRow("a block answered late") << SimFaultKind::Late << int(JBP_SCOPE_SAMPLE_INDEX) << 10 << 1;
    QTest::newRow("a corrupted block") << SimFaultKind::BadCrc << int(JBP_SCOPE_SAMPLE_INDEX) << 10 << 1;
    // The drive stays silent for all requests that touch the sample index, so a worker that went
    // on would wait for a time-out at each block.
    QTest::newRow("the drive falls silent") << SimFaultKind::Silence << int(JBP_SCOPE_SAMPLE_INDEX) << 0 << -1;
    QTest::newRow("the channel mask lost") << SimFaultKind::Silence << int(JBP_SCOPE_CHANNEL_MASK) << 1 << 1;
    QTest::newRow("the divider corrupted") << SimFaultKind::BadCrc << int(JBP_SCOPE_DIVIDER) << 1 << 1;
}

// A download that does not complete is a failure: it ends at the failed exchange (a reply that comes
// late is never taken for a later block's, a silent drive costs one time-out), nothing is plotted,
// and the log says why.
void WorkerTest::downloadStopsAtFailure()
{
    QFETCH(SimFaultKind, kind);
    QFETCH(int, address);
    QFETCH(int, nth);
    QFETCH(int, times);
    SimDriveLink drive;
    drive.addNode(1, "pexa");
    Connection worker;
    WorkerEvents events(worker);
    QStringList captions;
    QStringList logs;
    int plots = 0;
    QObject::connect(&worker, &Connection::updateCaptureButtonText, &events, [&](QString text) { captions << text; });
    QObject::connect(&worker, &Connection::plotReady, &events, [&] { ++plots; });
    QObject::connect(&worker, &Connection::logMessage, &events,
                     [&](QString text, QString cssClass) { logs << cssClass + " " + text; });
    worker.connectDevice(drive.portName(), 1);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));

    // Bits 1 and 4, for channels 0 and 3, are set directly in the drive. The download goes by the
    // drive's mask, so no capture has to be set up or started first.
    drive.setRegister(1, JBP_SCOPE_CHANNEL_MASK, 0x2 | 0x10);
    drive.clearLog();
    SimFault fault;
    fault.kind = kind;
    fault.node = 1;
    fault.paramAddress = address;
    fault.nth = nth;
    fault.times = times;
    fault.delayMs = 1500;
    drive.addFault(fault);
    QElapsedTimer timer;
    timer.start();
    worker.command(Connection::TaskDownloadCapture, true);
    const QStringList report = events.takeUntilDone(Connection::TaskDownloadCapture);
    // The limit leaves room for one time-out or for the reply that comes 1500 ms late, but not for
    // a wait at each of the remaining blocks.
    QVERIFY2(timer.elapsed() < 2500, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(!report.filter(QRegularExpression("^error Communication error flags: <br>")).isEmpty(),
             qPrintable(report.join('\n')));
    // A lost mask must not be taken for a mask of 0, which would be reported as having nothing to
    // download.
    QVERIFY2(report.filter("No scope data").isEmpty(), qPrintable(report.join('\n')));
    // The caption has to return to its idle text after a failure too, or the button would keep
    // showing a download that is over.
    QTRY_COMPARE(captions, (QStringList{"Start capture", "Downloading..", "Start capture"}));
    QCOMPARE(logs.size(), 1);
    const QRegularExpressionMatch failed =
        QRegularExpression(
            "^error Capture download failed at sample (\\d+) of 2048: the drive's reply was lost or damaged. "
            "Nothing was plotted.$")
            .match(logs.first());
    QVERIFY2(failed.hasMatch(), qPrintable(logs.first()));
    QVERIFY(failed.captured(1).toInt() < 2048);
    // No sample was asked for after the failed block.
    int lastAsked = -1;
    for (const SimTransaction &t : drive.transactions(1)) {
        if (!t.items.empty() && t.items.size() <= 30
            && std::all_of(t.items.cbegin(), t.items.cend(),
                           [](const SimItem &i) { return i.type == JB_ITEM_VALUE24; }))
            lastAsked = std::max(lastAsked, t.items.back().value);
    }
    // The message names the first sample of the failed block, and a block has up to 30 indexes.
    // With a failure at sample 270, the highest index asked for may be 299.
    QVERIFY2(lastAsked < failed.captured(1).toInt() + 30, qPrintable(QString::number(lastAsked)));
    // Leaves time for a plot signal still under way to be delivered before the count is taken as
    // final.
    QTest::qWait(100);
    QCOMPARE(plots, 0);
    QVERIFY(events.takeUntilDone(Connection::TaskDisconnect).contains("status 0 Disconnected"));
}

void WorkerTest::downloadWithoutChannels()
{
    SimDriveLink drive;
    drive.addNode(1, "pexa");
    Connection worker;
    WorkerEvents events(worker);
    QStringList captions;
    int plots = 0;
    QObject::connect(&worker, &Connection::updateCaptureButtonText, &events, [&](QString text) { captions << text; });
    QObject::connect(&worker, &Connection::plotReady, &events, [&] { ++plots; });
    worker.connectDevice(drive.portName(), 1);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));

    // The drive's channel mask is 0: whatever was set up here, there is nothing to download.
    worker.setupCapture(1000.0, 0, flagsAt({0}), 0.0);
    // The download is requested without starting the capture, so the channel chosen in the worker
    // has not been written to the drive.
    worker.command(Connection::TaskDownloadCapture, true);
    QVERIFY(events.takeUntilDone(Connection::TaskDownloadCapture)
                .contains("error No scope data available for download, perform a capture first"));
    // Even with nothing to fetch, the caption changes to downloading and back, as it does for a
    // failed download.
    QTRY_COMPARE(captions, (QStringList{"Start capture", "Downloading..", "Start capture"}));
    QCOMPARE(plots, 0);
}

// A set-up made while a download runs keeps its channel selection: the download takes the
// selection from the drive for itself only.
void WorkerTest::setupDuringDownload()
{
    SimDriveLink drive;
    drive.addNode(1, "pexa");
    Connection worker;
    WorkerEvents events(worker);
    QStringList captions;
    QObject::connect(&worker, &Connection::updateCaptureButtonText, &events, [&](QString text) { captions << text; });
    worker.connectDevice(drive.portName(), 1);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));

    drive.setRegister(1, JBP_SCOPE_CHANNEL_MASK, 0x2);
    // The stall holds the download open long enough for the set-up below to fall into it with
    // certainty.
    drive.silence(1, JBP_SCOPE_SAMPLE_INDEX, 1); // the download stalls for one read time-out
    worker.command(Connection::TaskDownloadCapture, true);
    // Waits until the download is seen to run, then a little longer, so that it has already taken
    // the mask 0x2 from the drive when the new selection arrives.
    QTRY_VERIFY(captions.contains("Downloading.."));
    QTest::qWait(300);
    worker.setupCapture(1000.0, 0, flagsAt({8}), 0.0);
    events.takeUntilDone(Connection::TaskDownloadCapture);
    events.takeUntilDone(Connection::TaskDisconnect); // the missed reply ends the connection

    // Connects again, because the selection made during the download must also outlast the lost
    // connection.
    worker.connectDevice(drive.portName(), 1);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));
    worker.command(Connection::TaskStartCapture, true);
    events.takeUntilDone(Connection::TaskStartCapture);
    // The first settings written must be those of channel 8, mask 0x200, and not the 0x2 the
    // download worked with. value(0) returns an empty list if nothing was written, so the
    // comparison fails cleanly where an index would abort.
    QCOMPARE(drive.scopeSettingWrites(1).value(0), (QList<QPair<int, int>>{{5020, 0x200}, {5012, 19}}));
}
