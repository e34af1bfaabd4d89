// Reading and writing the whole parameter table, clearing faults, drive settings files, and the
// window's direct access to the table.

#include "connection.h"

#include "int32conversion.h"
#include "tracecategories.h"

#include <QMutexLocker>
#include <QStringList>

#include <optional>

namespace {

constexpr int feedbackMaxUnlimited = 1073741824; // 2^30, the FBR maximum a drive reports as -1
constexpr double caoCountsPerPercent = 163.84;

bool isCM(const SingleParam &p)
{
    return p.name == QLatin1String("CM");
}

constexpr unsigned overrideSlots = 3;

QString overrideAddressName(unsigned slot)
{
    return QStringLiteral("overrideAddr%1").arg(slot);
}

struct OverrideWrite
{
    qint16 address;
    qint32 value;
};

// What override slot `slot` (1 .. 3) of the table writes on every Apply: an address and a value; none
// while its address is 0.
std::optional<OverrideWrite> overrideWrite(const Parameters &table, unsigned slot)
{
    const double address = table.getParam(overrideAddressName(slot)).value;
    if (address == 0)
        return std::nullopt;
    return OverrideWrite{truncateToAddress(address),
                         truncateToInt32(table.getParam(QStringLiteral("overrideVal%1").arg(slot)).value)};
}

// What a settings file may hold beyond what the table decides itself: choices the window offers,
// and override slots that never aim at the device command register or at a read-only parameter.
SettingsFileRules settingsFileRules(const Parameters &table, bool connected, const QHash<QString, int> &choices)
{
    SettingsFileRules rules;
    rules.keepLimits = connected;
    rules.choiceCounts = choices;
    for (unsigned slot = 1; slot <= overrideSlots; ++slot)
        rules.addressEntries << overrideAddressName(slot);
    rules.unwritableAddresses.insert(JBP_DEVICE_COMMAND);
    for (int i = 0; i < table.getParamCount(); ++i) {
        const SingleParam p = table.getParam(i);
        if (p.readonly)
            rules.unwritableAddresses.insert(truncateToAddress(p.addr));
    }
    return rules;
}

// The override slots the table sets, each with its address and value; empty when none does.
QString overrideSlotsText(const Parameters &table)
{
    QStringList lines;
    for (unsigned slot = 1; slot <= overrideSlots; ++slot) {
        if (const std::optional<OverrideWrite> write = overrideWrite(table, slot))
            lines << Connection::tr("address %1: %2").arg(write->address).arg(write->value);
    }
    if (lines.isEmpty())
        return {};
    return Connection::tr("these parameter overrides are written on every Apply:") + QStringLiteral("<br>")
           + lines.join(QStringLiteral("<br>"));
}

} // namespace

void Connection::setParams(Parameters p)
{
    QMutexLocker locker(&paramMutex);
    params = p;
}

void Connection::setValueChoices(QHash<QString, int> choiceCounts)
{
    QMutexLocker locker(&paramMutex);
    valueChoices = choiceCounts;
}

double Connection::getActiveParamValue(QString name)
{
    QMutexLocker locker(&paramMutex);
    return params.getParam(name).value;
}

void Connection::emitParameters()
{
    Parameters copy;
    {
        QMutexLocker locker(&paramMutex);
        copy = params;
    }
    emit parametersRetreived(copy, true);
}

float Connection::getAutozeroedCAOValueInPercents()
{
    int flags;
    double cao;
    {
        QMutexLocker locker(&paramMutex);
        flags = truncateToInt32(params.getParam(QStringLiteral("FLAGS")).value);
        cao = params.getParam(QStringLiteral("CAO")).value;
    }
    double sum = 0;
    for (const std::atomic<float> &sample : setpointHistory)
        sum += sample.load(std::memory_order_relaxed);
    const double average = sum * 0.125;
    const double newValue = (flags & JB_FLAGS_CED) && average < 0 ? cao + average / caoCountsPerPercent
                                                                  : cao - average / caoCountsPerPercent;
    qCDebug(lcWorker) << "Setpoint average" << average << "new CAO" << newValue;
    return float(newValue);
}

int Connection::generateDividerValue(int resolution, int maximumSpeed)
{
    const double r = 32767 / (resolution * 4.0 * maximumSpeed / 60.0 / 2500.0);
    if (r < 25)
        return 25;
    if (r < 50)
        return 50;
    if (r < 200)
        return 200;
    if (r < 400)
        return 400;
    return 800;
}

