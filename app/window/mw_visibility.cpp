// Which settings the window shows or enables, from the drive's capabilities and the other
// widgets' choices, and the small rules that tie dependent widgets together.
#include "mw.h"

#include "visibilityrules.h"
#include "ui_mw.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QErrorMessage>
#include <QSpinBox>

void MW::applyWidgetStates(const WidgetStates &states)
{
    for (const WidgetState &state : states) {
        QWidget *widget = namedWidget(state.widget);
        if (!widget)
            continue;
        switch (state.rule) {
        case WidgetRule::Visible:
            widget->setVisible(state.on);
            break;
        case WidgetRule::Enabled:
            widget->setEnabled(state.on);
            break;
        case WidgetRule::ZeroValue:
            if (!state.on)
                break;
            if (auto *spin = qobject_cast<QSpinBox *>(widget))
                spin->setValue(0);
            else if (auto *doubleSpin = qobject_cast<QDoubleSpinBox *>(widget))
                doubleSpin->setValue(0.0);
            break;
        }
    }
}

bool MW::isAbsoluteFBDSelected() const
{
    return isAbsoluteFeedbackDevice(ui->FBD->currentIndex());
}

void MW::updateControlVisibility()
{
    VisibilityInputs in;
    in.capabilities = connection.deviceIdentity().capabilities;
    in.advancedSettingsShown = advancedSettingsShown;
    in.controlMode = ui->CM->currentIndex();
    in.limitSwitchFunction = ui->LSF->currentIndex();
    in.scopeTrigger = ui->ScopeTriggerChoice->currentIndex();
    in.electricalInterface = ui->CEI->currentIndex();
    in.absoluteHomingOffsetUsed = ui->HAP->isChecked();
    in.feedbackDevice = ui->FBD->currentIndex();
    in.commutationSensor = ui->FCS->currentIndex();
    applyWidgetStates(controlVisibilityRules(in));

    on_HSA_valueChanged(0);
    on_HMF_valueChanged(0);
    on_HLL_valueChanged(0);

    for (const GroupVisibility &group :
         parameterGroupVisibility(guiParams, ui->MT->currentIndex(), ui->CM->currentIndex(), in.capabilities)) {
        if (QWidget *widget = namedWidget(group.group))
            widget->setVisible(group.visible);
    }

    // The force-control settings are a window of their own, shown whenever the drive has them.
    specialFWDialog->setVisible(in.capabilities.contains(CapForceControl));
}

void MW::on_MT_currentIndexChanged(int)
{
    applyWidgetStates(motorTypeRules(ui->MT->currentIndex()));
    updateControlVisibility();
}

void MW::on_CM_currentIndexChanged(int index)
{
    applyWidgetStates(controlModeRules(index, connection.deviceHasCapability(CapHomingInAnyControlMode)));
    updateControlVisibility();
}

void MW::on_CRI_currentIndexChanged(int index)
{
    applyWidgetStates(setpointInputRules(index));
    updateControlVisibility();
}

void MW::on_FBD_currentTextChanged(const QString &text)
{
    ui->FBDhelp->setTextFormat(Qt::RichText);
    ui->FBDhelp->setText(feedbackDeviceHint(text, ui->FBD->currentIndex()));
    updateControlVisibility();
}

void MW::on_showAdvancedSettings_clicked()
{
    advancedSettingsShown = !advancedSettingsShown;
    updateAdvancedSettingsCaption();
    updateControlVisibility();
}

void MW::updateAdvancedSettingsCaption()
{
    ui->showAdvancedSettings->setText(advancedSettingsShown ? tr("Hide advanced settings")
                                                            : tr("Show advanced settings"));
}

void MW::on_LSF_textActivated(const QString &)
{
    updateControlVisibility();
}

void MW::on_HAP_stateChanged(int)
{
    updateControlVisibility();
}

void MW::on_CEI_currentIndexChanged(int)
{
    updateControlVisibility();
}

void MW::on_FCS_activated(int)
{
    updateControlVisibility();
}

void MW::on_HME_currentIndexChanged(int index)
{
    applyWidgetStates(homingEnabledRules(index));
}

void MW::on_FB2D_currentIndexChanged(int index)
{
    applyWidgetStates(secondFeedbackRules(index));
}

namespace {

QString disabledSuffix(bool disabled)
{
    return disabled ? MW::tr(" (disabled)") : QString();
}

} // namespace

void MW::on_HSA_valueChanged(int)
{
    ui->HSA->setSuffix(disabledSuffix(ui->HSA->value() == 0));
}

void MW::on_HMF_valueChanged(int)
{
    ui->HMF->setSuffix(disabledSuffix(ui->HMF->value() == 0));
}

void MW::on_HLL_valueChanged(int)
{
    const QString suffix = disabledSuffix(travelLimitsDisabled(ui->HLL->value(), ui->HHL->value()));
    ui->HLL->setSuffix(suffix);
    ui->HHL->setSuffix(suffix);
}

void MW::on_HHL_valueChanged(int value)
{
    on_HLL_valueChanged(value);
}

// The limit edited last moves the other one, so that the low limit stays at or below the high one.
void MW::on_HLL_editingFinished()
{
    if (ui->HLL->value() > ui->HHL->value())
        ui->HHL->setValue(ui->HLL->value());
}

void MW::on_HHL_editingFinished()
{
    if (ui->HLL->value() > ui->HHL->value())
        ui->HLL->setValue(ui->HHL->value());
}

void MW::on_NFF_valueChanged(double value)
{
    // The lowest centre frequency switches the notch filter off.
    ui->NFA->setEnabled(value > 1.0);
    ui->NFQ->setEnabled(value > 1.0);
}

void MW::on_FUV_valueChanged(double value)
{
    if (const auto warning = underVoltageWarning(ui->HWMODEL->text(), value)) {
        ui->FUVwarning->setText(warning->text);
        ui->FUVwarning->setVisible(warning->visible);
    }
}

// Another drive, or a settings file, may bring another model or other limits while FUV, CVL and CAL
// keep their values, so no value change would work the hints out again.
void MW::refreshSafetyHints()
{
    ui->FUVwarning->hide(); // a model without an under-voltage limit shows none
    on_FUV_valueChanged(ui->FUV->value());
    on_CVL_valueChanged(ui->CVL->value());
}

void MW::on_TRF1_activated(int index)
{
    limitRippleHarmonic(ui->TRF1, index);
}

void MW::on_TRF2_activated(int index)
{
    limitRippleHarmonic(ui->TRF2, index);
}

void MW::limitRippleHarmonic(QComboBox *function, int index)
{
    if (rippleHarmonicAllowed(index, connection.deviceHasCapability(CapRippleCompensationAbove12X)))
        return;
    function->setCurrentIndex(0);
    errorDialog->showMessage(
        tr("This firmware version supports ripple compensation only up to 12X. Update firmware for higher values."));
}
