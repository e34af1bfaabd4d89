// Apply: the user's parameter edits handed to the drive, with the sanity warnings; the apply
// button's state and "Auto apply"; the prompts about changes not applied or not stored in the drive;
// drive settings files.

#include "mw.h"

#include "paramsanitychecks.h"

#include "ui_mw.h"
#include "ui_overrideParams.h"

#include <QDebug>
#include <QErrorMessage>
#include <QFileDialog>
#include <QPushButton>

namespace {

// Everything before the last "/" of a chosen path.
QString folderOf(const QString& path)
{
    // Without a slash lastIndexOf() gives -1 and left() then returns the whole text.
    return path.left(path.lastIndexOf(QLatin1Char('/')));
}

} // namespace

void MW::on_apply_button_clicked()
{
    // updateApplyButtonState() calls this too, so a disabled group has to be tested here and not
    // left to the button.
    if (!ui->applyGroup->isEnabled())
        return;
    // Warnings do not hold up the apply: the parameters go out whatever the message says.
    doParamSanityChecks();
    connection.watchedParamAddress = overrideParamsUi->customParamDisplay->value();
    // Copies the widgets into guiParams and may raise paramsChanged, so the mark is cleared only
    // afterwards, and the set goes to the connection before the command.
    setParams();
    paramsChanged = false;
    paramsSaved = false;
    connection.setParams(guiParams);
    connection.command(Connection::TaskSetParams, true);
    connection.checkErrors();
    updateUnitLabels();
    ui->statusBar->showMessage(tr("Parameters applied on the connected device"), 3000);
}

void MW::updateApplyButtonState()
{
    // Brings paramsChanged up to date with the widgets before it is tested.
    setParams();
    if (!paramsChanged) {
        ui->apply_button->setDefault(false);
        ui->apply_button->setText(tr("Apply settings [Alt+A]"));
    } else if (!ui->autoApply->isChecked()) {
        ui->apply_button->setDefault(true);
        ui->apply_button->setText(tr("Apply settings (parameters changed)"));
    } else {
        // Clears the mark, so the next call takes the first branch unless something was edited
        // since; with the apply group disabled the mark stays up and the next call tries again.
        on_apply_button_clicked();
    }
}

void MW::doParamSanityChecks()
{
    // Filled from the widgets, not from guiParams, so the check can run before setParams().
    SanityInputs in;
    in.homingModeIndex = ui->HME->currentIndex();
    in.hardStopThreshold = ui->HMH->value();
    in.trackingErrorThreshold = ui->FPT->value();
    in.controlModeIndex = ui->CM->currentIndex();
    in.velocityLimit = convertHWtoMachineVelocityUnits(ui->CVL->value(), false, false);
    in.overSpeedThreshold = convertHWtoMachineVelocityUnits(ui->FEV->value(), false, true);
    in.homeSwitchSourceIndex = ui->HSS->currentIndex();
    in.limitSwitchFunctionIndex = ui->LSF->currentIndex();
    in.hasHomeSwitchSource = connection.deviceHasCapability(CapHomeSwitchSource);
    const QString message = paramSanityMessage(paramSanityWarnings(in));
    if (!message.isEmpty())
        errorDialog->showMessage(message);
}

void MW::setUnsavedStatus()
{
    paramsSaved = false;
}

QString MW::askSettingsFileName(const FileQuestion& question)
{
    if (askFileName)
        return askFileName(question);
    return question.save ? QFileDialog::getSaveFileName(this, question.caption, question.start, question.filter)
                         : QFileDialog::getOpenFileName(this, question.caption, question.start, question.filter);
}

void MW::on_load_settings_from_file_clicked()
{
    const QString fileName = askSettingsFileName(
        {false, tr("Open settings file"), fileDialogFolder, tr("Drive settings (*.drc)")});
    // An empty name means the dialog was cancelled; the folder and the connection stay as they
    // were.
    if (fileName.isEmpty())
        return;
    fileDialogFolder = folderOf(fileName);
    connection.setSettingsFileName(fileName);
    connection.command(Connection::TaskLoadSettingsFile, true);
}

void MW::on_save_settings_to_file_clicked()
{
    const QString fileName = askSettingsFileName(
        {true, tr("Save settings to file"), fileDialogFolder + QStringLiteral("/settings.drc"),
         tr("Drive settings (*.drc)")});
    if (fileName.isEmpty())
        return;
    fileDialogFolder = folderOf(fileName);
    // The file gets what the widgets show, applied or not. paramsChanged is not cleared, since
    // this does not send the values to the drive.
    setParams();
    connection.setParams(guiParams);
    connection.setSettingsFileName(fileName);
    connection.command(Connection::TaskSaveSettingsFile, true);
}
