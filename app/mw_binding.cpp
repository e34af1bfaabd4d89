// The binding between the parameter widgets and the window's parameter set: a set from the worker
// fills the widgets, and the widgets are copied back into the set, raising the change mark when the
// user has altered a parameter of the drive.

#include "mw.h"

#include "int32conversion.h"
#include "parambitfields.h"
#include "paraminfotext.h"

#include "ui_mw.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

namespace {

bool shownNowhere(const QString& name)
{
    return name == QLatin1String("HWTYPE") || name == QLatin1String("UID");
}

} // namespace

// The items read "<rate> Hz"; the last one is the drive's base rate.
double MW::getCurrentTSRInHerz() const
{
    const QString text = ui->ScopeSampleRate->currentText();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    bool ok = false;
    const double hz = (blank < 0 ? text : text.left(blank)).toDouble(&ok);
    return ok ? hz : 0.0;
}

// In the order of the worker's scope channel catalogue.
QList<QCheckBox*> MW::scopeChannelBoxes() const
{
    return {ui->ScopeTorqRef,    ui->ScopeTorqMeas,    ui->ScopeVelRef,     ui->ScopeVelMeas,
            ui->ScopePosRef,     ui->ScopePosMeas,     ui->ScopePosFerror,  ui->ScopeOutVoltage,
            ui->ScopeHVBus,      ui->scopePWM1,        ui->scopePWM2,       ui->scopePWM3,
            ui->ScopeDebug,      ui->ScopeDebug2,      ui->scopeFluxCurrent, ui->scopeFluxVoltage};
}

QList<bool> MW::getListOfEnabledUIScopeChans() const
{
    QList<bool> channels;
    for (const QCheckBox* box : scopeChannelBoxes())
        channels.append(box->isChecked());
    return channels;
}

bool MW::areParamsChanged()
{
    setParams();
    return paramsChanged;
}

// The value the widgets give for parameter p; nothing when no widget holds it. `counts` tells
// whether a change of it raises the change mark.
std::optional<double> MW::widgetValueOf(const SingleParam& p, bool absoluteHomingPossible, bool& counts)
{
    const QString& name = p.name;
    counts = true;
    if (name == QLatin1String("FLAGS")) {
        FlagsFields f;
        f.cen = ui->CEN->isChecked();
        f.ced = ui->CED->isChecked();
        f.fbi = ui->FBI->isChecked();
        f.axi = ui->AXI->isChecked();
        f.cep = ui->CEP->isChecked();
        f.cis = ui->CIS->isChecked();
        f.fbh = ui->FBH->currentIndex();
        f.bap = ui->BAP->isChecked();
        f.lsp = ui->LSP->currentIndex();
        f.csn = ui->CSN->isChecked();
        return packFlags(f, connection.deviceHasCapability(CapLimitSwitchPolarity));
    }
    if (name == QLatin1String("HOMING")) {
        if (!absoluteHomingPossible)
            ui->HAP->setChecked(false);
        HomingFields f;
        f.hme = ui->HME->currentIndex();
        f.hms = ui->HMS->currentIndex();
        f.hmi = ui->HMI->currentIndex();
        f.hfo = ui->HFO->isChecked();
        f.hap = ui->HAP->isChecked();
        return packHoming(f, absoluteHomingPossible);
    }
    if (name == QLatin1String("NOTCHFILT"))
        return packNotchFilter({ui->NFF->value(), ui->NFQ->value(), ui->NFA->value()});
    if (name == QLatin1String("SERIALENCBITS")) {
        // With a serial encoder the feedback resolution follows its single-turn bits.
        if (isAbsoluteFBDSelected())
            ui->FBR->setValue(serialEncoderResolution(ui->FBST->value(), ui->FBST->minimum(), ui->FBST->maximum()));
        return packSerialEncoder({ui->FBST->value(), ui->FBMT->value(), ui->FBS->currentIndex()});
    }
    if (name == QLatin1String("COMMUTATIONCFG"))
        return packCommutation({ui->FCO->value(), ui->FCS->currentIndex()});

    // The scope settings travel with the parameters but are no drive setting the user applies.
    counts = false;
    if (name == QLatin1String("TSR"))
        return connection.convertScopeUISamplerateToHW(getCurrentTSRInHerz());
    if (name == QLatin1String("TCH"))
        return connection.convertScopeChannelMaskUItoHW(getListOfEnabledUIScopeChans());
    if (name == QLatin1String("TTR"))
        return Connection::convertScopeTriggerValueUIvsHW(ui->ScopeTriggerChoice->currentIndex(), true);
    if (!p.boundToWidget)
        return std::nullopt;

    counts = name != QLatin1String("TBT"); // the pre-trigger share is a scope setting too
    if (const auto* box = findChild<QSpinBox*>(name))
        return box->value();
    if (const auto* box = findChild<QDoubleSpinBox*>(name))
        return box->value();
    if (const auto* box = findChild<QComboBox*>(name))
        return box->currentIndex();
    if (!findChild<QLabel*>(name) && !shownNowhere(name))
        qDebug().noquote() << name + QStringLiteral(" NOT FOUND");
    return std::nullopt;
}

