/*
 * Gives tests the window's own members through references and its methods through thin forwarders,
 * so a value written here changes the window and a call here runs its real code. inside() builds
 * the object, which keeps no copy of the window's state and must not be used after the window is
 * gone. Members that MW keeps non-public compile here only if MW makes this struct a friend.
 */
#pragma once

#include "mw.h"

#include <memory>

// The window's forms, state and slots that its tests set, read and call directly. Reach it with
// inside(window).
struct MWTestAccess
{
    explicit MWTestAccess(MW &w)
        : w(w)
    {
    }

    // Has to stay the first data member: the initialisers below read it, and members are
    // initialised in the order of their declaration.
    MW &w;

    // Forms, dialogs and the labels of the status bar.
    std::unique_ptr<Ui_MW> &ui = w.ui;
    // A reference to the smart pointer, not to the form: it follows the window when the form is
    // created, replaced or dropped later, and may be empty when read.
    std::unique_ptr<Ui_firmwareUpgradeDlg> &firmwareUpgradeUi = w.firmwareUpgradeUi;
    std::unique_ptr<Ui_ZTSpecialFWDialog> &specialFWUi = w.specialFWUi;
    // Refers to the window's pointer variable, so it also shows a dialog assigned after this
    // object was made.
    QDialog *&firmwareUpgradeDialog = w.firmwareUpgradeDialog;
    QDialog *&specialFWDialog = w.specialFWDialog;
    QDialog *&overrideParamsDialog = w.overrideParamsDialog;
    QDialog *&busyDialog = w.busyDialog;
    QErrorMessage *&errorDialog = w.errorDialog;
    QLabel *&connectionStatusLabel = w.connectionStatusLabel;
    QLabel *&viewLogLabel = w.viewLogLabel;
    QLabel *&restartNoticeLabel = w.restartNoticeLabel;

    // The worker and the window's parameter set.
    Connection &connection = w.connection;
    Parameters &guiParams = w.guiParams;
    bool &paramsChanged = w.paramsChanged;
    bool &paramsSaved = w.paramsSaved;
    double &pifValue = w.pifValue;
    QList<CaptureData> &lastCapture = w.lastCapture;
    QString capturePlotPage() const { return w.capturePlotPage(); }
    QUrl capturePlotPageBase() const { return w.capturePlotPageBase(); }
    QTimer *&applyStateTimer = w.applyStateTimer;
    bool areParamsChanged() { return w.areParamsChanged(); }
    void setParams() { w.setParams(); }
    void paramsRetreived(Parameters params, bool loadedFromFile) { w.paramsRetreived(params, loadedFromFile); }
    void updateApplyButtonState() { w.updateApplyButtonState(); }
    QList<QCheckBox *> scopeChannelBoxes() const { return w.scopeChannelBoxes(); }
    QList<bool> getListOfEnabledUIScopeChans() const { return w.getListOfEnabledUIScopeChans(); }

    // Connect page.
    QList<CommDevice> &commDevices = w.commDevices;
    QString &defaultCommDevice = w.defaultCommDevice;
    int &lastNodeAddress = w.lastNodeAddress;
    // decltype takes the type that MW declares, so a change of type there needs no edit here.
    decltype(MW::detectInterfaces) &detectInterfaces = w.detectInterfaces;
    void populateConnectionPortList(bool useStoredDefault) { w.populateConnectionPortList(useStoredDefault); }
    void availableBusNodesListReceived(QList<NodeType> list) { w.availableBusNodesListReceived(list); }
    QString giveDeviceVersion(int hwtypeid) { return w.giveDeviceVersion(hwtypeid); }
    // Runs the slot at once without a click, so whether the button is enabled or visible does not
    // decide if the slot is called.
    void on_disconnect_button_clicked() { w.on_disconnect_button_clicked(); }

    // Apply, the change prompts and settings files.
    using FileQuestion = MW::FileQuestion;
    using AskForApplyMode = MW::AskForApplyMode;
    static constexpr AskForApplyMode AskApplyYesNo = MW::AskApplyYesNo;
    decltype(MW::askFileName) &askFileName = w.askFileName;
    QString &fileDialogFolder = w.fileDialogFolder;
    bool checkIfParamsChangedAndAskUser(AskForApplyMode mode) { return w.checkIfParamsChangedAndAskUser(mode); }
    void on_apply_button_clicked() { w.on_apply_button_clicked(); }
    void on_load_settings_from_file_clicked() { w.on_load_settings_from_file_clicked(); }
    void on_save_settings_to_file_clicked() { w.on_save_settings_to_file_clicked(); }

    // Drive controls and the Testing page.
    static inline int &positionResetAnswer = MW::positionResetAnswer;
    // A compile-time copy, while positionResetAnswer above refers to a static of MW: all windows
    // share it, and a value set by one test stays for the next until it is set again.
    static constexpr int NoAnswer = MW::NoAnswer;
    void deviceControlModeChanged(int newmode) { w.deviceControlModeChanged(newmode); }
    void on_clear_faults_clicked() { w.on_clear_faults_clicked(); }
    void on_saveToFlash_clicked() { w.on_saveToFlash_clicked(); }
    void on_restartDrive_clicked() { w.on_restartDrive_clicked(); }
    void on_setAbs1_clicked() { w.on_setAbs1_clicked(); }
    void on_setInc2_clicked() { w.on_setInc2_clicked(); }
    // Only the number reaches the slot; the forwarder itself moves no widget to that value.
    void on_TBT_valueChanged(int value) { w.on_TBT_valueChanged(value); }
    void on_ScopeTriggerChoice_activated(int index) { w.on_ScopeTriggerChoice_activated(index); }
    void on_ScopeCaptureNow_clicked() { w.on_ScopeCaptureNow_clicked(); }
    void forceDownloadScope() { w.forceDownloadScope(); }
    void plotCapture(QList<CaptureData> capture) { w.plotCapture(capture); }
    void saveTestResults_clicked() { w.saveTestResults_clicked(); }

    // Pages, the help view and the event log.
    bool &helpShown = w.helpShown;
    bool &offlineHelp = w.offlineHelp;
    QTimer *&helpLoadTimer = w.helpLoadTimer;
    int &helpLoadFailures = w.helpLoadFailures;
    int &helpLoadGuardMs = w.helpLoadGuardMs;
    QString &logHtml = w.logHtml;
    void pageChanged() { w.pageChanged(); }
    QString eventLogPageText() const { return w.eventLogPageText(); }
    void saveLog_clicked() { w.saveLog_clicked(); }

    // Firmware upgrade, message check, language and the program's folder.
    decltype(MW::askFirmwareFileName) &askFirmwareFileName = w.askFirmwareFileName;
    decltype(MW::sendMessageCheck) &sendMessageCheck = w.sendMessageCheck;
    UpdateChecker &updateChecker = w.updateChecker;
    QStringList &translationFiles = w.translationFiles;
    QString &appPath = w.appPath;
};

// Takes a non-const lvalue, so a temporary window cannot be passed and leave dangling references
// behind.
inline MWTestAccess inside(MW &w)
{
    return MWTestAccess(w);
}

// The pointer must not be null. The result is bound to the window, not to the pointer: once the
// pointer holds a new window, call inside() again.
inline MWTestAccess inside(const std::unique_ptr<MW> &w)
{
    return MWTestAccess(*w);
}
