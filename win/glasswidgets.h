// The widgets that show the window glass, kept so that a change of desktop composition can update
// them. The list does not own its widgets; one destroyed in the meantime is skipped.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class GlassWidgets
{
public:
    // A widget added twice is updated twice.
    void add(QWidget *widget);
    // Sets each live widget's no-system-background attribute to `composition` and schedules a
    // repaint; returns how many entries were updated.
    int applyComposition(bool composition);

private:
    QList<QPointer<QWidget>> widgets;
};
