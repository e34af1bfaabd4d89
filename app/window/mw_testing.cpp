// The Testing page: the test stimulus, jogging, the setpoint display and the scope capture settings.
#include "mw.h"

#include "testingpage.h"
#include "tracecategories.h"

#include "ui_mw.h"

#include <QStatusBar>

#include <iterator>

// Shared by all five stimulus widgets: every change sends the two targets, the two delays and the
// on/off state together, so the worker holds one matching set.
void MW::on_stimulusTarget1_editingFinished()
{
    const bool on = ui->stimulusEnabled->isChecked();
    connection.setStimulus(ui->stimulusTarget1->value(), ui->stimulusDelay1->value(), ui->stimulusTarget2->value(),
                           ui->stimulusDelay2->value(), on);
    // jog() tests this enabled state, so switching the stimulus on also blocks the jog shortcuts,
    // which call the click slots directly.
    for (QPushButton *jog : {ui->setAbs1, ui->setAbs2, ui->setInc1, ui->setInc2})
        jog->setEnabled(!on);
}

void MW::on_stimulusDelay1_editingFinished()
{
    on_stimulusTarget1_editingFinished();
}

void MW::on_stimulusTarget2_editingFinished()
{
    on_stimulusTarget1_editingFinished();
}

void MW::on_stimulusDelay2_editingFinished()
{
    on_stimulusTarget1_editingFinished();
}

void MW::on_stimulusEnabled_stateChanged(int)
{
    on_stimulusTarget1_editingFinished();
}

// Clearing a ticked box runs the handler above, which sends the fields' values with the stimulus
// off. The explicit call then sends zero targets, also when the box was already clear and no
// signal came. The spin boxes keep what the user typed.
void MW::stopStimulus()
{
    ui->stimulusEnabled->setChecked(false);
    connection.setStimulus(0.0, 1.0, 0.0, 1.0, false);
}

// The argument is ignored and the value read from the widget, so updateUnitLabels() can pass 0
// just to refresh the text.
void MW::on_stimulusTarget1_valueChanged(int)
{
    ui->TSR1r->setText(convertHWrefToUnitsLabel(ui->stimulusTarget1->value()));
}

void MW::on_stimulusTarget2_valueChanged(int)
{
    ui->TSR2r->setText(convertHWrefToUnitsLabel(ui->stimulusTarget2->value()));
}

// Jogs are ignored while their button is disabled: while the stimulus runs or no drive is connected.
void MW::jog(QPushButton *button, int setpoint, Connection::Task task)
{
    if (!button->isEnabled())
        return;
    // The command carries no value, so the setpoint must be stored before the task is issued.
    connection.setpointRequest = setpoint;
    connection.command(task, true);
}

void MW::on_setAbs1_clicked()
{
    jog(ui->setAbs1, ui->stimulusTarget1->value(), Connection::TaskSetAbsoluteSetpoint);
}

void MW::on_setAbs2_clicked()
{
    jog(ui->setAbs2, ui->stimulusTarget2->value(), Connection::TaskSetAbsoluteSetpoint);
}

void MW::on_setInc1_clicked()
{
    jog(ui->setInc1, ui->stimulusTarget1->value(), Connection::TaskSetIncrementalSetpoint);
}

void MW::on_setInc2_clicked()
{
    jog(ui->setInc2, ui->stimulusTarget2->value(), Connection::TaskSetIncrementalSetpoint);
}

// The stimulus goes first, so that it does not move the setpoint away from zero again. Unlike the
// jogs, this has no test of a button's state and works while the stimulus runs.
void MW::on_setZero_clicked()
{
    stopStimulus();
    connection.setpointRequest = 0;
    connection.command(Connection::TaskSetAbsoluteSetpoint, true);
    statusBar()->showMessage(tr("Setting zero setpoint"), 3000);
}

void MW::setpointChanged(double val)
{
    // Six significant digits: 1234567 appears as 1.23457e+06.
    ui->setpointNow->setText(tr("Setpoint now: ") + QString::number(val, 'g', 6));
}

void MW::changeScopeButtonText(QString text)
{
    ui->ScopeCaptureNow->setText(text);
}

// Runs only on a choice made by the user, so an index set by the program leaves TBT alone.
void MW::on_ScopeTriggerChoice_activated(int index)
{
    // Percent values for TBT by trigger choice: choice 2 sets 90, which applyScopeParams() sends
    // as 0.9. An index outside the table keeps the current value.
    static constexpr int presets[] = {0, 10, 90, 10, 10, 10};
    if (index >= 0 && index < int(std::size(presets)))
        ui->TBT->setValue(presets[index]);
    ui->captureTriggerDelayGroup->setVisible(index != 0 && connection.deviceHasCapability(CapScopeTriggerDelay));
}

void MW::on_TBT_valueChanged(int value)
{
    // The delay depends on the number of enabled channels as well as on the sampling rate, so both
    // are read afresh.
    const QList<bool> channels = getListOfEnabledUIScopeChans();
    const QString delay =
        effectiveTriggerDelayText(value, getCurrentTSRInHerz(), int(channels.count(true)), JB_SCOPE_SAMPLES);
    ui->TBTDelaySecs->setText(tr("[TBT] Effective delay %1").arg(delay));
}

void MW::applyScopeParams()
{
    connection.setupCapture(getCurrentTSRInHerz(), ui->ScopeTriggerChoice->currentIndex(),
                            getListOfEnabledUIScopeChans(), ui->TBT->value() * 0.01);
}

// Reached from the button, from Alt+S and, while repeat is ticked, from plotCapture(), which
// starts the next capture after each plot. Clearing the repeat box ends that cycle.
void MW::on_ScopeCaptureNow_clicked()
{
    if (!ui->ScopeCaptureNow->isEnabled())
        return;
    // A repeating capture starts from the plot of the last one: no question in between.
    if (!ui->repeatCapture->isChecked() && checkIfParamsChangedAndAskUser(AskApplyOrAbort))
        return;
    // The settings go out before the start command, so that the capture runs with what the page
    // shows.
    applyScopeParams();
    connection.command(Connection::TaskStartCapture, true);
    connection.checkErrors();
}

void MW::forceDownloadScope()
{
    qCDebug(lcWindow) << "DL now";
    if (ui->ScopeCaptureNow->isEnabled())
        connection.command(Connection::TaskDownloadCapture, true);
}