bool Connection::autoSetDIVvalue()
{
    QMutexLocker locker(&paramMutex);
    SingleParam div = params.getParam(QStringLiteral("DIV"));
    const SingleParam mms = params.getParam(QStringLiteral("MMS"));
    const SingleParam fbr = params.getParam(QStringLiteral("FBR"));
    const QString missing = QStringLiteral("NULL");
    if (div.name == missing || mms.name == missing || fbr.name == missing)
        return false;
    const int divider = generateDividerValue(truncateToInt32(fbr.value), truncateToInt32(mms.value));
    qCDebug(lcWorker) << "DIV autoset to " << divider;
    div.value = divider;
    return params.replaceParam(div);
}

void Connection::requestParamStruct(int index)
{
    const short addr = short(params.getParam(index).addr);
    busStatus |= jbAppendGetParamCommandToQueue(busHandle, addr);
    busStatus |= jbAppendGetParamCommandToQueue(busHandle, short(addr | JBP_MIN_OFFSET));
    busStatus |= jbAppendGetParamCommandToQueue(busHandle, short(addr | JBP_MAX_OFFSET));
    if (busStatus != int(JB_OK))
        qCDebug(lcWorker) << "err1 " << busStatus;
}

void Connection::fillParamStruct(int index)
{
    int value = 0;
    int min = 0;
    int max = 0;
    busStatus |= jbGetQueuedGetParamReturnValue(busHandle, &value);
    busStatus |= jbGetQueuedGetParamReturnValue(busHandle, &min);
    busStatus |= jbGetQueuedGetParamReturnValue(busHandle, &max);
    SingleParam p = params.getParam(index);
    p.value = p.convertToGUIScale(value);
    p.min = p.convertToGUIScale(min);
    p.max = p.convertToGUIScale(max == -1 && p.name == QLatin1String("FBR") ? feedbackMaxUnlimited : max);
    params.replaceParam(p, index);
    if (busStatus != int(JB_OK))
        qCDebug(lcWorker) << "err2 " << busStatus;
}

// An override slot is written as the table's entries are, with its address named in a report.
void Connection::setOverriddenParam(unsigned n)
{
    if (n < 1 || n > overrideSlots)
        return;
    std::optional<OverrideWrite> write;
    {
        QMutexLocker locker(&paramMutex);
        write = overrideWrite(params, n);
    }
    if (!write)
        return;
    qCDebug(lcWorker) << "overriding " << write->address << " to " << write->value;
    writeSettingsEntry(undefinedParam(write->address, write->value), true);
}

// One entry of the write of all parameters. The reply form set at the task's start returns each
// write's command status: the error bits the write raised in the drive, 0 when it took the value.
// A value the drive refused is reported naming its entry, also before any earlier report; while
// errorsReported, every entry's exchange is followed by the check of the drive's error register.
void Connection::writeSettingsEntry(const SingleParam &p, bool write)
{
    int refused = 0;
    if (write)
        busStatus |=
            writeTransaction(short(p.addr), truncateToInt32(p.convertToDeviceScale(p.value)), Pass::Step, &refused);
    if (errorsReported || (refused != 0 && !taskFailed())) {
        checkJBErrors();
        deviceErrors |= refused;
        const QString report = stringifyJBBusErrors(&p);
        if (!report.isEmpty())
            emit error(report);
    }
}

// Writes every writable entry the drive has, changed or not, in table order, then the override
// slots. A drive that stops answering ends the task at once: each further entry would cost a read
// time-out while the window waits for the parameter lock.
void Connection::setParamsTask()
{
    qCDebug(lcWorker) << "   SET PARAMS";
    // "Capture on Apply": the capture is armed before anything is written; not by the write that
    // the close prompts keep, as nobody will be left to download it.
    if (captureOnApply && !quitting())
        startWaitingScopeTrigger();
    setParameter(JBP_REPLY_PARAM_LEN, JB_REPLY_FORM_STATUS, false);
    if (taskFailed())
        return;

    QMutexLocker locker(&paramMutex);
    for (int i = 0; i < params.getParamCount(); ++i) {
        if (!isParamAvailableInCurrentDevice(i))
            continue;
        SingleParam p = params.getParam(i);
        qCDebug(lcWorker) << "       SET PARAM " << i << p.name << p.value;
        if (p.readonly)
            continue;
        if (isCM(p)) {
            const int mode = truncateToInt32(p.value);
            if (lastControlMode != p.value)
                emit controlModeChanged(mode);
            lastControlMode = mode;
        }
        writeSettingsEntry(p, p.name != QLatin1String("TTR") || capabilities.contains(CapScopeArmParameter));
        if (taskFailed())
            return;
    }
    for (unsigned n = 1; n <= overrideSlots && !taskFailed(); ++n)
        setOverriddenParam(n);
}

