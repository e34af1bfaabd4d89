// The binding between the parameter widgets and the window's parameter set: a set from the worker
// fills the widgets, and the widgets are copied back into the set, raising the change mark when the
// user has altered a parameter of the drive.

#include "mw.h"

#include "tracecategories.h"

#include "ui_mw.h"

#include <QCheckBox>
#include <QComboBox>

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
QList<QCheckBox *> MW::scopeChannelBoxes() const
{
    return {ui->ScopeTorqRef, ui->ScopeTorqMeas, ui->ScopeVelRef,      ui->ScopeVelMeas,
            ui->ScopePosRef,  ui->ScopePosMeas,  ui->ScopePosFerror,   ui->ScopeOutVoltage,
            ui->ScopeHVBus,   ui->scopePWM1,     ui->scopePWM2,        ui->scopePWM3,
            ui->ScopeDebug,   ui->ScopeDebug2,   ui->scopeFluxCurrent, ui->scopeFluxVoltage};
}

QList<bool> MW::getListOfEnabledUIScopeChans() const
{
    QList<bool> channels;
    for (const QCheckBox *box : scopeChannelBoxes())
        channels.append(box->isChecked());
    return channels;
}

bool MW::areParamsChanged()
{
    setParams();
    return paramsChanged;
}

// How the window shows p and reads it back; nothing for a parameter without widgets.
const ParamBinding *MW::bindingOf(const SingleParam &p) const
{
    const auto it = paramBindings.constFind(p.name);
    if (it == paramBindings.cend()) {
        if (p.boundToWidget)
            qCDebug(lcWindow).noquote() << p.name + QStringLiteral(" NOT FOUND");
        return nullptr;
    }
    return it->byName && !p.boundToWidget ? nullptr : &*it;
}

// The number of items of each combo box that shows a parameter by their index: a value from a file
// that none of them shows is named when the file is loaded.
QHash<QString, int> MW::valueChoices() const
{
    QHash<QString, int> counts;
    for (auto it = paramBindings.cbegin(); it != paramBindings.cend(); ++it) {
        if (it->choices)
            counts.insert(it.key(), it->choices->count());
    }
    return counts;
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

    for (int i = 0; i < guiParams.getParamCount(); ++i) {
        SingleParam p = guiParams.getParam(i);
        const ParamBinding *binding = bindingOf(p);
        if (!binding || !binding->read)
            continue;
        p.value = binding->read();
        if (guiParams.replaceParam(p, i) && binding->counts && p.supportedInDevice(model, device.capabilities))
            paramsChanged = true;
    }
}

void MW::showParamInWidgets(const SingleParam &p)
{
    if (const ParamBinding *binding = bindingOf(p); binding && binding->show)
        binding->show(p);
}

void MW::paramsRetreived(Parameters params, bool loadedFromFile)
{
    guiParams = params;
    pifValue = params.getParam(QStringLiteral("PIF")).value;

    if (const auto request = messageCheckRequestFor(params, QStringLiteral(TUNELO_VERSION));
        request && sendMessageCheck)
        sendMessageCheck(*request);

    // The visibility rules follow the widgets as they are filled.
    for (int i = 0; i < params.getParamCount(); ++i) {
        updateControlVisibility();
        showParamInWidgets(params.getParam(i));
    }
    refreshSafetyHints();

    // From here on the window's set is what the widgets show; what they showed for the set's values
    // is kept, so that Apply writes the drive's own value, or the loaded file's, for whatever the
    // user leaves alone.
    setParams();
    driveValues = loadedFromFile ? loadedValuesAsShown(params, guiParams) : driveValuesAsShown(params, guiParams);
    paramsChanged = loadedFromFile;
}