// The window's set without the parameters that the last connected drive does not use.
Parameters MW::paramsUsedByDevice() const
{
    const Connection::DeviceIdentity device = connection.deviceIdentity();
    Parameters params = guiParams;
    params.removeUnusedParamsInCurrentDevice(Connection::deviceModelName(device.hwType, false), device.capabilities);
    return params;
}

void MW::setParams()
{
    const Connection::DeviceIdentity device = connection.deviceIdentity();
    const QString model = Connection::deviceModelName(device.hwType, false);
    const bool absoluteHomingPossible = isAbsoluteFBDSelected()
                                        && device.capabilities.contains(CapAbsoluteEncoderHoming);

    for (int i = 0; i < guiParams.getParamCount(); ++i) {
        SingleParam p = guiParams.getParam(i);
        const bool supported = p.supportedInDevice(model, device.capabilities);
        bool counts = false;
        const std::optional<double> value = widgetValueOf(p, absoluteHomingPossible, counts);
        if (!value)
            continue;
        p.value = *value;
        if (guiParams.replaceParam(p, i) && counts && supported)
            paramsChanged = true;
    }
}

void MW::showParamInWidgets(const SingleParam& p)
{
    const QString& name = p.name;
    if (name == QLatin1String("FLAGS")) {
        const FlagsFields f = unpackFlags(p.value);
        ui->CEN->setChecked(f.cen);
        ui->CED->setChecked(f.ced);
        ui->FBI->setChecked(f.fbi);
        ui->AXI->setChecked(f.axi);
        ui->CEP->setChecked(f.cep);
        ui->CIS->setChecked(f.cis);
        ui->FBH->setCurrentIndex(f.fbh);
        ui->BAP->setChecked(f.bap);
        ui->LSP->setCurrentIndex(f.lsp);
        ui->CSN->setChecked(f.csn);
    } else if (name == QLatin1String("HOMING")) {
        const HomingFields f = unpackHoming(p.value);
        ui->HME->setCurrentIndex(f.hme);
        ui->HMS->setCurrentIndex(f.hms);
        ui->HMI->setCurrentIndex(f.hmi);
        ui->HFO->setChecked(f.hfo);
        ui->HAP->setChecked(f.hap);
    } else if (name == QLatin1String("NOTCHFILT")) {
        const NotchFilterFields f = unpackNotchFilter(p.value);
        ui->NFF->setValue(f.frequency);
        ui->NFQ->setValue(f.quality);
        ui->NFA->setValue(f.attenuation);
    } else if (name == QLatin1String("SERIALENCBITS")) {
        const SerialEncoderFields f = unpackSerialEncoder(p.value);
        ui->FBMT->setValue(f.multiTurnBits);
        ui->FBST->setValue(f.singleTurnBits);
        if (isAbsoluteFBDSelected())
            ui->FBR->setValue(serialEncoderResolution(f.singleTurnBits, ui->FBST->minimum(), ui->FBST->maximum()));
        ui->FBS->setCurrentIndex(f.protocol);
    } else if (name == QLatin1String("COMMUTATIONCFG")) {
        const CommutationFields f = unpackCommutation(p.value);
        ui->FCS->setCurrentIndex(f.sensor);
        ui->FCO->setValue(f.offsetDegrees);
    } else if (name == QLatin1String("TCH") || name == QLatin1String("TSR") || name == QLatin1String("TTR")) {
        if (!developerMode) // a developer's scope settings stay as set
            showScopeSetting(p);
    } else if (p.boundToWidget) {
        showInWidgetOfItsName(p);
    }
}

