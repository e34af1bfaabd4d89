// Direct drive controls (enable, faults, store, restarts, homing, measurement, autodetection, offset
// nulling, overrides) and the window's answers to the drive's state: restart notice and suggestion,
// position-reset question and the device state report.
#include "mw.h"

#include "testingpage.h"
#include "tracecategories.h"

#include "ui_mw.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTextDocument>

void MW::on_soft_enable_checkbox_clicked(bool checked)
{
    connection.setDriveEnableStatus(checked);
    connection.command(Connection::TaskSetDriveEnable, true);
    if (checked) {
        statusBar()->showMessage(tr("Device software enable set"), 3000);
    } else {
        stopStimulus();
        statusBar()->showMessage(tr("Device software enable released"), 3000);
    }
}

void MW::on_ignore_phys_disable_checkbox_clicked(bool checked)
{
    connection.setDriveForceEnableStatus(checked);
    connection.command(Connection::TaskSetDriveEnable, true);
    statusBar()->showMessage(checked ? tr("Device force enable command performed")
                                     : tr("Device force enable release command performed"),
                             3000);
}

// Esc: the disable goes to the head of the worker's queue, ahead of anything queued before.
void MW::slotDisableDrive()
{
    ui->soft_enable_checkbox->setChecked(false);
    connection.setDriveEnableStatus(false);
    connection.setDriveForceEnableStatus(false);
    stopStimulus();
    connection.command(Connection::TaskSetDriveEnable, true);
}

void MW::on_clear_faults_clicked()
{
    // The Alt+R shortcut reaches here while the button is disabled too.
    if (!ui->clear_faults->isEnabled())
        return;
    connection.clearDriveFaults();
    statusBar()->showMessage(tr("Device fault reset attempt done"), 3000);
}

void MW::on_start_homing_clicked()
{
    if (checkIfParamsChangedAndAskUser(AskApplyOrAbort))
        return;
    connection.command(Connection::TaskStartHoming, true);
    statusBar()->showMessage(tr("Start homing command performed"), 3000);
}

void MW::on_abort_homing_clicked()
{
    connection.command(Connection::TaskAbortHoming, true);
    statusBar()->showMessage(tr("Abort homing command performed"), 3000);
}

// The settings count as saved, and the status bar says so, only once the store has ended without an
// error report.
void MW::on_saveToFlash_clicked()
{
    if (checkIfParamsChangedAndAskUser(AskApplyOrAbort))
        return;
    storePending = true;
    connection.command(Connection::TaskSaveToFlash, true);
}

void MW::storeEnded(bool stored)
{
    storePending = false;
    storeDropped = false;
    if (stored) {
        paramsSaved = true;
        statusBar()->showMessage(tr("Active parameters on device saved on device's memory"), 3000);
    } else {
        statusBar()->showMessage(tr("Settings not saved to the drive"));
    }
}

void MW::workerErrorReported()
{
    errorSinceLastTask = true;
    // The error ends the connection before the Apply's write has ended (or begun): the status bar
    // must not go on saying that the settings were applied.
    if (applyOutstanding) {
        applyOutstanding = false;
        statusBar()->showMessage(tr("Parameters not applied: see the error message"));
    }
}

// Judged in the worker's order of events, not by the link's state when the window gets to them: a
// store followed at once by a disconnect has still reached the drive, a store queued after the drive
// was lost has not, and a disconnect the window hears of only after the click may have come before
// the store. A new connection starts with no write of the settings: the window shows what the drive
// holds, as read back after the connect.
void MW::workerConnectionChanged(bool connected)
{
    if (connected)
        settingsWriteFailed = false;
    else
        errorSinceLastTask = true;
}

// A store that a disconnect or an error report took off the queue never reached the drive. That is
// said when the task under way ends, after the report of the failure that dropped it.
void MW::workerTaskDropped(int task)
{
    if (task == Connection::TaskSaveToFlash && storePending)
        storeDropped = true;
}

// A store counts only when it ran without an error on a drive that took the whole last write of the
// settings in the same connection: after a failed write the drive holds part of the set, and storing
// it saves nothing the user applied.
void MW::workerTaskDone(int task)
{
    if (task == Connection::TaskSetParams) {
        applyOutstanding = false;
        settingsWriteFailed = errorSinceLastTask;
    }
    if (storeDropped)
        storeEnded(false);
    else if (task == Connection::TaskSaveToFlash && storePending)
        storeEnded(!errorSinceLastTask && !settingsWriteFailed);
    errorSinceLastTask = false;
}

