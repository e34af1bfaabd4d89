// Firmware flashing through the drive's bootloader, and the restart into that bootloader
// (firmware-upgrade mode).

#include "connection.h"

#include "firmwarefile.h"
#include "tracecategories.h"

#include <QMutexLocker>

#include <array>

namespace {

constexpr int progressEveryWords = 1024;

constexpr int coreProgramWaitMs = 22000;
constexpr int startWaitMs = 1500;

} // namespace

bool Connection::flashFirmware()
{
    // The bootloader functions exist only there; a drive running its firmware would take the
    // writes as errors after the file was announced as loaded.
    if (!bootloaderMode) {
        emit firmwareUpgradeMsg(QStringLiteral("Error: ") + tr("Device is not in firmware upgrade mode"), true, true);
        return false;
    }

    QString fileName;
    {
        QMutexLocker locker(&taskMutex);
        fileName = firmwareFileName;
    }
    FirmwareFile file;
    const QString fileError = file.loadFile(fileName, hwType);
    if (!fileError.isEmpty()) {
        emit firmwareUpgradeMsg(QStringLiteral("Error: ") + fileError, true, true);
        return false;
    }
    emit firmwareUpgradeMsg(fileName + tr(" firmware file loaded successfully"));

    if (!flashFirmwareIOSide(file)) {
        emit firmwareUpgradeMsg(capabilities.contains(CapDualCPUFirmware)
                                    ? tr("Flashing I/O CPU firmware failed. Power off, reconnect and try again. "
                                         "Ensure that firmware file is compatible with your device.")
                                    : tr("Flashing firmware failed. Power off, reconnect and try again. Ensure "
                                         "that firmware file is compatible with your device."),
                                true, true);
        return false;
    }
    if (!flashFirmwareBKSide(file)) {
        emit firmwareUpgradeMsg(tr("Flashing BrenvikCore firmware failed. Power off, reconnect and try again. "
                                   "Ensure that firmware file is compatible with your device."),
                                true, true);
        return false;
    }

    // Success is told only once the drive has taken the start command.
    setParameter(JBP_FLASH_FUNCTION, JB_FLASH_START_FIRMWARE, false);
    if (flashStepFailed()) {
        emit firmwareUpgradeMsg(tr("Flashing firmware failed. Power off, reconnect and try again. Ensure "
                                   "that firmware file is compatible with your device."),
                                true, true);
        return false;
    }
    pause(startWaitMs);
    emit firmwareUpgradeMsg(tr("<b>All done with success!</b> Drive has been started with one-time bus address "
                               "of 16 and you may connect to it now via Connect button. To return using normal "
                               "device address, power off, change device address and power up again."),
                            true, false);
    return true;
}

bool Connection::flashFirmwareIOSide(FirmwareFile &file)
{
    const bool dualCPU = capabilities.contains(CapDualCPUFirmware);
    emit firmwareUpgradeMsg(dualCPU ? tr("<b>STEP1: I/O side firmware</b>") : tr("<b>Uploading firmware</b>"));
    emit firmwareUpgradeMsg(dualCPU ? tr("Erasing IO side firmware on device...")
                                    : tr("Erasing existing firmware on device..."));
    bool factoryReset;
    {
        QMutexLocker locker(&taskMutex);
        factoryReset = resetToFactory && capabilities.contains(CapFactoryResetOnUpgrade);
    }
    setParameter(JBP_FLASH_FUNCTION, factoryReset ? JB_FLASH_ERASE_WITH_FACTORY_RESET : JB_FLASH_ERASE, false);
    if (!pause(JB_FLASH_ERASE_WAIT_MS))
        return false;
    checkJBErrors();
    if (flashStepFailed())
        return false;

    emit firmwareUpgradeMsg(dualCPU ? tr("Done. Uploading new IO side firmware...")
                                    : tr("Done. Uploading new firmware..."));
    setParameter(JBP_REPLY_PARAM_LEN, JB_REPLY_FORM_STATUS, false);
    if (!uploadImage(file.ioWords, true))
        return false;
    emit firmwareUpgradeMsg(tr("Done!"));

    if (firmwareVersion <= JB_BOOTLOADER_LAST_WITHOUT_VERIFY)
        return true;
    setParameter(JBP_FLASH_FUNCTION, JB_FLASH_VERIFY, false);
    if (!verified())
        return false;

    if (developerMode && firmwareVersion > JB_BOOTLOADER_LAST_WITHOUT_WRITE_PROTECT) {
        emit firmwareUpgradeMsg(QStringLiteral("Write protecting flash."));
        setParameter(JBP_FLASH_FUNCTION, JB_FLASH_WRITE_PROTECT, false);
        if (flashStepFailed())
            return false;
    }
    emit firmwareUpgradeMsg(dualCPU ? tr("I/O side flash contents verified and passed")
                                    : tr("Device memory contents verified and passed"));
    return true;
}

