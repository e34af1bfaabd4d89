// Apply: the user's parameter edits handed to the drive, with the sanity warnings; the apply
// button's state and "Auto apply"; the prompts about changes not applied or not stored in the drive;
// drive settings files.

#include "mw.h"

#include "paramsanitychecks.h"
#include "savefilename.h"
#include "tracecategories.h"

#include "ui_mw.h"
#include "ui_overrideParams.h"

#include <QErrorMessage>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Everything before the last "/" of a chosen path.
QString folderOf(const QString &path)
{
    // Without a "/" lastIndexOf gives -1, and left() then returns the whole path. "/home/a/b.drc"
    // becomes "/home/a", with no trailing slash.
    return path.left(path.lastIndexOf(QLatin1Char('/')));
}

} // namespace

// Besides the button's own click, updateApplyButtonState() and both forms of the question in
// askToApplyChanges() come through here. With the apply group disabled nothing is sent and the
// change mark stays as it was.
void MW::on_apply_button_clicked()
{
    if (!ui->applyGroup->isEnabled())
        return;
    // The warnings do not hold the Apply back: nothing is returned, and the write goes on whatever
    // they say.
    doParamSanityChecks();
    connection.watchedParamAddress = overrideParamsUi->customParamDisplay->value();
    // Has to come before the mark is cleared, because setParams() raises it again for every
    // counted edit it finds in the widgets.
    setParams();
    paramsChanged = false;
    paramsSaved = false;
    connection.setParams(valuesToWrite(guiParams, driveValues));
    connection.command(Connection::TaskSetParams, true);
    connection.checkErrors();
    applyOutstanding = true;
    updateUnitLabels();
    ui->statusBar->showMessage(tr("Parameters applied on the connected device"), 3000);
}

// Picks up the edits first, then takes one of three paths: no change restores the plain button, a
// change without "Auto apply" makes it the highlighted default, and a change with it applies at
// once.
void MW::updateApplyButtonState()
{
    setParams();
    if (!paramsChanged) {
        ui->apply_button->setDefault(false);
        ui->apply_button->setText(tr("Apply settings [Alt+A]"));
    } else if (!ui->autoApply->isChecked()) {
        ui->apply_button->setDefault(true);
        ui->apply_button->setText(tr("Apply settings (parameters changed)"));
    } else {
        // A successful pass clears the change mark, so the next call without a new edit takes the
        // first branch.
        on_apply_button_clicked();
    }
    on_TBT_valueChanged(ui->TBT->value());
}