void MW::showScopeSetting(const SingleParam& p)
{
    const unsigned driveValue = unsigned(truncateToInt32(p.value));
    if (p.name == QLatin1String("TCH")) {
        const QList<bool> channels = connection.convertScopeChannelMaskHWtoUI(driveValue);
        const QList<QCheckBox*> boxes = scopeChannelBoxes();
        for (qsizetype i = 0; i < boxes.size() && i < channels.size(); ++i)
            boxes.at(i)->setChecked(channels.at(i));
    } else if (p.name == QLatin1String("TSR")) {
        // A rate that no item shows leaves the user's choice.
        const QString text = QStringLiteral("%1 Hz").arg(connection.convertScopeHWSamplerateToUI(driveValue));
        for (int i = 0; i < ui->ScopeSampleRate->count(); ++i) {
            if (ui->ScopeSampleRate->itemText(i) == text)
                ui->ScopeSampleRate->setCurrentIndex(i);
        }
    } else {
        ui->ScopeTriggerChoice->setCurrentIndex(
            Connection::convertScopeTriggerValueUIvsHW(truncateToInt32(p.value), false));
    }
}

void MW::showInWidgetOfItsName(const SingleParam& p)
{
    const QString& name = p.name;
    // The range first, so that the value is held by the drive's limits rather than the old ones.
    if (auto* box = findChild<QSpinBox*>(name)) {
        box->setMaximum(truncateToInt32(p.max));
        box->setMinimum(truncateToInt32(p.min));
        box->setValue(truncateToInt32(p.value));
    } else if (auto* box = findChild<QDoubleSpinBox*>(name)) {
        box->setMaximum(p.max);
        box->setMinimum(p.min);
        box->setValue(p.value);
    } else if (auto* box = findChild<QComboBox*>(name)) {
        box->setCurrentIndex(roundToInt32(p.value));
    } else if (auto* label = findChild<QLabel*>(name)) {
        label->setText(parameterInfoText(name, p.value));
    } else if (name == QLatin1String("HWTYPE")) {
        const qint32 hwType = truncateToInt32(p.value);
        const QString notReadYet = tr("This info updated only after Connect");
        ui->HWMODEL->setText(hwType > 0 ? Connection::deviceModelNameTranslated(hwType, true) : notReadYet);
        ui->HWVER->setText(hwType > 0 ? giveDeviceVersion(hwType) : notReadYet);
    } else if (name != QLatin1String("UID")) {
        qDebug().noquote() << name + QStringLiteral(" NOT FOUND");
    }
}

void MW::paramsRetreived(Parameters params, bool loadedFromFile)
{
    guiParams = params;
    pifValue = params.getParam(QStringLiteral("PIF")).value;

    if (const auto request = messageCheckRequestFor(params, QStringLiteral(TUNELO_VERSION)); request && sendMessageCheck)
        sendMessageCheck(*request);

    // The visibility rules follow the widgets as they are filled.
    for (int i = 0; i < params.getParamCount(); ++i) {
        updateControlVisibility();
        showParamInWidgets(params.getParam(i));
    }

    // From here on the window's set is what the widgets show.
    setParams();
    paramsChanged = loadedFromFile;
}
