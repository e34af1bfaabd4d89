// Connecting to a drive, identifying it, checking its versions and capabilities, the bus scan and
// the disconnect.

#include "connection.h"

#include "buserrorreport.h"
#include "devicecapabilities.h"
#include "makersite.h"
#include "tracecategories.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <algorithm>

namespace {

// Wait allowed for a drive that is being connected. It is far longer than the scan's, because one
// missed reply here fails the whole connect.
constexpr int connectTimeoutMs = 1000;
// Kept short because one pass probes 44 addresses, 1 to 32 and 244 to 255. At one timeout each, a
// silent bus costs 44 x 30 ms = 1.32 s; with the connect timeout it would be 44 s.
constexpr int scanTimeoutMs = 30;

// The bus scan visits these node addresses.
int nextScanAddress(int address)
{
    // Skips the gap from 33 to 243: 31 gives 32, 32 gives 244, 244 gives 245. The end at 255 is
    // not handled here, so the caller has to test for it before calling.
    return address == 32 ? 244 : address + 1;
}

QString unableToConnectText()
{
    // A free function has no tr(), so the context "Connection" is named explicitly to find the
    // text among the translations of that class.
    return QCoreApplication::translate("Connection", "Unable to connect. Possibly incompatible COM adapter selected or "
                                                     "device is already used by another application");
}

} // namespace

// Returns the family without storing it; checkFWversion() sets modelFamily itself. The rate set
// here reaches other readers once updateDeviceCapabilities() copies it into identity.
int Connection::setDeviceSpecificVariables(int hardwareType)
{
    const int family = getDeviceModelFamily(hardwareType);
    scopeBaseRate = family == FamilyKalder ? 17500.0 : 20000.0;
    return family;
}

// This and the next three tests compare the family found by the latest identification.
// disconnectTask() does not reset it, so they do not tell whether a drive is connected.
bool Connection::isKalder() const
{
    return modelFamily == FamilyKalder;
}

bool Connection::isPexa() const
{
    return modelFamily == FamilyPexa;
}

bool Connection::isNuvik() const
{
    return modelFamily == FamilyNuvik;
}

bool Connection::isOEMDrive() const
{
    return modelFamily == FamilyOEM;
}

// Decided by the text of the model name, in any letter case, and not by modelFamily like the tests
// above.
bool Connection::isPexaPro() const
{
    return deviceModelName(hwType, false).contains(QLatin1String("PEXA PRO"), Qt::CaseInsensitive);
}

// The values are matched to the members of CapabilityInputs by position, so their order must agree
// with that type, as in the similar list in checkFWversion().
CapabilityInputs Connection::identifiedDrive() const
{
    return {modelFamily, isPexaPro(), caps1, caps2, bkFirmwareVersion, protocolVersion};
}

// Works out the capabilities from the task's own members and then publishes them with the
// identity. Code reading through deviceIdentity() or deviceHasCapability() sees a new drive only
// after this has run.
void Connection::updateDeviceCapabilities()
{
    capabilities = grantCapabilities(identifiedDrive());
    // Taken after the capabilities are computed, so it covers just the copying, and readers get
    // either the old set or the complete new one.
    QMutexLocker locker(&identityMutex);
    identity.hwType = hwType;
    identity.firmwareVersion = firmwareVersion;
    identity.bkFirmwareVersion = bkFirmwareVersion;
    identity.protocolVersion = protocolVersion;
    identity.caps1 = caps1;
    identity.caps2 = caps2;
    identity.modelFamily = modelFamily;
    identity.scopeBaseRate = scopeBaseRate;
    identity.capabilities = capabilities;
}

Connection::DeviceIdentity Connection::deviceIdentity() const
{
    // The returned copy is made before the locker is destroyed, so its fields belong together and
    // later updates do not alter it.
    QMutexLocker locker(&identityMutex);
    return identity;
}

// Answers from the published identity. During a connect that is still the earlier one, which is
// why the connect code asks grantCapabilities() directly.
bool Connection::deviceHasCapability(Capability capability) const
{
    QMutexLocker locker(&identityMutex);
    return identity.capabilities.contains(capability);
}

bool Connection::isParamAvailableInCurrentDevice(int index)
{
    QMutexLocker locker(&paramMutex);
    return params.getParam(index).supportedInDevice(deviceModelName(hwType, false), capabilities);
}

