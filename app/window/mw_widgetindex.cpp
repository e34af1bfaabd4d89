// The window's widgets by object name, found once when the forms are set up: the widgets the
// visibility rules name, the parameter bindings and the unit labels with their spin boxes.
#include "mw.h"

#include "int32conversion.h"
#include "machineunits.h"
#include "paraminfotext.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHash>
#include <QLabel>
#include <QSpinBox>

namespace {

ParamBinding spinBoxBinding(QSpinBox *box)
{
    ParamBinding b;
    b.read = [box] { return double(box->value()); };
    // The range first, so that the value is held by the drive's limits rather than the old ones.
    b.show = [box](const SingleParam &p) {
        box->setMaximum(truncateToInt32(p.max));
        box->setMinimum(truncateToInt32(p.min));
        box->setValue(truncateToInt32(p.value));
    };
    return b;
}

ParamBinding doubleSpinBoxBinding(QDoubleSpinBox *box)
{
    ParamBinding b;
    b.read = [box] { return box->value(); };
    b.show = [box](const SingleParam &p) {
        box->setMaximum(p.max);
        box->setMinimum(p.min);
        box->setValue(p.value);
    };
    return b;
}

ParamBinding comboBoxBinding(QComboBox *box)
{
    ParamBinding b;
    b.read = [box] { return double(box->currentIndex()); };
    b.show = [box](const SingleParam &p) { box->setCurrentIndex(roundToInt32(p.value)); };
    b.choices = box;
    return b;
}

// Information text, never read back.
ParamBinding labelBinding(QLabel *label)
{
    ParamBinding b;
    b.show = [label](const SingleParam &p) { label->setText(parameterInfoText(p.name, p.value)); };
    return b;
}

} // namespace

void MW::indexWidgets()
{
    // A parameter takes the first widget class found in this order, as a lookup by name would.
    enum Rank { SpinBox, DoubleSpinBox, ComboBox, Label, Unbound };
    QHash<QString, Rank> bound;
    QHash<QString, QSpinBox *> spinBoxes;
    QHash<QString, QDoubleSpinBox *> doubleSpinBoxes;
    QList<QLabel *> unitLabelWidgets;

    const auto bind = [&](const QString &name, Rank rank, const std::function<ParamBinding()> &binding) {
        if (bound.value(name, Unbound) <= rank)
            return;
        bound.insert(name, rank);
        paramBindings.insert(name, binding());
    };

    for (QWidget *widget : findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        if (name.isEmpty())
            continue;
        if (!namedWidgets.contains(name))
            namedWidgets.insert(name, widget);
        if (auto *box = qobject_cast<QSpinBox *>(widget)) {
            if (!spinBoxes.contains(name))
                spinBoxes.insert(name, box);
            bind(name, SpinBox, [box] { return spinBoxBinding(box); });
        } else if (auto *box = qobject_cast<QDoubleSpinBox *>(widget)) {
            if (!doubleSpinBoxes.contains(name))
                doubleSpinBoxes.insert(name, box);
            bind(name, DoubleSpinBox, [box] { return doubleSpinBoxBinding(box); });
        } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
            bind(name, ComboBox, [box] { return comboBoxBinding(box); });
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            bind(name, Label, [label] { return labelBinding(label); });
            if (isUnitLabelName(name))
                unitLabelWidgets.append(label);
        }
    }

    for (QLabel *label : unitLabelWidgets) {
        const QString base = unitLabelBaseName(label->objectName());
        unitLabels.append({label, base, spinBoxes.value(base), doubleSpinBoxes.value(base)});
    }

    addComposedBindings();
}

QWidget *MW::namedWidget(const QString &name) const
{
    return namedWidgets.value(name);
}
