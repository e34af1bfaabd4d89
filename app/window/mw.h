#pragma once

#include "capturedata.h"
#include "captureplotter.h"
#include "connection.h"
#include "drivevalues.h"
#include "interfacedetect.h"
#include "machineunits.h"
#include "messagecheckrequest.h"
#include "nodetype.h"
#include "parambinding.h"
#include "parameters.h"
#include "visibilityrules.h"
#include "updatechecker.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QErrorMessage;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class Ui_MW;
class Ui_overrideParams;
class Ui_busyDialog;
class Ui_firmwareUpgradeDlg;
class Ui_ZTSpecialFWDialog;

// The main window. One instance lives on the stack of main() for the whole run and owns everything
// on the GUI side: the connection worker, the window's parameter set, the forms and the dialogs.
// The class is split over files by concern: mw.cpp builds and closes the window, mw_wiring.cpp
// connects the worker and the shortcuts, mw_lifecycle.cpp holds the start-up notice, the busy state
// and the glass style; each further concern of the window adds its own mw_<concern>.cpp.
class MW : public QMainWindow
{
    Q_OBJECT

    friend struct MWTestAccess;

public:
    MW(QWidget *parent, bool developerMode);
    ~MW() override;

    // Readable panes over the Windows glass frame; called by main() on Windows only.
    void applyTransparentStyleSheet();

public slots:
    // Machine units (mw_units.cpp).
    void updateUnitLabels();
    double convertHWtoMachineVelocityUnits(double hwunits, bool isSetpoint = false, bool rawHWscale = false);
    QString convertHWrefToUnitsLabel(double ref);

    // Event log (mw_log.cpp).
    void logMessage(QString message, QString cssclass, bool switchToLog = true);
    void displayLog();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override; // mw_language.cpp

private slots:
    void setBusy(bool busy, bool nonBlocking);
    void plotCapture(QList<CaptureData> capture);
    void saveTestResults_clicked();

    // Pages and the help view (mw_pages.cpp).
    void pageChanged();
    void helpLoadingTimeouted();
    void helpViewLoadFinished(bool ok);
    void browserLinkClicked(QUrl url);

    // Event log (mw_log.cpp).
    void saveLog_clicked();

    // Connect page (mw_connect.cpp).
    void on_refreshCommPortList_clicked();
    void on_communicationInterface_currentIndexChanged(int index);
    void on_communicationInterface_currentTextChanged(const QString &text);
    void on_loopConnectAttempt_toggled(bool checked);
    void on_connect_button_clicked();
    void on_disconnect_button_clicked();
    void availableBusNodesListReceived(QList<NodeType> list);
    void connectionStatusChanged(bool connected, QString text);
    void busScanFailed();
    QString giveDeviceVersion(int hwtypeid);

    // Machine units and input rules (mw_units.cpp).
    void on_AXT_currentIndexChanged(int index);
    void on_MPC_editingFinished();
    void on_MCC_editingFinished();
    void on_MMC_editingFinished();
    void on_CVL_valueChanged(int);
    void on_CAL_valueChanged(int value);

    // Visibility and dependent-widget rules (mw_visibility.cpp).
    void on_MT_currentIndexChanged(int);
    void on_CM_currentIndexChanged(int index);
    void on_CRI_currentIndexChanged(int index);
    void on_FBD_currentTextChanged(const QString &text);
    void on_showAdvancedSettings_clicked();
    void on_LSF_textActivated(const QString &);
    void on_HAP_stateChanged(int);
    void on_CEI_currentIndexChanged(int);
    void on_FCS_activated(int);
    void on_HME_currentIndexChanged(int index);
    void on_FB2D_currentIndexChanged(int index);
    void on_HSA_valueChanged(int);
    void on_HMF_valueChanged(int);
    void on_HLL_valueChanged(int);
    void on_HHL_valueChanged(int value);
    void on_HLL_editingFinished();
    void on_HHL_editingFinished();
    void on_NFF_valueChanged(double value);
    void on_FUV_valueChanged(double value);
    void on_TRF1_activated(int index);
    void on_TRF2_activated(int index);
    // Parameter binding (mw_binding.cpp).
    void paramsRetreived(Parameters params, bool loadedFromFile);

    // Testing page (mw_testing.cpp).
    void on_stimulusTarget1_editingFinished();
    void on_stimulusDelay1_editingFinished();
    void on_stimulusTarget2_editingFinished();
    void on_stimulusDelay2_editingFinished();
    void on_stimulusEnabled_stateChanged(int);
    void on_stimulusTarget1_valueChanged(int);
    void on_stimulusTarget2_valueChanged(int);
    void on_setAbs1_clicked();
    void on_setAbs2_clicked();
    void on_setInc1_clicked();
    void on_setInc2_clicked();
    void on_setZero_clicked();
    void on_ScopeTriggerChoice_activated(int index);
    void on_TBT_valueChanged(int value);
    void on_ScopeCaptureNow_clicked();
    void changeScopeButtonText(QString text);
    void setpointChanged(double val);
    void forceDownloadScope();

