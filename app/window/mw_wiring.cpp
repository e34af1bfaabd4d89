/*
 * Joins the window to its sources of events: signals of the worker, the update checker and a
 * timer, and key presses. Plain readings go straight into labels and check boxes, while reports
 * that need a decision go to slots of the window. Some signals have two receivers, which run in
 * the order they are connected here. Both functions are meant to run once, after the widgets, the
 * error dialog and the timer exist, since a repeated connection would run its slot twice. The
 * shortcuts call slots directly, among them the click slots of buttons, so a disabled button does
 * not by itself stop its key.
 */
#include "mw.h"

#include "ui_mw.h"

#include <QErrorMessage>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>

#include <initializer_list>

// The worker's results reach the window here. Every connection is of the automatic type: what the
// worker emits on its own thread arrives queued on the GUI thread, arguments copied.
void MW::connectWorkerSignals()
{
    connect(&connection, &Connection::statusChanged, this, &MW::connectionStatusChanged);
    // QErrorMessage::showMessage has two overloads, so the one with a single text must be picked
    // by name. The same signal also reaches workerErrorReported() further down, after the dialog.
    connect(&connection, &Connection::error, errorDialog, qOverload<const QString &>(&QErrorMessage::showMessage));
    connect(&connection, &Connection::parametersRetreived, this, &MW::paramsRetreived);
    connect(&connection, &Connection::parametersReadEnded, this, &MW::parametersReadEnded);
    // plotCapture() may start the next capture itself, so this connection also drives the
    // repeating capture.
    connect(&connection, &Connection::plotReady, this, &MW::plotCapture);
    connect(&connection, &Connection::physInputsUpdated, ui->physInputStatus, &QLabel::setText);
    connect(&connection, &Connection::statusRegisterUpdated, ui->statusRegister, &QLabel::setText);
    // Mirrors the state the drive reports. setChecked() emits toggled but not clicked, so a
    // handler of clicked is not set off by a report, only by the user.
    connect(&connection, &Connection::deviceSoftEnableStateUpdate, ui->soft_enable_checkbox, &QCheckBox::setChecked);
    connect(&connection, &Connection::devicePhysEnableOverrideUpdate, ui->ignore_phys_disable_checkbox,
            &QCheckBox::setChecked);
    connect(&connection, &Connection::faultRegisterUpdated, ui->faultRegister, &QLabel::setText);
    connect(&connection, &Connection::readings1Updated, ui->readings1, &QLabel::setText);
    connect(&connection, &Connection::readings2Updated, ui->readings2, &QLabel::setText);
    connect(&connection, &Connection::availableBusNodes, this, &MW::availableBusNodesListReceived);
    connect(&connection, &Connection::busScanFailed, this, &MW::busScanFailed);
    connect(&connection, &Connection::firmwareUpgradeMsg, this, &MW::firmwareUpgradeMsg);
    connect(&connection, &Connection::busy, this, &MW::setBusy);
    connect(&connection, &Connection::updateCaptureButtonText, this, &MW::changeScopeButtonText);
    connect(&connection, &Connection::suggestDeviceRestart, this, &MW::suggestDeviceRestart);
    connect(&connection, &Connection::setpointChanged, this, &MW::setpointChanged);
    connect(&connection, &Connection::controlModeChanged, this, &MW::deviceControlModeChanged);
    connect(&connection, &Connection::deviceStatusBitsUpdated, this, &MW::deviceStatusBitsUpdated);
    connect(&connection, &Connection::error, this, &MW::workerErrorReported);
    // Second receiver of statusChanged: connectionStatusChanged(), connected first, has already
    // run when this slot is called.
    connect(&connection, &Connection::statusChanged, this, &MW::workerConnectionChanged);
    connect(&connection, &Connection::taskDone, this, &MW::workerTaskDone);
    // Queued also when a disconnect on this thread drops the task, so that it comes after what the
    // worker reported before.
    connect(&connection, &Connection::taskDropped, this, &MW::workerTaskDropped, Qt::QueuedConnection);
    // The slot shows the text and, if the message demands it, issues the disconnect command to the
    // worker.
    connect(&updateChecker, &UpdateChecker::showMessage, this, &MW::handleUpdateCheckerMessage);
    connect(&connection, &Connection::logMessage, this, &MW::logMessage);
    connect(&connection, &Connection::setUnsavedState, this, &MW::setUnsavedStatus);
    connect(applyStateTimer, &QTimer::timeout, this, &MW::updateApplyButtonState);
}

// Window-wide keyboard shortcuts; they act whichever widget of the window has the focus.
void MW::createShortcuts()
{
    struct ShortcutRow
    {
        const char *keys;
        // A member without parameters, so a slot that takes an argument does not fit in the table.
        void (MW::*slot)();
        bool alsoWhenAmbiguous; // still acts when another binding of the window uses the same key
    };
    // A slot whose button can be disabled has to test that itself, as jog() does for Alt+1 to
    // Alt+4 and on_ScopeCaptureNow_clicked() for Alt+S.
    const std::initializer_list<ShortcutRow> rows = {
        {"Alt+O", &MW::on_connect_button_clicked, false},
        {"Alt+D", &MW::on_disconnect_button_clicked, false},
        {"Esc", &MW::slotDisableDrive, true},
        {"Ctrl+P", &MW::on_actionRaw_parameters_triggered, false},
        {"Alt+1", &MW::on_setAbs1_clicked, false},
        {"Alt+2", &MW::on_setAbs2_clicked, false},
        {"Alt+3", &MW::on_setInc1_clicked, false},
        {"Alt+4", &MW::on_setInc2_clicked, false},
        {"Alt+0", &MW::on_setZero_clicked, false},
        {"Alt+R", &MW::on_clear_faults_clicked, false},
        {"Alt+S", &MW::on_ScopeCaptureNow_clicked, false},
        {"Alt+W", &MW::forceDownloadScope, false},
        {"Alt+A", &MW::on_apply_button_clicked, false},
        {"Ctrl+S", &MW::on_save_settings_to_file_clicked, false},
        {"Ctrl+O", &MW::on_load_settings_from_file_clicked, false},
    };

    for (const ShortcutRow &row : rows) {
        // The window is the parent and deletes the shortcut with itself.
        auto *shortcut = new QShortcut(QKeySequence(QString::fromLatin1(row.keys)), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, row.slot);
        // When several bindings match a key, Qt emits activatedAmbiguously instead of activated,
        // so a row without this flag then does nothing. Esc has it, so that disabling the drive
        // still works. One press emits one of the two signals, so the slot does not run twice.
        if (row.alsoWhenAmbiguous)
            connect(shortcut, &QShortcut::activatedAmbiguously, this, row.slot);
    }
}
