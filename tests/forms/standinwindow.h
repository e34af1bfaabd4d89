#pragma once

#include <QMainWindow>
#include <QStringList>

// Records the calling slot's name. Defined out here: a #define inside the class makes clang-format
// spread each one-line slot below over four lines.
#define RECORD calls << QString::fromLatin1(__func__)

// Stands in for the program's main window: it declares the slots that the main window form binds
// by name and records every call, so the tests see which bindings work.
class StandInWindow : public QMainWindow
{
    Q_OBJECT

public:
    QStringList calls;

public slots:
    // frame and apply group
    void on_actionRaw_parameters_triggered() { RECORD; }
    void on_apply_button_clicked() { RECORD; }
    // Welcome and Connect pages
    void on_languagedropdown_currentIndexChanged(int) { RECORD; }
    void on_communicationInterface_currentIndexChanged(int) { RECORD; }
    void on_communicationInterface_currentTextChanged(const QString &) { RECORD; }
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
    // Goals page
    void on_CM_currentIndexChanged(int) { RECORD; }
    void on_CEI_currentIndexChanged(int) { RECORD; }
    void on_CRI_currentIndexChanged(int) { RECORD; }
    void on_HME_currentIndexChanged(int) { RECORD; }
    void on_CAL_valueChanged(int) { RECORD; }
    void on_CVL_valueChanged(int) { RECORD; }
    void on_HMF_valueChanged(int) { RECORD; }
    void on_HSA_valueChanged(int) { RECORD; }
    void on_HLL_valueChanged(int) { RECORD; }
    void on_HLL_editingFinished() { RECORD; }
    void on_HHL_valueChanged(int) { RECORD; }
    void on_HHL_editingFinished() { RECORD; }
    void on_HAP_stateChanged(int) { RECORD; }
    void on_calibrateCAOoffset_clicked() { RECORD; }
    void on_start_homing_clicked() { RECORD; }
    void on_abort_homing_clicked() { RECORD; }
    // Machine page
    void on_AXT_currentIndexChanged(int) { RECORD; }
    void on_MT_currentIndexChanged(int) { RECORD; }
    void on_FB2D_currentIndexChanged(int) { RECORD; }
    void on_FBD_currentTextChanged(const QString &) { RECORD; }
    void on_FCS_activated(int) { RECORD; }
    void on_MPC_editingFinished() { RECORD; }
    void on_MCC_editingFinished() { RECORD; }
    void on_MMC_editingFinished() { RECORD; }
    void on_measureRLbutton_clicked() { RECORD; }
    void on_AutodetectCommSensor_clicked() { RECORD; }
    // Tuning page
    void on_NFF_valueChanged(double) { RECORD; }
    void on_TRF1_activated(int) { RECORD; }
    void on_TRF2_activated(int) { RECORD; }
    void on_showAdvancedSettings_clicked() { RECORD; }
    // Fault limits page
    void on_FUV_valueChanged(double) { RECORD; }
    void on_LSF_textActivated(const QString &) { RECORD; }
    // Testing page
    void on_TBT_valueChanged(int) { RECORD; }
    void on_stimulusTarget1_valueChanged(int) { RECORD; }
    void on_stimulusTarget1_editingFinished() { RECORD; }
    void on_stimulusTarget2_valueChanged(int) { RECORD; }
    void on_stimulusTarget2_editingFinished() { RECORD; }
    void on_stimulusDelay1_editingFinished() { RECORD; }
    void on_stimulusDelay2_editingFinished() { RECORD; }
    void on_stimulusEnabled_stateChanged(int) { RECORD; }
    void on_setAbs1_clicked() { RECORD; }
    void on_setAbs2_clicked() { RECORD; }
    void on_setInc1_clicked() { RECORD; }
    void on_setInc2_clicked() { RECORD; }
    void on_setZero_clicked() { RECORD; }
    void on_ScopeCaptureNow_clicked() { RECORD; }
    void on_copyDeviceStateToClipboard_clicked() { RECORD; }
    void on_ScopeTriggerChoice_activated(int) { RECORD; }

#undef RECORD
};
