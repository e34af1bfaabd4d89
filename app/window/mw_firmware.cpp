// The firmware upgrade dialog: the worker's upgrade reports, the choice of the firmware file and
// closing the dialog.

#include "mw.h"

#include "tracecategories.h"

#include "ui_firmwareUpgradeDlg.h"

#include <QDialog>

void MW::setFirmwareDialogControlsEnabled(bool enabled)
{
    firmwareUpgradeUi->openFile->setEnabled(enabled);
    firmwareUpgradeUi->close->setEnabled(enabled);
    firmwareUpgradeUi->resetToFactoryState->setEnabled(enabled);
}

void MW::firmwareUpgradeMsg(QString msg, bool done, bool failed)
{
    firmwareUpgradeDialog->setModal(true);
    // A hidden dialog starts a new sequence, whatever the old log held.
    if (firmwareUpgradeDialog->isHidden()) {
        firmwareUpgradeUi->log->clear();
        setFirmwareDialogControlsEnabled(true);
        firmwareUpgradeDialog->show();
    }
    firmwareUpgradeUi->log->appendHtml(msg);
    if (!done)
        return;

    firmwareUpgradeUi->close->setEnabled(true);
    connection.command(Connection::TaskDisconnect, true);
    if (!failed) {
        // The restarted drive is offered in the node dialog once the scan has found it.
        connection.command(Connection::TaskScanBus, true);
        firmwareUpgraded = true;
    }
}

void MW::FWUpgrade_openFile_clicked()
{
    qCDebug(lcWindow) << "open FW";
    const QString fileName =
        askFirmwareFileName(this, tr("Open firmware file"), fileDialogFolder, tr("Firmware file (*.bvf)"));
    if (fileName.isEmpty())
        return;
    connection.setFirmwareFileName(fileName, firmwareUpgradeUi->resetToFactoryState->isChecked());
    connection.command(Connection::TaskFlashFirmware, true);
    firmwareUpgraded = false;
    setFirmwareDialogControlsEnabled(false); // until the worker reports the end
}

// Also run before every connection to a chosen node.
void MW::FWUpgrade_close_clicked()
{
    firmwareUpgradeDialog->hide();
    firmwareUpgradeUi->log->clear();
    setFirmwareDialogControlsEnabled(true);
    // Without a successful upgrade the connection to the drive in firmware-upgrade mode is dropped;
    // after one, the disconnect and scan are already queued and a new connection stays untouched.
    if (!firmwareUpgraded)
        connection.command(Connection::TaskDisconnect, true);
}
