#pragma once

#include <QMainWindow>
#include <QStringList>

// Stands in for the program's main window: it declares the slots that the main window form binds
// by name and records every call, so the tests see which bindings work.
class StandInWindow : public QMainWindow
{
    Q_OBJECT

public:
    QStringList calls;

#define RECORD calls << QString::fromLatin1(__func__)

public slots:
    // frame and apply group
    void on_actionRaw_parameters_triggered() { RECORD; }
    void on_apply_button_clicked() { RECORD; }
    // Welcome and Connect pages
    void on_languagedropdown_currentIndexChanged(int) { RECORD; }
    void on_communicationInterface_currentIndexChanged(int) { RECORD; }
    void on_communicationInterface_currentTextChanged(const QString&) { RECORD; }
    void on_refreshCommPortList_clicked() { RECORD; }
    void on_connect_button_clicked() { RECORD; }
    void on_disconnect_button_clicked() { RECORD; }
    void on_load_settings_from_file_clicked() { RECORD; }
    void on_save_settings_to_file_clicked() { RECORD; }
    void on_clear_faults_clicked() { RECORD; }
    void on_saveToFlash_clicked() { RECORD; }
    void on_restartDrive_clicked() { RECORD; }
    void on_restartToDFUMode_clicked() { RECORD; }
    void on_loopConnectAttempt_toggled(bool) { RECORD; }
    void on_soft_enable_checkbox_clicked(bool) { RECORD; }
    void on_ignore_phys_disable_checkbox_clicked(bool) { RECORD; }
    // Fault limits page
    void on_FUV_valueChanged(double) { RECORD; }
    void on_LSF_textActivated(const QString&) { RECORD; }

#undef RECORD
};