    // Drive controls and device prompts (mw_controls.cpp).
    void on_soft_enable_checkbox_clicked(bool checked);
    void on_ignore_phys_disable_checkbox_clicked(bool checked);
    void slotDisableDrive();
    void on_clear_faults_clicked();
    void on_saveToFlash_clicked();
    void on_restartDrive_clicked();
    void on_restartToDFUMode_clicked();
    void on_start_homing_clicked();
    void on_abort_homing_clicked();
    void on_measureRLbutton_clicked();
    void on_AutodetectCommSensor_clicked();
    void on_calibrateCAOoffset_clicked();
    void on_copyDeviceStateToClipboard_clicked();
    void on_actionRaw_parameters_triggered();
    void deviceStatusBitsUpdated(int stats, int faults);
    void suggestDeviceRestart();
    void deviceControlModeChanged(int newmode);
    void workerErrorReported();
    void workerConnectionChanged(bool connected);
    void workerTaskDone(int task);
    void workerTaskDropped(int task);
    // Whether the values shown are the drive's (mw_driveread.cpp).
    void parametersReadEnded(bool complete, QString stoppedAt, int stoppedAtAddress);
    // Apply and settings files (mw_apply.cpp).
    void on_apply_button_clicked();
    void updateApplyButtonState();
    void setUnsavedStatus();
    void on_load_settings_from_file_clicked();
    void on_save_settings_to_file_clicked();

    // Firmware upgrade dialog (mw_firmware.cpp).
    void firmwareUpgradeMsg(QString msg, bool done, bool failed);
    void FWUpgrade_openFile_clicked();
    void FWUpgrade_close_clicked();

    // Message check (mw_messagecheck.cpp).
    void handleUpdateCheckerMessage(QString html, bool mustDisconnect);

    // Interface language (mw_language.cpp).
    void on_languagedropdown_currentIndexChanged(int index);

private:
    void showDisclaimer();
    void connectWorkerSignals();
    void createShortcuts();
    void readWindowSettings();
    void writeWindowSettings();
    void populateConnectionPortList(bool useStoredDefault);
    QString currentPortName() const;
    QList<QLabel *> driveInfoLabels() const;
    void setFirmwareDialogControlsEnabled(bool enabled);

    // Pages and the help view (mw_pages.cpp).
    void setupHelpBrowser();
    void reloadHelp();
    void showSelectedPage(bool entering);
    void showProgramPage(const QString &html, const QUrl &baseUrl);
    void applyHelpZoom();
    QUrl helpPageBase() const;

    // Interface language (mw_language.cpp).
    void buildLanguageList();
    void showVersionInWelcomeText();
    void updateAdvancedSettingsCaption();

    // Event log (mw_log.cpp).
    void openEventLog();
    QString eventLogPageText() const;

    // The widgets by object name, found once after the forms are set up (mw_widgetindex.cpp).
    void indexWidgets();
    QWidget *namedWidget(const QString &name) const;

    // Machine units (mw_units.cpp).
    UnitScaling unitScaling() const;
    void connectDynamicSpinboxLabels();

    // Visibility (mw_visibility.cpp).
    void updateControlVisibility();
    bool isAbsoluteFBDSelected() const;
    void applyWidgetStates(const WidgetStates &states);
    void limitRippleHarmonic(QComboBox *function, int index);
    void refreshSafetyHints();

    // Parameter binding (mw_binding.cpp).
    void setParams();
    bool areParamsChanged();
    const ParamBinding *bindingOf(const SingleParam &p) const;
    void showParamInWidgets(const SingleParam &p);
    QHash<QString, int> valueChoices() const;
    void addComposedBindings(); // mw_bindingtable.cpp
    bool absoluteHomingPossible() const;
    double getCurrentTSRInHerz() const;
    Parameters paramsUsedByDevice() const;
    QString capturePlotPage() const;
    QUrl capturePlotPageBase() const;
    void rebuildPlotPage();

    // Apply and settings files (mw_apply.cpp).
    struct FileQuestion
    {
        bool save;
        QString caption;
        QString start;
        QString filter;
    };
    enum AskForApplyMode { AskApplyOrAbort = 0, AskApplyYesNo = 1 };
    enum class ChangeAnswer { NotAsked, Apply, ContinueWithoutApplying, Abort };
    void doParamSanityChecks();
    // The prompts return true when the user chose Abort.
    bool checkIfParamsChangedAndAskUser(AskForApplyMode mode);
    ChangeAnswer askToApplyChanges(AskForApplyMode mode);
    bool checkIfParamsSavedAndAskUser();
    // Both prompts in turn, before the window closes or the drive goes away.
    bool checkIfParamsChangedOrUnsavedAndAskUser();
    QString askSettingsFileName(const FileQuestion &question);
    QList<QCheckBox *> scopeChannelBoxes() const;
    QList<bool> getListOfEnabledUIScopeChans() const;
    // Testing page (mw_testing.cpp).
    void stopStimulus();
    void applyScopeParams();
    void jog(QPushButton *button, int setpoint, Connection::Task task);

