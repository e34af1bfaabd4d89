#pragma once

#include "singleparam.h"

#include <QList>

#include <functional>

class QComboBox;

// How the window shows one parameter in its widgets and reads it back. The window builds one of
// these per parameter name when its forms are set up, so neither direction searches the widget
// tree by name again.
struct ParamBinding
{
    // The value the widgets give; unset for a value that is only shown (information labels).
    std::function<double()> read;
    // Puts a parameter's value (and for spin boxes its range) into the widgets; unset: not shown.
    std::function<void(const SingleParam &)> show;
    // An edit of the parameter raises the change mark.
    bool counts = true;
    // The widget carries the parameter's name: used only while the parameter is bound to a widget.
    bool byName = true;
    // A combo box that shows the value as the index of one of its items; none for other widgets.
    const QComboBox *choices = nullptr;
};

// One field of a parameter packed from several widgets, tied to its widget in both directions.
template<class Fields>
struct FieldLink
{
    std::function<void(Fields &)> read;       // widget to field
    std::function<void(const Fields &)> show; // field to widget
};

// A parameter packed from the linked widgets (in list order) and unpacked into them in the same order.
template<class Fields>
ParamBinding packedBinding(const QList<FieldLink<Fields>> &links, std::function<quint32(const Fields &)> pack,
                           Fields (*unpack)(double))
{
    ParamBinding b;
    b.byName = false;
    b.read = [=] {
        Fields f;
        for (const FieldLink<Fields> &link : links) {
            if (link.read)
                link.read(f);
        }
        return double(pack(f));
    };
    b.show = [=](const SingleParam &p) {
        const Fields f = unpack(p.value);
        for (const FieldLink<Fields> &link : links) {
            if (link.show)
                link.show(f);
        }
    };
    return b;
}
