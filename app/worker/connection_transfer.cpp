// Reading and writing the whole parameter table, clearing faults, drive settings files, and the
// window's direct access to the table.

#include "connection.h"

#include "int32conversion.h"
#include "overrideslots.h"
#include "settingsfileload.h"
#include "tracecategories.h"

#include <QMutexLocker>

#include <optional>

namespace {

constexpr int feedbackMaxUnlimited = 1073741824; // 2^30, the FBR maximum a drive reports as -1
constexpr double caoCountsPerPercent = 163.84;

bool isCM(const SingleParam &p)
{
    return p.name == QLatin1String("CM");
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
    if (n < 1 || n > overrideSlotCount)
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
    for (unsigned n = 1; n <= overrideSlotCount && !taskFailed(); ++n)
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

void Connection::loadSettingsFileTask()
{
    QString fileName;
    {
        QMutexLocker locker(&taskMutex);
        fileName = settingsFileName;
    }
    QMutexLocker locker(&paramMutex);
    SettingsFileLoad load;
    load.connected = connected;
    if (connected) {
        load.deviceModelName = deviceModelName(hwType, false);
        load.capabilities = capabilities;
    }
    load.choices = valueChoices;
    const QString result = loadSettingsFile(params, fileName, load);
    if (!result.isEmpty())
        emit error(result);
    if (settingsFileLoaded(result))
        emit parametersRetreived(params, true);
    setDeviceSpecificVariables(truncateToInt32(params.getParam(QStringLiteral("HWTYPE")).value));
    if (!connected) {
        // An offline window shows the features of the drive the file came from.
        caps1 = truncateToInt32(params.getParam(QStringLiteral("CAPS1")).value);
        caps2 = truncateToInt32(params.getParam(QStringLiteral("CAPS2")).value);
        updateDeviceCapabilities();
    }
}
