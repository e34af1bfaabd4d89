// A hidden native window that receives the window manager's broadcast when desktop composition is
// switched on or off, and updates the widgets that use the glass.
#pragma once

#include "glasswidgets.h"

#include <QWidget>

class WindowNotifier : public QWidget
{
public:
    WindowNotifier();

    void addWidget(QWidget *widget) { glassWidgets.add(widget); }

protected:
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    GlassWidgets glassWidgets;
};