// Reads the widgets directly instead of guiParams, so it can run before setParams() has copied the
// edits.
void MW::doParamSanityChecks()
{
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

// True tells the caller to stop what it was about to do; applied, declined and not asked all give
// false.
bool MW::checkIfParamsChangedAndAskUser(AskForApplyMode mode)
{
    return askToApplyChanges(mode) == ChangeAnswer::Abort;
}

// Brings the change mark up to date before deciding. NotAsked covers no changes, no connection and
// any mode other than the two handled here.
MW::ChangeAnswer MW::askToApplyChanges(AskForApplyMode mode)
{
    setParams();
    if (!paramsChanged || !connection.isConnected())
        return ChangeAnswer::NotAsked;
    if (mode != AskApplyOrAbort && mode != AskApplyYesNo)
        return ChangeAnswer::NotAsked;

    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setText(tr("Some paramets have been changed since last Apply. Changed settings won't take effect before "
                   "Apply."));
    if (mode == AskApplyYesNo) {
        box.setInformativeText(tr("Do you wish to apply changes to drive now?"));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Closing the box or pressing Escape counts as No. The change mark stays raised here,
        // unlike after "Continue without applying" below, so the question can come again.
        if (box.exec() != QMessageBox::Yes)
            return ChangeAnswer::ContinueWithoutApplying;
        on_apply_button_clicked();
        return ChangeAnswer::Apply;
    }

    box.setInformativeText(tr("Do you wish to apply changes to drive now? You may also choose Abort to go back."));
    QPushButton *abort = box.addButton(QMessageBox::Abort);
    QPushButton *dontApply = box.addButton(tr("Continue without applying"), QMessageBox::DestructiveRole);
    QPushButton *apply = box.addButton(tr("Apply settings"), QMessageBox::YesRole);
    box.setDefaultButton(apply);
    // Makes Escape and closing the window the same as Abort, so leaving the box without a choice
    // does not drop the edits.
    box.setEscapeButton(abort);
    box.exec();
    if (box.clickedButton() == dontApply) {
        qCDebug(lcWindow) << "dont apply";
        // The declined edits are already in guiParams, so later setParams() calls see no
        // difference and the mark stays down until another edit.
        paramsChanged = false;
        return ChangeAnswer::ContinueWithoutApplying;
    }
    if (box.clickedButton() == apply) {
        qCDebug(lcWindow) << "apply";
        on_apply_button_clicked();
        return ChangeAnswer::Apply;
    }
    qCDebug(lcWindow) << "abort";
    return ChangeAnswer::Abort;
}

// True means go back. The apply question comes first because an Apply clears paramsSaved: choosing
// it leads on to the save question while connected.
bool MW::checkIfParamsChangedOrUnsavedAndAskUser()
{
    const ChangeAnswer changes = askToApplyChanges(AskApplyOrAbort);
    if (changes == ChangeAnswer::Abort)
        return true;
    if (!checkIfParamsSavedAndAskUser())
        return false;
    // Abort goes back to where the user was before the first question: an edit left unapplied there
    // is still an edit. (An Apply already queued cannot be taken back.)
    if (changes == ChangeAnswer::ContinueWithoutApplying)
        paramsChanged = true;
    return true;
}

// Looks at paramsSaved alone, so edits that were not applied do not bring up this question by
// themselves. Only Abort returns true.
bool MW::checkIfParamsSavedAndAskUser()
{
    setParams();
    if (paramsSaved || !connection.isConnected())
        return false;

    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setText(tr("Some paramets have been changed since last Save to drive. Last changes will be lost on drive "
                   "power-off if not saved."));
    box.setInformativeText(
        tr("Do you wish to save active settings to drive now? You may also choose Abort to go back."));
    QPushButton *discard = box.addButton(tr("Discard changes"), QMessageBox::DestructiveRole);
    QPushButton *save = box.addButton(QStringLiteral("Save to drive now"), QMessageBox::YesRole);
    QPushButton *abort = box.addButton(QMessageBox::Abort);
    box.setDefaultButton(save);
    box.setEscapeButton(abort);
    // The result is only logged. Two of the buttons are custom ones without a standard code, so
    // the choice is told by comparing clickedButton() with the pointers.
    const int result = box.exec();
    qCDebug(lcWindow) << "choice" << result;
    if (box.clickedButton() == discard) {
        qCDebug(lcWindow) << "dontsave";
        // paramsSaved stays false, so a later check while connected asks again.
        paramsChanged = false;
        return false;
    }
    if (box.clickedButton() == save) {
        qCDebug(lcWindow) << "save";
        on_saveToFlash_clicked();
        return false;
    }
    qCDebug(lcWindow) << "abort";
    return true;
}

void MW::setUnsavedStatus()
{
    paramsSaved = false;
}

// A set askFileName takes the place of the file dialogs. A cancelled dialog gives an empty name,
// which callers must test for.
QString MW::askSettingsFileName(const FileQuestion &question)
{
    if (askFileName)
        return askFileName(question);
    return question.save ? QFileDialog::getSaveFileName(this, question.caption, question.start, question.filter)
                         : QFileDialog::getOpenFileName(this, question.caption, question.start, question.filter);
}

// Only names the file and issues the command; the widgets are not touched here. Cancelling leaves
// the remembered folder alone.
void MW::on_load_settings_from_file_clicked()
{
    const QString fileName =
        askSettingsFileName({false, tr("Open settings file"), fileDialogFolder, tr("Drive settings (*.drc)")});
    if (fileName.isEmpty())
        return;
    fileDialogFolder = folderOf(fileName);
    connection.setSettingsFileName(fileName);
    connection.command(Connection::TaskLoadSettingsFile, true);
}

void MW::on_save_settings_to_file_clicked()
{
    if (!saveOfPartialReadConfirmed())
        return;
    const QString caption = tr("Save settings to file");
    const QString filter = tr("Drive settings (*.drc)"); // the only one, so the one chosen
    const QString typed =
        askSettingsFileName({true, caption, fileDialogFolder + QStringLiteral("/settings.drc"), filter});
    // The typed name goes in even when empty, so one test afterwards covers both a cancelled
    // dialog and a name that was not completed.
    const QString fileName = completeSaveFileName(this, caption, typed, filter);
    if (fileName.isEmpty())
        return;
    fileDialogFolder = folderOf(fileName);
    // Edits not yet applied go into the file too. The change mark is not cleared, since saving to
    // a file applies nothing to the drive.
    setParams();
    connection.setParams(valuesToWrite(guiParams, driveValues));
    connection.setSettingsFileName(fileName);
    connection.command(Connection::TaskSaveSettingsFile, true);
}
