#include "mw.h"

#include "ui_mw.h"

#include <QErrorMessage>
#include <QKeySequence>
#include <QShortcut>

#include <initializer_list>

// The worker's results reach the window here. Every connection is of the automatic type: what the
// worker emits on its own thread arrives queued on the GUI thread, arguments copied.
void MW::connectWorkerSignals()
{
    connect(&connection, &Connection::statusChanged, this, &MW::connectionStatusChanged);
    connect(&connection, &Connection::error, errorDialog, qOverload<const QString&>(&QErrorMessage::showMessage));
    connect(&connection, &Connection::parametersRetreived, this, &MW::paramsRetreived);
    connect(&connection, &Connection::plotReady, this, &MW::plotCapture);
    connect(&connection, &Connection::physInputsUpdated, ui->physInputStatus, &QLabel::setText);
    connect(&connection, &Connection::statusRegisterUpdated, ui->statusRegister, &QLabel::setText);
    connect(&connection, &Connection::deviceSoftEnableStateUpdate, ui->soft_enable_checkbox, &QCheckBox::setChecked);
    connect(&connection, &Connection::devicePhysEnableOverrideUpdate, ui->ignore_phys_disable_checkbox,
            &QCheckBox::setChecked);
    connect(&connection, &Connection::faultRegisterUpdated, ui->faultRegister, &QLabel::setText);
    connect(&connection, &Connection::readings1Updated, ui->readings1, &QLabel::setText);
    connect(&connection, &Connection::readings2Updated, ui->readings2, &QLabel::setText);
    connect(&connection, &Connection::availableBusNodes, this, &MW::availableBusNodesListReceived);
    connect(&connection, &Connection::busy, this, &MW::setBusy);
}

// Window-wide keyboard shortcuts; they act whichever widget of the window has the focus.
void MW::createShortcuts()
{
    struct ShortcutRow
    {
        const char* keys;
        void (MW::*slot)();
        bool alsoWhenAmbiguous; // still acts when another binding of the window uses the same key
    };
    const std::initializer_list<ShortcutRow> rows = {
        {"Alt+O", &MW::on_connect_button_clicked, false},
        {"Alt+D", &MW::on_disconnect_button_clicked, false},
    };

    for (const ShortcutRow& row : rows) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(row.keys)), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, row.slot);
        if (row.alsoWhenAmbiguous)
            connect(shortcut, &QShortcut::activatedAmbiguously, this, row.slot);
    }
}