bool Connection::flashFirmwareBKSide(FirmwareFile &file)
{
    if (!capabilities.contains(CapDualCPUFirmware))
        return true;
    emit firmwareUpgradeMsg(tr("<b>STEP2: BrenvikCore firmware</b>"));
    if (file.bkWords.isEmpty()) {
        emit firmwareUpgradeMsg(tr("The FW file does not contain BrenvikCore firmware, previously installed "
                                   "BrenvikCore FW will remain intact"));
        return true;
    }

    setParameter(JBP_REPLY_PARAM_LEN, JB_REPLY_FORM_STATUS, false);
    if (!uploadImage(file.bkWords, false))
        return false;
    emit firmwareUpgradeMsg(tr("Flashing BrenvikCore firmware (takes about 20 secs)..."));
    setParameter(JBP_FLASH_FUNCTION, JB_FLASH_PROGRAM_CORE, false);
    if (!pause(coreProgramWaitMs))
        return false;

    // The core is programmed by the drive on its own; its verdict is fault bit 7, as for the I/O side.
    if (firmwareVersion > JB_BOOTLOADER_LAST_WITHOUT_VERIFY) {
        if (!verified())
            return false;
        emit firmwareUpgradeMsg(tr("BrenvikCore flash contents verified and passed"));
    }
    checkJBErrors();
    if (flashStepFailed())
        return false;
    emit firmwareUpgradeMsg(tr("Done!"));
    return true;
}

// Sends the words in chunks; each I/O chunk also tells the bootloader to commit it, the core's
// chunks are programmed as a whole afterwards.
bool Connection::uploadImage(const QList<quint16> &words, bool commitChunks)
{
    qsizetype end = 0;
    for (qsizetype start = 0; start < words.size(); start += JB_FLASH_CHUNK_WORDS) {
        const int items = JB_FLASH_CHUNK_WORDS + 1 + (commitChunks ? 2 : 0);
        std::array<int32_t, JB_FLASH_CHUNK_WORDS + 3> commandStatus{};
        busStatus |= exchange(Pass::Step, [&] {
            jbAppendJBCommandToQueue(busHandle, JB_ITEM_SETADDR, JBP_FLASH_DATA);
            for (qsizetype i = start; i < start + JB_FLASH_CHUNK_WORDS; ++i)
                jbAppendJBCommandToQueue(busHandle, JB_ITEM_VALUE24,
                                         i < words.size() ? words[i] : JB_FLASH_PADDING_WORD);
            if (commitChunks) {
                jbAppendJBCommandToQueue(busHandle, JB_ITEM_SETADDR, JBP_FLASH_FUNCTION);
                jbAppendJBCommandToQueue(busHandle, JB_ITEM_VALUE24, JB_FLASH_COMMIT_CHUNK);
            }
            jbExecuteCommandQueue(busHandle, uint8_t(taskNodeAddress));
            for (int i = 0; i < items; ++i)
                jbGetQueuedJBCommandReturnValue(busHandle, &commandStatus[size_t(i)]);
        });
        if (flashStepFailed())
            return false;
        for (int i = 0; i < items; ++i) {
            // A word the bootloader refused is a failed upload, not just a line in its error register.
            if (commandStatus[size_t(i)] != 0) {
                checkJBErrors();
                deviceErrors |= commandStatus[size_t(i)];
                if (flashStepFailed())
                    return false;
            }
        }
        end = start + JB_FLASH_CHUNK_WORDS;
        if (end % progressEveryWords == 0)
            emit firmwareUpgradeMsg(tr("Uploaded bytes: ") + QString::number(2 * end));
    }
    emit firmwareUpgradeMsg(tr("Uploaded bytes: ") + QString::number(2 * end));
    return true;
}

// Reads the fault bits after the bootloader checked what it flashed; a lost reply is a failed check.
bool Connection::verified()
{
    int faultBits = 0;
    readParameters(JBP_FAULT_BITS, faultBits);
    if (flashStepFailed())
        return false;
    if (!(faultBits & JB_FAULT_VERIFY_FAILED))
        return true;
    const int faultId = bootloaderFaultId();
    emit firmwareUpgradeMsg(
        tr("The installed firmware did not pass device's verification (possible checksum error or icompatible "
           "FW)! Flashing failed. (Error data for customer support: ID1=%1, Faultbits=%3).")
            .arg(QString::number(faultId), QString::number(faultBits, 16)));
    return false;
}

// Older bootloaders have no fault ID; -1 stands for it then.
int Connection::bootloaderFaultId()
{
    int faultId = -1;
    if (firmwareVersion > JB_BOOTLOADER_LAST_WITHOUT_FAULT_ID)
        readParameters(JBP_FAULT_LOCATION1, faultId);
    return faultId;
}

// The bus error test of a flashing step: true when a call since the last test failed or the drive
// reported an error (the report is sent then), and when an earlier exchange failed or the worker
// is quitting, so that nothing more is sent.
bool Connection::flashStepFailed()
{
    const QString report = stringifyJBBusErrors();
    if (!report.isEmpty())
        emit firmwareUpgradeMsg(tr("Errors occurred: ") + report);
    return !report.isEmpty() || taskFailed();
}

void Connection::restartToDFUMode()
{
    dfuRestartIssued = true;
    restartSuggested = false;
    queuedWrite(JBP_DEVICE_COMMAND, JB_DEVCMD_ENTER_BOOTLOADER);
    // A drive that did not get the command is not restarting.
    if (taskFailed())
        return;
    qCDebug(lcWorker) << "waiting reset";
    pause(JB_RESTART_WAIT_MS);
}

void Connection::restartToDFUTask()
{
    emit busy(true, true);
    restartToDFUMode();
    emit busy(false, true);
}