    // Drive controls (mw_controls.cpp).
    void restartDevice(Connection::Task restartTask);
    // A store to the drive's memory has ended, or can no longer reach the drive.
    void storeEnded(bool stored);

    // Whether the values shown are the drive's (mw_driveread.cpp).
    struct ReadStop
    {
        QString name;
        int address;
    };
    void showReadState();
    // False when the user chose not to save values that were not all read from the drive.
    bool saveOfPartialReadConfirmed();
    // The remembered answer to the position-reset question; it holds for the rest of the run.
    enum { NoAnswer = 0, AlwaysReset = 1, NeverReset = 2 };
    static inline int positionResetAnswer = NoAnswer;

    bool advancedSettingsShown = false;
    bool paramsChanged = true;
    bool paramsSaved = true;
    bool storePending = false;        // a store to drive memory is queued
    bool storeDropped = false;        // the pending store was taken off the worker's queue
    bool errorSinceLastTask = false;  // the worker reported an error or lost the drive since its last finished task
    bool applyOutstanding = false;    // an Apply whose write of the settings has not ended yet
    bool settingsWriteFailed = false; // the connection's last write of the settings failed: the drive holds part of it
    // The entry at which the last read of all parameters stopped; from there on the values shown are
    // earlier ones. None after a complete read.
    std::optional<ReadStop> readStop;
    bool helpShown = true;
    bool offlineHelp = false;
    std::unique_ptr<Ui_MW> ui;
    std::unique_ptr<Ui_overrideParams> overrideParamsUi;
    QDialog *overrideParamsDialog = nullptr;
    std::unique_ptr<Ui_busyDialog> busyUi;
    QDialog *busyDialog = nullptr;
    std::unique_ptr<Ui_firmwareUpgradeDlg> firmwareUpgradeUi;
    QDialog *firmwareUpgradeDialog = nullptr;
    std::unique_ptr<Ui_ZTSpecialFWDialog> specialFWUi;
    QDialog *specialFWDialog = nullptr;
    Connection connection; // its thread runs from here on
    double pifValue = 0;
    QLabel *connectionStatusLabel = nullptr;
    QLabel *viewLogLabel = nullptr;
    QErrorMessage *errorDialog = nullptr;
    Parameters guiParams;
    DriveValues driveValues;                    // of the last read or load, as the widgets showed them
    QHash<QString, QWidget *> namedWidgets;     // the first widget of each object name
    QHash<QString, ParamBinding> paramBindings; // by parameter name
    // A unit label and the spin box whose value it shows (none found: both null).
    struct UnitLabel
    {
        QLabel *label;
        QString base;
        QSpinBox *spin;
        QDoubleSpinBox *doubleSpin;
    };
    QList<UnitLabel> unitLabels;
    CapturePlotter plotter;
    QList<CaptureData> lastCapture;
    QDateTime lastCaptureArrival; // shown on every page built of lastCapture
    QString axisUnitName;
    QString axisUnitPlural;
    QString axisUnitSymbol;
    QString fileDialogFolder;
    QTimer *applyStateTimer = nullptr;
    QTimer *helpLoadTimer = nullptr;
    int helpLoadFailures = 0;
    int helpLoadGuardMs = 60000; // how long one online help load may take; tests shorten it
    UpdateChecker updateChecker;
    bool firmwareUpgraded = false;
    QString appPath;
    QLabel *restartNoticeLabel = nullptr;
    QLabel *partialReadLabel = nullptr; // shown while readStop is set
    const bool developerMode;
    QStringList translationFiles;
    QTranslator translator;
    QString logTemplate;
    QString logHtml;
    int lastNodeAddress = -1;
    using CommDevice = ::CommDevice;
    QList<CommDevice> commDevices;
    // Where the interface list comes from; tests list interfaces of their choice.
    std::function<DetectedInterfaces()> detectInterfaces = detectSystemInterfaces;
    QString defaultCommDevice;
    QIcon appIcon;
    // Where a drive read asks the maker's message server for news; tests watch it.
    std::function<void(const MessageCheckRequest &)> sendMessageCheck = [this](const MessageCheckRequest &r) {
        updateChecker.sendCheckRequest(r.programVersion, r.hwType, r.serialNumber, r.firmwareVersion,
                                       r.coreFirmwareVersion, r.uniqueId);
    };
    // The open-file dialog of the firmware upgrade (parent, caption, folder, filter); tests answer it.
    std::function<QString(QWidget *, const QString &, const QString &, const QString &)> askFirmwareFileName =
        [](QWidget *parent, const QString &caption, const QString &folder, const QString &filter) {
            return QFileDialog::getOpenFileName(parent, caption, folder, filter);
        };
    // Where the settings-file commands ask for a file name (empty: cancelled); unset, a file dialog asks.
    std::function<QString(const FileQuestion &)> askFileName;
};
