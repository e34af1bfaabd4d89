// Machine units: the unit texts of the axis type, the unit labels beside the spin boxes that hold
// drive positions, velocities and accelerations, and the input rules of the motor and limit fields.
#include "mw.h"

#include "machineunits.h"
#include "tracecategories.h"
#include "ui_mw.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

// Read from the widgets at each call, so the unit texts follow edits that have not been applied to
// the drive yet.
UnitScaling MW::unitScaling() const
{
    UnitScaling s;
    s.mul = ui->MUL->value();
    s.div = ui->DIV->value();
    s.feedbackPpr = ui->FBR->value();
    s.axisScale = ui->AXS->value();
    s.cycleRate = pifValue;
    s.unscaledTravelLimits = connection.deviceHasCapability(CapUnscaledTravelLimits);
    s.unitPlural = axisUnitPlural;
    return s;
}

double MW::convertHWtoMachineVelocityUnits(double hwunits, bool isSetpoint, bool rawHWscale)
{
    return machineVelocity(unitScaling(), hwunits, isSetpoint, rawHWscale);
}

// Mixes two sources: the scaling comes from the widgets, but the control mode and the two limits
// are the drive's active parameters.
QString MW::convertHWrefToUnitsLabel(double ref)
{
    const int mode = int(connection.getActiveParamValue(QStringLiteral("CM")));
    return referenceLabel(unitScaling(), ref, mode, connection.getActiveParamValue(QStringLiteral("CVL")),
                          connection.getActiveParamValue(QStringLiteral("MMC")));
}

// Works out every label whichever box changed, because they share one scaling. An integer spin box
// takes precedence over a double one, and an entry with neither is only logged.
void MW::updateUnitLabels()
{
    const UnitScaling scaling = unitScaling();
    for (const UnitLabel &unit : unitLabels) {
        if (unit.spin)
            unit.label->setText(unitLabelText(scaling, unit.spin->value(), unit.label->objectName()));
        else if (unit.doubleSpin)
            unit.label->setText(unitLabelText(scaling, unit.doubleSpin->value(), unit.label->objectName()));
        else
            qCDebug(lcWindow) << "spinbox named " << unit.base << " not found!";
    }

    // The stimulus levels of the Testing page are shown in the same units.
    on_stimulusTarget1_valueChanged(0);
    on_stimulusTarget2_valueChanged(0);

    ui->SCALINGr->setText(setpointScalingText(ui->MUL->value(), ui->DIV->value()));
}

// Needs the table that indexWidgets() fills, so it must run after it, and once only: a second call
// would double each connection.
void MW::connectDynamicSpinboxLabels()
{
    for (const UnitLabel &unit : unitLabels) {
        if (unit.spin)
            connect(unit.spin, &QSpinBox::valueChanged, this, &MW::updateUnitLabels);
        else if (unit.doubleSpin)
            connect(unit.doubleSpin, &QDoubleSpinBox::valueChanged, this, &MW::updateUnitLabels);
    }
}

void MW::on_AXT_currentIndexChanged(int index)
{
    // The texts are stored before they are used: the labels below and later unitScaling() calls
    // read the stored plural. With a plural of "mm", CVLrvel shows "mm/s".
    const AxisUnitTexts texts = axisUnitTexts(index);
    axisUnitName = texts.name;
    axisUnitSymbol = texts.symbol;
    axisUnitPlural = texts.plural;

    ui->AXSr->setText(QStringLiteral("%1 per motor revolution").arg(axisUnitPlural));
    ui->CVLrvel->setText(QStringLiteral("%1/s").arg(axisUnitPlural));
    ui->CALracc->setText(QStringLiteral("%1/s²").arg(axisUnitPlural));

    // The order here is name, plural, symbol, not that of the assignments above.
    connection.setUnitTexts({axisUnitName, axisUnitPlural, axisUnitSymbol});
}

// Corrected when editing ends rather than on each change, so that a half-typed number is left
// alone.
void MW::on_MPC_editingFinished()
{
    ui->MPC->setValue(evenPoleCount(ui->MPC->value()));
}

// The continuous current limit never exceeds the peak limit: the field edited last wins.
void MW::on_MCC_editingFinished()
{
    // With MMC at 10, entering 12 here raises MMC to 12. setValue() does not emit editingFinished,
    // so the two handlers do not set each other off.
    if (ui->MCC->value() > ui->MMC->value())
        ui->MMC->setValue(ui->MCC->value());
}

void MW::on_MMC_editingFinished()
{
    // The other direction: with MCC at 12, lowering MMC to 8 brings MCC down to 8. Equal limits
    // are left as they are.
    if (ui->MCC->value() > ui->MMC->value())
        ui->MCC->setValue(ui->MMC->value());
}

// The tip depends on both values and both maximums, so CAL's handler comes here too, and
// refreshSafetyHints() calls it when the limits may have changed without the values.
void MW::on_CVL_valueChanged(int)
{
    ui->CALCVLrangeTip->setVisible(
        limitRangeTipShown(ui->CAL->value(), ui->CAL->maximum(), ui->CVL->value(), ui->CVL->maximum()));
}

void MW::on_CAL_valueChanged(int value)
{
    on_CVL_valueChanged(value);
}