void MW::restartDevice(Connection::Task restartTask)
{
    if (checkIfParamsChangedOrUnsavedAndAskUser())
        return;
    connectionStatusChanged(false, tr("Restarting device"));
    connection.command(restartTask, true);
    connection.command(Connection::TaskDisconnect, true);
    on_connect_button_clicked();
}

void MW::on_restartDrive_clicked()
{
    restartDevice(Connection::TaskRestartDrive);
}

void MW::on_restartToDFUMode_clicked()
{
    restartDevice(Connection::TaskRestartToDFU);
}

void MW::on_measureRLbutton_clicked()
{
    stopStimulus();
    connection.command(Connection::TaskMeasureMotorRL, true);
}

void MW::on_AutodetectCommSensor_clicked()
{
    connection.command(Connection::TaskDetectCommutationSensor, true);
}

void MW::on_calibrateCAOoffset_clicked()
{
    ui->CAO->setValue(connection.getAutozeroedCAOValueInPercents());
}

void MW::on_actionRaw_parameters_triggered()
{
    overrideParamsDialog->show();
}

void MW::deviceStatusBitsUpdated(int stats, int)
{
    restartNoticeLabel->setVisible(stats & JB_STATUS_PERMANENT_STOP);
}

void MW::suggestDeviceRestart()
{
    QMessageBox box(this);
    box.setIcon(QMessageBox::Question);
    box.setText(tr("Some recently changed parameters or faults require drive restart (Permanent stop state is "
                   "on). If this repeats, check parameters and device status page."));
    box.setInformativeText(tr("Do you wish to restart device now?"));
    box.addButton(QStringLiteral("Don't restart"), QMessageBox::NoRole);
    QPushButton *restart = box.addButton(QStringLiteral("Restart drive now"), QMessageBox::YesRole);
    box.setDefaultButton(restart);
    box.exec();
    if (box.clickedButton() == restart) {
        qCDebug(lcWindow) << "restart";
        on_restartDrive_clicked();
    }
}

void MW::deviceControlModeChanged(int newmode)
{
    if (!connection.deviceHasCapability(CapResetPositionOnModeChange))
        return;
    if (positionResetAnswer == AlwaysReset) {
        connection.command(Connection::TaskResetPosition, true);
        return;
    }
    if (positionResetAnswer == NeverReset || newmode != 0)
        return;
    const int position = connection.positionFeedback;
    if (!positionBeyondOneRevolution(position, ui->FBR->value()))
        return;

    QMessageBox box(this);
    box.setIcon(QMessageBox::Question);
    box.setText(tr("Drive control mode changed to position control "));
    box.setInformativeText(tr("Current position is %1, thus using setpoint commands may cause unexpected motion. "
                              "Do you want to reset position feedback and setpoint values to zero?",
                              "setpoint")
                               .arg(double(position), 0, 'g', 6));
    QList<QPushButton *> buttons = {
        box.addButton(tr("Don't reset", "setpoint"), QMessageBox::DestructiveRole),
        box.addButton(tr("Reset", "setpoint"), QMessageBox::YesRole),
        box.addButton(tr("Never reset", "setpoint"), QMessageBox::NoRole),
        box.addButton(tr("Always reset", "setpoint"), QMessageBox::YesRole),
    };
    box.setDefaultButton(buttons[1]);
    // Dismissing the question decides nothing for later: Escape and the close button mean "Don't reset".
    box.setEscapeButton(buttons[0]);
    box.exec();
    const int choice = int(buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
    qCDebug(lcWindow) << "choice" << choice;
    switch (choice) {
    case 1:
        connection.command(Connection::TaskResetPosition, true);
        break;
    case 2:
        positionResetAnswer = NeverReset;
        break;
    case 3:
        positionResetAnswer = AlwaysReset;
        connection.command(Connection::TaskResetPosition, true);
        break;
    default:
        break;
    }
}

void MW::on_copyDeviceStateToClipboard_clicked()
{
    const QString html =
        markBitsAsText(ui->statusRegister->text() + QStringLiteral("<br><br>") + ui->faultRegister->text()
                       + ui->physInputStatus->text() + QStringLiteral("<br><br>") + ui->readings1->text()
                       + QStringLiteral("<br><br>") + ui->readings2->text());
    QTextDocument document;
    document.setHtml(html);
    QString report = document.toPlainText();

    report += paramsUsedByDevice().getParamsTXTList();

    QApplication::clipboard()->setText(report, QClipboard::Clipboard);
    statusBar()->showMessage(tr("Status info copied to clipboard"), 3000);
}
