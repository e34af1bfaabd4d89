/*
 * Registered widgets are held through QPointer, which turns null on destruction, so
 * applyComposition passes over dead entries but leaves them listed.
 */
#include "glasswidgets.h"

#include <utility>

void GlassWidgets::add(QWidget *widget)
{
    widgets.append(widget);
}

int GlassWidgets::applyComposition(bool composition)
{
    int updated = 0;
    for (const QPointer<QWidget> &widget : std::as_const(widgets)) {
        if (!widget)
            continue;
        widget->setAttribute(Qt::WA_NoSystemBackground, composition);
        widget->update();
        ++updated;
    }
    return updated;
}