// Any failed exchange of a connect ends it: a drive that does not answer is reported as such (its
// model and versions are unknown, not unsupported, and capabilities it did not report are not
// taken as missing). A connect ended by a quit request is only traced.
bool Connection::identificationFailed()
{
    if (!taskFailed())
        return false;
    emit statusChanged(false, tr("Connect failed"));
    // A failed task with taskFailure at zero was stopped by a quit request, not by a bus error.
    if (taskFailure != 0)
        emit error(tr("The device did not answer at node %1. ").arg(taskNodeAddress)
                   + busErrorReportText(busStatus | taskFailure, 0, nullptr, troubleshootingPage));
    else
        qCDebug(lcWorker) << "connect ended: quitting";
    busStatus = 0;
    return true;
}

// Reads type and versions, finds the row for the model and judges the versions. True lets the
// connect go on, which includes a drive whose upgrade is merely recommended; on false the messages
// have been emitted and the caller closes the bus.
bool Connection::checkFWversion()
{
    DriveVersions versions;
    readParameters(JBP_DEVICE_TYPE, hwType, JBP_FIRMWARE_VERSION, firmwareVersion, JBP_FIRMWARE_COMPAT,
                   versions.firmwareCompat);
    modelFamily = getDeviceModelFamily(hwType);
    readParameters(JBP_JB_VERSION, protocolVersion, JBP_PROTOCOL_COMPAT, versions.protocolCompat);
    if (identificationFailed())
        return false;
    // Placed after the failure check, so the scope rate is not derived from a hardware type that
    // could not be read.
    setDeviceSpecificVariables(hwType);
    versions.firmware = firmwareVersion;
    versions.protocol = protocolVersion;

    // Integer division groups types by thousands: 4000 to 4999 all give 4 and share a row. The
    // first matching row is used.
    const auto row = std::find_if(supportedVersions.cbegin(), supportedVersions.cend(),
                                  [&](const SupportedVersion &r) { return r.hwTypeThousands == hwType / 1000; });
    // Has to stay ahead of the uses of *row below, as the end iterator must not be dereferenced.
    if (row == supportedVersions.cend()) {
        emit statusChanged(false, tr("Unsupported device connected, try upgrading Tunelo"));
        emit error(tr("Unsupported device model connected. Try upgrading Tunelo to latest version. "
                      "Connected device ID ")
                   + QString::number(hwType));
        return false;
    }

    VersionVerdict verdict;
    if (bootloaderMode) {
        verdict = bootloaderVersionVerdict(versions);
    } else {
        readParameters(JBP_CORE_FIRMWARE, bkFirmwareVersion, JBP_CORE_FIRMWARE_COMPAT, versions.bkFirmwareCompat);
        if (identificationFailed())
            return false;
        versions.bkFirmware = bkFirmwareVersion;
        verdict = firmwareVersionVerdict(*row, versions);
    }
    if (verdict == VersionVerdict::Supported)
        return true;

    // A drive too old to be used is sent into firmware-upgrade mode when it can go there. Whether it
    // can is decided from this drive's own model family, not the previous drive's list.
    const bool tooOld = verdict == VersionVerdict::FirmwareTooOld || verdict == VersionVerdict::CoreTooOld;
    // The capability words are passed as 0 because connectTask() reads them only after this check
    // has passed.
    const bool restart = tooOld
                         && grantCapabilities({modelFamily, isPexaPro(), 0, 0, bkFirmwareVersion, protocolVersion})
                                .contains(CapRestartToDFU);
    // The verdict is reported before the restart, and the message is told whether one follows.
    emit error(versionCheckMessage(verdict, *row, versions, restart));
    if (restart)
        restartToDFUMode();
    return verdict == VersionVerdict::UpgradeRecommended;
}

