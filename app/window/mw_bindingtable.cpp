// The parameters that no single widget of their name holds: bit fields packed from several
// widgets, the scope settings of the Testing page, and the drive's identity.
#include "mw.h"

#include "int32conversion.h"
#include "parambinding.h"
#include "parambitfields.h"

#include "ui_mw.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

namespace {

// A field read with `get` from its widget and shown with `set`.
template<class Fields, class Widget, class Value, class Get, class Set>
FieldLink<Fields> link(Widget *widget, Value Fields::*field, Get get, Set set)
{
    // The first function copies widget to field, the second field to widget. Both keep the plain
    // widget pointer, so the widget must outlive the binding. For NFF they amount to f.frequency =
    // NFF->value() and NFF->setValue(f.frequency).
    return {[=](Fields &f) { f.*field = (widget->*get)(); }, [=](const Fields &f) { (widget->*set)(f.*field); }};
}

template<class Fields>
FieldLink<Fields> linkField(QCheckBox *box, bool Fields::*field)
{
    return link(box, field, &QCheckBox::isChecked, &QCheckBox::setChecked);
}

// The field holds the item's position, so reordering the items of such a combo box changes what a
// packed value means.
template<class Fields>
FieldLink<Fields> linkField(QComboBox *box, int Fields::*field)
{
    return link(box, field, &QComboBox::currentIndex, &QComboBox::setCurrentIndex);
}

template<class Fields>
FieldLink<Fields> linkField(QSpinBox *box, int Fields::*field)
{
    return link(box, field, &QSpinBox::value, &QSpinBox::setValue);
}

// setValue() rounds to the box's decimals and clamps to its range, so a value read back can differ
// from the one shown.
template<class Fields>
FieldLink<Fields> linkField(QDoubleSpinBox *box, double Fields::*field)
{
    return link(box, field, &QDoubleSpinBox::value, &QDoubleSpinBox::setValue);
}

// Takes a copy and turns its counting off: setParams() still stores the value read, but a
// difference does not raise the change mark.
ParamBinding notCounted(ParamBinding b)
{
    b.counts = false;
    return b;
}

} // namespace

// Depends on both the feedback device chosen in the window and the drive's capabilities, so the
// answer can change while the program runs.
bool MW::absoluteHomingPossible() const
{
    return isAbsoluteFBDSelected() && connection.deviceHasCapability(CapAbsoluteEncoderHoming);
}