// An entry whose exchange fails keeps the value it had: what the library left is no reading.
void Connection::getParamsTask()
{
    QMutexLocker locker(&paramMutex);
    std::optional<SingleParam> stoppedAt;
    for (int i = 0; i < params.getParamCount(); ++i) {
        SingleParam p = params.getParam(i);
        if (!isParamAvailableInCurrentDevice(i)) {
            if (!p.name.startsWith(QLatin1String("CAPS"))) {
                p.value = -1.0;
                params.replaceParam(p, i);
            }
            continue;
        }
        busStatus |= exchange(Pass::Step, [&] {
            requestParamStruct(i);
            jbExecuteCommandQueue(busHandle, uint8_t(taskNodeAddress));
            fillParamStruct(i);
        });
        const bool failed = taskFailed();
        if (failed)
            params.replaceParam(p, i);
        if (errorsReported)
            checkJBErrors();
        const QString report = stringifyJBBusErrors(p.addr, -1);
        if (!report.isEmpty())
            emit error(report);
        if (failed) {
            stoppedAt = p;
            break;
        }
        if (isCM(p))
            lastControlMode = truncateToInt32(params.getParam(i).value);
    }
    emit parametersRetreived(params, false);
    emit parametersReadEnded(!stoppedAt, stoppedAt ? stoppedAt->name : QString(), stoppedAt ? stoppedAt->addr : 0);
}

void Connection::clearFaultsTask()
{
    qCDebug(lcWorker) << "clearfaults";
    queuedWrite(JBP_FAULT_BITS, 0);
}

void Connection::saveSettingsFileTask()
{
    QString fileName;
    {
        QMutexLocker locker(&taskMutex);
        fileName = settingsFileName;
    }
    QMutexLocker locker(&paramMutex);
    // Without an identified drive (never connected, or a connect that failed its version check,
    // whose hwType names a drive with no capabilities read) nothing tells which entries the drive
    // has: keep every entry then, and let a later Apply write what the drive has.
    const QString result = driveIdentified ? params.saveToFile(fileName, deviceModelName(hwType, false), capabilities)
                                           : params.saveAllToFile(fileName);
    if (!result.isEmpty())
        emit error(result);
}

// The writable entries of the drive whose value lies outside the drive's limits, each with the value
// its widget takes in its place (the nearest limit); empty when there are none. A spin box holds the
// taken value by its range; a value that picks one of the window's choices is taken in the table
// itself, so that its combo box shows the choice that Apply writes. Called with the parameter lock
// held.
QString Connection::valuesOutsideLimitsText()
{
    QStringList lines;
    for (int i = 0; i < params.getParamCount(); ++i) {
        SingleParam p = params.getParam(i);
        if (p.readonly || !isParamAvailableInCurrentDevice(i))
            continue;
        const double taken = p.valueWithinLimits();
        if (taken == p.value)
            continue;
        lines << tr("%1: %2 in the file, %3 taken")
                     .arg(p.name, QString::number(p.value, 'g', 15), QString::number(taken, 'g', 15));
        if (valueChoices.contains(p.name)) {
            p.value = taken;
            params.replaceParam(p, i);
        }
    }
    if (lines.isEmpty())
        return {};
    return tr("these values of the file lie outside the limits of the connected drive:") + QStringLiteral("<br>")
           + lines.join(QStringLiteral("<br>"));
}

void Connection::loadSettingsFileTask()
{
    QString fileName;
    {
        QMutexLocker locker(&taskMutex);
        fileName = settingsFileName;
    }
    QMutexLocker locker(&paramMutex);
    // While a drive is connected its limits stay: a file's wider ones would let the window take
    // values that the drive refuses on Apply.
    QString result = params.loadFromFile(fileName, settingsFileRules(params, connected, valueChoices));
    const bool loaded = result.isEmpty() || result.startsWith(QLatin1String("Warning"));
    if (loaded) {
        // Nothing the file sets changes silently: values the drive's limits hold, and the override
        // slots, which write outside the catalogue on every Apply.
        for (const QString &notice : {connected ? valuesOutsideLimitsText() : QString(), overrideSlotsText(params)}) {
            if (!notice.isEmpty())
                result += (result.isEmpty() ? QStringLiteral("Warning: ") : QStringLiteral("<br><br>")) + notice;
        }
    }
    if (!result.isEmpty())
        emit error(result);
    if (loaded)
        emit parametersRetreived(params, true);
    setDeviceSpecificVariables(truncateToInt32(params.getParam(QStringLiteral("HWTYPE")).value));
    if (!connected) {
        // An offline window shows the features of the drive the file came from.
        caps1 = truncateToInt32(params.getParam(QStringLiteral("CAPS1")).value);
        caps2 = truncateToInt32(params.getParam(QStringLiteral("CAPS2")).value);
        updateDeviceCapabilities();
    }
}