// Opens the bus, finds the operating mode, checks the versions, reads the capabilities and
// finishes the remaining exchanges; only then are the members published and the connection
// announced. Failures after the bus has opened leave through closeFailedConnect().
void Connection::connectTask()
{
    {
        // The inner block releases the mutex before the slow bus exchanges start.
        QMutexLocker locker(&taskMutex);
        forceEnableRequested = false;
    }
    qCDebug(lcWorker) << "connecting" << taskPortName;
    // A connect while a bus is open replaces it.
    if (busHandle != -1) {
        jbCloseBus(busHandle);
        busHandle = -1;
        connected = false;
    }

    driveIdentified = false;
    endingAfterError = false;
    faultLocationPage = makerWebPage(QStringLiteral("/wiki/Fault_location"));
    // Set on each connect, because scanBusTask() lowers the timeout to 30 ms and does not put it
    // back.
    jbSetTimeout(connectTimeoutMs);
    busHandle = jbOpenBus(taskPortName.toLatin1().constData());
    restartSuggested = false;
    if (busHandle == -1) {
        qCDebug(lcWorker) << "connect failed";
        emit statusChanged(false, tr("Connect failed"));
        emit error(unableToConnectText());
        return;
    }
    // Makes the next stimulus step begin a new stream: it resets cmdN to 0, sends the buffer
    // period and takes the buffer size from this drive.
    stimulusStarted = false;
    qCDebug(lcWorker) << "connected" << busHandle;
    captureArmed = false;

    if (taskNodeAddress == JB_BOOTLOADER_LAST_ADDRESS) {
        bootloaderMode = true;
    } else {
        int normalMode = 0;
        readParameters(JBP_NORMAL_MODE, normalMode);
        // A zero from a failed read does not pass for bootloader mode, since the failure check
        // comes before the mode is used.
        bootloaderMode = normalMode == 0;
    }

    // The order matters: after a failed mode read, checkFWversion() is skipped, so the failure is
    // reported once and no further reads follow.
    if (identificationFailed() || !checkFWversion()) {
        closeFailedConnect();
        qCDebug(lcWorker) << "checkFWversion false";
        return;
    }
    qCDebug(lcWorker) << "FW version check passed";

    if (bootloaderMode) {
        // Clears the words of an earlier drive, as they are not read in bootloader mode.
        caps1 = 0;
        caps2 = 0;
    } else {
        bool found = false;
        // Whether the word was found is not examined, so a drive without it is treated like one
        // reporting no capabilities. A failed exchange is caught by the check further down.
        caps1 = attemntReadingParameter(JBP_CAPS1, 0, found);
        caps2 = attemntReadingParameter(JBP_CAPS2, 0, found);
    }
    readParameters(JBP_JB_VERSION, protocolVersion);
    qCDebug(lcWorker) << "JBP_JB_VERSION" << protocolVersion;

    // Every exchange of the connect comes before the window hears "Connected": a drive that stops
    // answering on the way is a failed connect, not a connection that ends at once.
    int controlBits = 0;
    int faultBits = 0;
    int faultId = -1;
    if (!bootloaderMode) {
        setParameter(JBP_CONNECT_CLEAR, 0, false);
        // Asks with the values just read. deviceHasCapability() would still answer from the
        // identity published before this connect.
        if (grantCapabilities(identifiedDrive()).contains(CapClearsParam16OnConnect))
            setParameter(JBP_STREAM_MODE, 0, false);
        readParameters(CONTROL_BITS1, controlBits);
    } else {
        readParameters(JBP_FAULT_BITS, faultBits);
        // The fault ID is requested only when fault bits are set; otherwise it stays -1 and is not
        // shown.
        if (faultBits != 0)
            faultId = bootloaderFaultId();
    }
    if (identificationFailed()) {
        closeFailedConnect();
        return;
    }

    // A drive in bootloader mode counts as connected but not as identified.
    driveIdentified = !bootloaderMode;
    {
        QMutexLocker locker(&paramMutex);
        params.setParamValue(QStringLiteral("CAPS1"), caps1);
        params.setParamValue(QStringLiteral("CAPS2"), caps2);
    }
    // Must precede statusChanged(), so that code reacting to the signal finds the new drive's
    // identity and capabilities.
    updateDeviceCapabilities();
    connected = true;
    emit statusChanged(true, tr("Connected", "statusbar"));
    emit updateCaptureButtonText(tr("Start capture", "button"));

    if (!bootloaderMode) {
        QMutexLocker locker(&taskMutex);
        // Takes over the drive's present state. setDriveEnableTask() builds the whole control word
        // from the requests, so a stale false here would make its next write clear the soft enable
        // bit.
        softEnableRequested = (controlBits & JB_CONTROL_SOFT_ENABLE) != 0;
        return;
    }

    emit firmwareUpgradeMsg(
        tr("Connected to device in firmware upgrade mode (bootloader version %1). To begin upgrading, select "
           "file from the button below. Upgrading starts immediately after file opened.<br><br> <b>Backup</b> "
           "your settings before upgrade as all parameters will be reset to defaults!<br><br><b>Ensure</b> "
           "that you have a firmware file designed for your hardware type and version!")
            .arg(firmwareVersion),
        false, false);
    if (faultBits != 0) {
        // An exact comparison: if other fault bits are set as well, the explanation is left out
        // and only the hex value appears.
        const QString detail =
            faultBits == JB_FAULT_FIRMWARE_MISMATCH
                ? tr(" = chip firmware memory checksum mismatch OR invalid FW version for this hardware")
                : QString();
        emit firmwareUpgradeMsg(
            tr("<br><b>Note:</b> The device seem to have some fault bits active (faulbits: %1 hex%2, fault ID: "
               "%3). This could mean that the last upgrade of firmware has failed, or internal memory of device "
               "has corrupted. If this happens randomly, check voltage supply stability and EMI noise.<br/><br/>"
               "You may now continue FW upgrade normally. If it fails again, try restarting drive in DFU mode "
               "by hardware setting (By the means of jumper, DIP switch, button, etc. See the Wiki for info).")
                .arg(QString::number(faultBits, 16), detail, QString::number(faultId)),
            false, false);
    }
    errorsReported = false;
    QMutexLocker locker(&taskMutex);
    softEnableRequested = false;
}

