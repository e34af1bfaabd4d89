// A hidden native window that receives the window manager's broadcast when desktop composition is
// switched on or off, and updates the widgets that use the glass.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class WindowNotifier : public QWidget
{
public:
    WindowNotifier();

    // A widget registered twice is updated twice; a destroyed widget is skipped.
    void addWidget(QWidget *widget);

protected:
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QList<QPointer<QWidget>> widgets;
};