// Fills paramBindings, which setParams() reads through and showParamInWidgets() shows through.
// Bindings for widgets of the parameter's own name must already be in the table: the TBT step and
// the identity loop at the end both look for existing entries.
void MW::addComposedBindings()
{
    using F = FlagsFields;
    // The polarity capability is asked for inside the lambda, at each packing, so the result
    // follows the drive connected at that time and not the one present when the table was built.
    paramBindings.insert(
        QStringLiteral("FLAGS"),
        packedBinding<F>(
            {linkField(ui->CEN, &F::cen), linkField(ui->CED, &F::ced), linkField(ui->FBI, &F::fbi),
             linkField(ui->AXI, &F::axi), linkField(ui->CEP, &F::cep), linkField(ui->CIS, &F::cis),
             linkField(ui->FBH, &F::fbh), linkField(ui->BAP, &F::bap), linkField(ui->LSP, &F::lsp),
             linkField(ui->CSN, &F::csn)},
            [this](const F &f) { return packFlags(f, connection.deviceHasCapability(CapLimitSwitchPolarity)); },
            unpackFlags));

    using H = HomingFields;
    // Homing on the absolute encoder position is unticked wherever it cannot work.
    const FieldLink<H> absoluteHomingRule{[this](H &) {
                                              // Acts on the read side only and changes the widget,
                                              // not the field. It is listed ahead of the HAP link
                                              // so that, run in order, the link reads the box
                                              // already unticked.
                                              if (!absoluteHomingPossible())
                                                  ui->HAP->setChecked(false);
                                          },
                                          {}};
    paramBindings.insert(QStringLiteral("HOMING"),
                         packedBinding<H>(
                             {absoluteHomingRule, linkField(ui->HME, &H::hme), linkField(ui->HMS, &H::hms),
                              linkField(ui->HMI, &H::hmi), linkField(ui->HFO, &H::hfo), linkField(ui->HAP, &H::hap)},
                             [this](const H &f) { return packHoming(f, absoluteHomingPossible()); }, unpackHoming));

    using N = NotchFilterFields;
    paramBindings.insert(QStringLiteral("NOTCHFILT"),
                         packedBinding<N>({linkField(ui->NFF, &N::frequency), linkField(ui->NFQ, &N::quality),
                                           linkField(ui->NFA, &N::attenuation)},
                                          packNotchFilter, unpackNotchFilter));

    using S = SerialEncoderFields;
    // With a serial encoder the feedback resolution follows its single-turn bits, both ways.
    const auto followResolution = [this](const S &f) {
        // Writes to FBR even when the binding is being read, so setParams() can move that widget.
        // Without an absolute feedback device FBR keeps the user's value.
        if (isAbsoluteFBDSelected())
            ui->FBR->setValue(serialEncoderResolution(f.singleTurnBits, ui->FBST->minimum(), ui->FBST->maximum()));
    };
    // followResolution comes after the FBST link because it uses singleTurnBits, which that link
    // fills on a read.
    paramBindings.insert(QStringLiteral("SERIALENCBITS"), packedBinding<S>({linkField(ui->FBMT, &S::multiTurnBits),
                                                                            linkField(ui->FBST, &S::singleTurnBits),
                                                                            {followResolution, followResolution},
                                                                            linkField(ui->FBS, &S::protocol)},
                                                                           packSerialEncoder, unpackSerialEncoder));

    using C = CommutationFields;
    paramBindings.insert(QStringLiteral("COMMUTATIONCFG"),
                         packedBinding<C>({linkField(ui->FCS, &C::sensor), linkField(ui->FCO, &C::offsetDegrees)},
                                          packCommutation, unpackCommutation));

    // The scope settings travel with the parameters but are no drive setting the user applies; a
    // developer's scope settings stay as set.
    ParamBinding channels;
    // With byName off, bindingOf() hands out this binding even when the parameter is not marked as
    // bound to a widget.
    channels.byName = false;
    channels.read = [this] { return double(connection.convertScopeChannelMaskUItoHW(getListOfEnabledUIScopeChans())); };
    channels.show = [this](const SingleParam &p) {
        // The boxes stay as they are, and the setParams() that ends paramsRetreived() then copies
        // them over the received value.
        if (developerMode)
            return;
        const QList<bool> enabled = connection.convertScopeChannelMaskHWtoUI(unsigned(truncateToInt32(p.value)));
        const QList<QCheckBox *> boxes = scopeChannelBoxes();
        // Boxes and channels pair up by position. The shorter list ends the loop, and boxes beyond
        // it keep their state.
        for (qsizetype i = 0; i < boxes.size() && i < enabled.size(); ++i)
            boxes.at(i)->setChecked(enabled.at(i));
    };
    paramBindings.insert(QStringLiteral("TCH"), notCounted(channels));

    ParamBinding rate;
    rate.byName = false;
    // An item text that does not start with a number reaches the conversion as 0.0.
    rate.read = [this] { return double(connection.convertScopeUISamplerateToHW(getCurrentTSRInHerz())); };
    rate.show = [this](const SingleParam &p) {
        if (developerMode)
            return;
        // A rate that no item shows leaves the user's choice.
        const QString text =
            QStringLiteral("%1 Hz").arg(connection.convertScopeHWSamplerateToUI(unsigned(truncateToInt32(p.value))));
        // The whole text must match: a rate of 2500 selects only an item reading "2500 Hz".
        for (int i = 0; i < ui->ScopeSampleRate->count(); ++i) {
            if (ui->ScopeSampleRate->itemText(i) == text)
                ui->ScopeSampleRate->setCurrentIndex(i);
        }
    };
    paramBindings.insert(QStringLiteral("TSR"), notCounted(rate));

    // One conversion serves both directions, chosen by its last argument: true turns the combo box
    // index into the drive's value, false turns it back.
    ParamBinding trigger;
    trigger.byName = false;
    trigger.read = [this] {
        return double(Connection::convertScopeTriggerValueUIvsHW(ui->ScopeTriggerChoice->currentIndex(), true));
    };
    trigger.show = [this](const SingleParam &p) {
        if (!developerMode)
            ui->ScopeTriggerChoice->setCurrentIndex(
                Connection::convertScopeTriggerValueUIvsHW(truncateToInt32(p.value), false));
    };
    paramBindings.insert(QStringLiteral("TTR"), notCounted(trigger));

    // The pre-trigger share is a scope setting too.
    if (paramBindings.contains(QStringLiteral("TBT")))
        paramBindings[QStringLiteral("TBT")].counts = false;

    // The hardware type is shown as model and version; the unique ID nowhere.
    ParamBinding identity;
    // There is no read function, so setParams() skips the parameter and the value received stays
    // in guiParams. A type of 0 or below shows the "only after Connect" text in both labels.
    identity.show = [this](const SingleParam &p) {
        const qint32 hwType = truncateToInt32(p.value);
        const QString notReadYet = tr("This info updated only after Connect");
        ui->HWMODEL->setText(hwType > 0 ? Connection::deviceModelNameTranslated(hwType, true) : notReadYet);
        ui->HWVER->setText(hwType > 0 ? giveDeviceVersion(hwType) : notReadYet);
    };
    // The empty binding for UID neither reads nor shows, but its entry keeps bindingOf() from
    // logging the name as not found.
    for (const auto &[name, binding] :
         {std::pair{QStringLiteral("HWTYPE"), identity}, std::pair{QStringLiteral("UID"), ParamBinding{}}}) {
        // An entry already in the table wins here, whereas the inserts above replace one of the
        // same name.
        if (!paramBindings.contains(name))
            paramBindings.insert(name, binding);
    }
}