// Needs an open bus. It leaves connected alone, because connectTask() sets that only after the
// last point where this is called.
void Connection::closeFailedConnect()
{
    jbCloseBus(busHandle);
    busHandle = -1;
    bootloaderMode = false;
}

// Also works without an open bus: the write and the close are conditional, while the state is
// reset and the signals are emitted in either case.
void Connection::disconnectTask()
{
    // Has to come before the bus is closed. It is left out for a drive in bootloader mode or one
    // already told to restart into firmware upgrade.
    if (!bootloaderMode && !dfuRestartIssued && connected)
        setParameter(JBP_CONNECT_CLEAR, 0, true);
    qCDebug(lcWorker) << "disconnecting" << busHandle << "currently connected" << (connected ? "true" : "false");
    if (busHandle != -1)
        jbCloseBus(busHandle);
    connected = false;
    busHandle = -1;
    stimulusStarted = false;
    bootloaderMode = false;
    endingAfterError = false;
    emit statusChanged(false, QStringLiteral("Disconnected"));
    restartSuggested = false;
    {
        QMutexLocker locker(&paramMutex);
        SingleParam hw = params.getParam(QStringLiteral("HWTYPE"));
        hw.value = 0;
        // hw is a local copy, so the zero value reaches the table only through this call.
        params.replaceParam(hw);
    }
    {
        QMutexLocker locker(&taskMutex);
        // Keeps a forced enable from carrying over to the next drive; the signal below tells the
        // window the same.
        forceEnableRequested = false;
    }
    emit devicePhysEnableOverrideUpdate(false);
}

void Connection::scanBusTask()
{
    // The scan uses busHandle for its own bus and closes it at the end, which would cut off a
    // connected drive.
    if (connected)
        return;
    QList<NodeType> nodes;
    jbSetTimeout(scanTimeoutMs);
    emit statusChanged(false, QStringLiteral("Opening bus"));
    qCDebug(lcWorker) << "connecting" << taskPortName;
    busHandle = jbOpenBus(taskPortName.toLatin1().constData());
    if (busHandle == -1) {
        emit busScanFailed();
        emit statusChanged(false, QStringLiteral("Connect failed"));
        emit error(unableToConnectText());
        return;
    }

    // The probes pass the exchange door after a silent address (silence is their answer), but not
    // after a quit request.
    emit busy(true, true);
    int unused = 0;
    // The result of this first probe is dropped: the loop clears busStatus and probes address 1
    // again.
    busStatus |= readTransaction(1, {{JBP_DEVICE_TYPE, &unused}}, Pass::Probe);

    int address = 1;
    while (!quitting()) {
        // Cleared for each address, because results are combined with |= and one silent node would
        // otherwise make all later ones look absent.
        busStatus = 0;
        emit statusChanged(false, QStringLiteral("Searching address %1").arg(address));
        int hardwareType = 0;
        int normalMode = 0;
        busStatus |=
            readTransaction(address, {{JBP_DEVICE_TYPE, &hardwareType}, {JBP_NORMAL_MODE, &normalMode}}, Pass::Probe);
        qCDebug(lcWorker) << "searching" << address;
        if (busStatus == int(JB_OK)) {
            // Above 250 the address alone decides. Below that the reply does: address 5 with
            // normalMode 0 is listed as a bootloader, with 1 as a normal drive.
            const bool inBootloader = address > 250 || normalMode == 0;
            qCDebug(lcWorker) << "bl mode" << (inBootloader ? "true" : "false") << address;
            nodes.append({address, inBootloader, hardwareType});
            qCDebug(lcWorker) << "appended";
        }
        if (address == 255) {
            // Looked at only at the end of a pass, so switching looping off lets the current pass
            // finish.
            if (!loopBusScan)
                break;
            address = 1;
        } else {
            address = nextScanAddress(address);
        }
    }

    // Reached after a full pass and after a quit request alike, so the nodes found so far are
    // delivered and the window is released.
    emit busy(false, true);
    emit availableBusNodes(nodes);
    jbCloseBus(busHandle);
    busHandle = -1;
    emit statusChanged(false, QStringLiteral("Search complete"));
}
