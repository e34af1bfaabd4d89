// The generated main window form: object names and classes, starting ranges and items of the
// parameter widgets, slot binding by name, focus chain and what a language change does.
#include "formharness.h"
#include "singleparam.h"
#include "standinwindow.h"
#include "ui_ZTSpecialFWDialog.h"
#include "ui_mw.h"
#include "ui_overrideParams.h"
#include "workerprobe.h"

#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>

using FormHarness::emitSignal;
using FormHarness::gridCell;

// Sets the generated form up once on a StandInWindow that the tests share, then compares what
// setupUi built with expectations written out as tables. In the table-driven tests a _data slot
// supplies the rows, and the row's tag names the object, or the slot, under test. Tests that alter
// a shared widget put it back, while those that add dialogs, rename or retranslate build a window
// of their own. Qt warnings are trapped from before the form exists and are looked at again after
// each test.
class TestMainWindowForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the first test function, and if it fails no test function is
    // run. That lets the tests take a finished form for granted and use window and ui without
    // checking them.
    void initTestCase();
    // Qt Test calls this after each test function, and for table-driven tests after each row, so a
    // warning is reported against the row that raised it.
    void cleanup();

    // Qt Test pairs slots by name: the slot ending in _data fills a table first, then the slot
    // without the ending runs once for each row. Both names must be changed together, or the test
    // runs without its table and its first QFETCH aborts.
    void objectNamesAndClasses_data();
    void objectNamesAndClasses();
    void namedObjectsAreUnique();
    void gridCells_data();
    void gridCells();
    void columnStretch_data();
    void columnStretch();
    void texts_data();
    void texts();

    void spinBoxes_data();
    void spinBoxes();
    void doubleSpinBoxes_data();
    void doubleSpinBoxes();
    void specialValueTexts_data();
    void specialValueTexts();
    void comboItems_data();
    void comboItems();
    void modeSelectorsFollowTheModel();

    void frame();
    void resourceImages();
    void initialState();
    void windowNameIsKept_data();
    void windowNameIsKept();

    void everySlotIsBound_data();
    void everySlotIsBound();
    void clearFaultsOnTestingPage();
    void buddies();
    void notesFollowTheirCheckBoxes();
    void focusChain();
    void everyCatalogueEntryHasOneWidget();
    void languageChange();

private:
    // Looks an object up by name among all descendants of the window, whatever its class, so it
    // reaches layouts and actions as well as widgets. The result is null when the name is unknown,
    // which is why the callers check it with QVERIFY before using it.
    QObject *object(const char *name) const;
    // Typed lookup for tests that need the class's own methods. Subclasses of T match too, so
    // asking for QAbstractSpinBox finds integer and floating-point boxes alike. A missing widget
    // ends the whole run through qFatal: QVERIFY leaves a function with a plain return, which does
    // not fit one that has to return a pointer, and a null result would crash the caller with no
    // hint of the name.
    template<typename T>
    T *child(const QString &name) const
    {
        T *w = window->findChild<T *>(name);
        if (!w)
            qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return w;
    }

    // Owns the window and, through Qt's parent tree, the objects the form put into it. It is
    // filled in initTestCase and not in a constructor, so that the warning trap is in place first.
    std::unique_ptr<StandInWindow> window;
    // Plain pointers into the object tree of window. They are set by setupUi and are valid for as
    // long as window lives; nothing may be deleted through them.
    Ui_MW ui;
};

void TestMainWindowForm::initTestCase()
{
    // The trap goes in before the window is built, because setting up the form is where Qt
    // complains: connectSlotsByName, for example, prints a warning for an on_ slot that has no
    // matching object and signal. Installed later, it would miss those messages.
    FormHarness::installWarningTrap();
    window = std::make_unique<StandInWindow>();
    // Creates the widgets as descendants of the window and binds its on_ slots by object name. The
    // window has to be a StandInWindow here, since everySlotIsBound reads the calls its slots
    // record.
    ui.setupUi(window.get());
    const QStringList warnings = FormHarness::takeTrappedWarnings();
    // The warnings are joined into the failure message, so one run shows all of them and not just
    // the first. A single warning is enough to stop the run here.
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

void TestMainWindowForm::cleanup()
{
    // Picks up what Qt printed during the test that has just ended. A test can therefore fail
    // although its own comparisons all passed, for instance when it makes a connection Qt rejects
    // at run time.
    const QStringList warnings = FormHarness::takeTrappedWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

QObject *TestMainWindowForm::object(const char *name) const
{
    return window->findChild<QObject *>(QString::fromLatin1(name));
}

// ---- names, classes, places, texts ----------------------------------------------------------

void TestMainWindowForm::objectNamesAndClasses_data()
{
    // One column is enough, because the object's name travels as the row tag: it labels the result
    // in the test log and is read back through currentDataTag. Tags used this way must be exactly
    // the object name, with nothing added.
    QTest::addColumn<QString>("className");
    // Pairs of object name and class name, grouped by page. The window finds objects by these
    // names, both for binding slots and for filling parameters, so renaming one in the form is a
    // change of behaviour and needs the matching change here. Layouts and the menu action are
    // listed as well as widgets.
    const char *const table[][2] = {
        // frame
        {"actionRaw_parameters", "QAction"},
        {"centralWidget", "QWidget"},
        {"horizontalLayout", "QHBoxLayout"},
        {"splitter", "QSplitter"},
        {"verticalLayoutWidget", "QWidget"},
        {"tools", "QVBoxLayout"},
        {"pageSelector", "QListWidget"},
        {"pages", "QStackedWidget"},
        {"verticalLayoutWidget_2", "QWidget"},
        {"verticalLayout", "QVBoxLayout"},
        {"offlineHelpNotification", "QLabel"},
        {"helpFrame", "QFrame"},
        {"horizontalLayout_2", "QHBoxLayout"},
        {"helpView", "QWebEngineView"},
        {"menuBar", "QMenuBar"},
        {"menu_File", "QMenu"},
        {"mainToolBar", "QToolBar"},
        {"statusBar", "QStatusBar"},
        // apply group
        {"applyGroup", "QFrame"},
        {"verticalLayout_20", "QVBoxLayout"},
        {"applyLayout", "QHBoxLayout"},
        {"apply_button", "QPushButton"},
        {"autoApply", "QCheckBox"},
        // pages
        {"page_welcome", "QWidget"},
        {"page_connect", "QWidget"},
        {"page_goals", "QWidget"},
        {"page_motor", "QWidget"},
        {"page_gains", "QWidget"},
        {"page_fault", "QWidget"},
        {"page_testing", "QWidget"},
        // Welcome page
        {"verticalLayout_15", "QVBoxLayout"},
        {"label_97", "QLabel"},
        {"languagedropdown", "QComboBox"},
        {"translationContributors", "QLabel"},
        {"wellcomeText", "QLabel"},
        // Connect page
        {"verticalLayout_2", "QVBoxLayout"},
        {"groupBox", "QGroupBox"},
        {"gridLayout", "QGridLayout"},
        {"label", "QLabel"},
        {"widget", "QWidget"},
        {"horizontalLayout_3", "QHBoxLayout"},
        {"communicationInterface", "QComboBox"},
        {"refreshCommPortList", "QPushButton"},
        {"commDeviceHelpLabel", "QLabel"},
        {"TCPconn", "QWidget"},
        {"gridLayout_35", "QGridLayout"},
        {"label_105", "QLabel"},
        {"TCPIP", "QLineEdit"},
        {"label_106", "QLabel"},
        {"TCPport", "QSpinBox"},
        {"loopConnectAttempt", "QCheckBox"},
        {"connect_button", "QPushButton"},
        {"disconnect_button", "QPushButton"},
        {"groupBox_2", "QGroupBox"},
        {"gridLayout_2", "QGridLayout"},
        {"label_4", "QLabel"},
        {"HWMODEL", "QLabel"},
        {"label_5", "QLabel"},
        {"HWVER", "QLabel"},
        {"label_9", "QLabel"},
        {"HWSERIAL", "QLabel"},
        {"label_11", "QLabel"},
        {"horizontalLayout_5", "QHBoxLayout"},
        {"BKFWVER", "QLabel"},
        {"IOFWVERGROUP", "QWidget"},
        {"FWVERGROUP", "QHBoxLayout"},
        {"label_70", "QLabel"},
        {"FWVER", "QLabel"},
        {"BUILDREVGROUP", "QWidget"},
        {"horizontalLayout_9", "QHBoxLayout"},
        {"label_82", "QLabel"},
        {"BUILDREVISION", "QLabel"},
        {"horizontalLayout_6", "QHBoxLayout"},
        {"groupBox_15", "QGroupBox"},
        {"verticalLayout_16", "QVBoxLayout"},
        {"load_settings_from_file", "QPushButton"},
        {"save_settings_to_file", "QPushButton"},
        {"driveControlsGroup", "QGroupBox"},
        {"gridLayout_23", "QGridLayout"},
        {"groupBox_18", "QGroupBox"},
        {"verticalLayout_23", "QVBoxLayout"},
        {"soft_enable_checkbox", "QCheckBox"},
        {"ignore_phys_disable_checkbox", "QCheckBox"},
        {"label_84", "QLabel"},
        {"clear_faults", "QPushButton"},
        {"saveToFlash", "QPushButton"},
        {"restartDrive", "QPushButton"},
        {"restartToDFUMode", "QPushButton"},
        // Goals page
        {"verticalLayout_6", "QVBoxLayout"},
        {"scrollArea_2", "QScrollArea"},
        {"scrollAreaWidgetContents_2", "QWidget"},
        {"verticalLayout_13", "QVBoxLayout"},
        {"groupBox_7", "QGroupBox"},
        {"gridLayout_9", "QGridLayout"},
        {"label_88", "QLabel"},
        {"JBO", "QSpinBox"},
        {"label_16", "QLabel"},
        {"CM", "QComboBox"},
        {"label_59", "QLabel"},
        {"label_13", "QLabel"},
        {"CEN", "QCheckBox"},
        {"hiddenlabel1", "QLabel"},
        {"ELMODE", "QWidget"},
        {"gridLayout_27", "QGridLayout"},
        {"label_86", "QLabel"},
        {"CEI", "QComboBox"},
        {"CEPlabel", "QLabel"},
        {"CEP", "QCheckBox"},
        {"label_85", "QLabel"},
        {"SoundsGroup", "QWidget"},
        {"horizontalLayout_15", "QHBoxLayout"},
        {"label_107", "QLabel"},
        {"CSN", "QCheckBox"},
        {"groupBox_8", "QGroupBox"},
        {"gridLayout_11", "QGridLayout"},
        {"label_45", "QLabel"},
        {"CRI", "QComboBox"},
        {"label_47", "QLabel"},
        {"CIS", "QCheckBox"},
        {"hiddenlabel2", "QLabel"},
        {"CASl", "QLabel"},
        {"MUL", "QSpinBox"},
        {"horizontalLayout_8", "QHBoxLayout"},
        {"label_60", "QLabel"},
        {"SCALINGr", "QLabel"},
        {"label_28", "QLabel"},
        {"DIV", "QSpinBox"},
        {"absInSettingGroup", "QFrame"},
        {"gridLayout_10", "QGridLayout"},
        {"CAOl", "QLabel"},
        {"CAO", "QDoubleSpinBox"},
        {"CAOr", "QLabel"},
        {"calibrateCAOoffset", "QPushButton"},
        {"CEDGROUP", "QWidget"},
        {"horizontalLayout_10", "QHBoxLayout"},
        {"CEDl", "QLabel"},
        {"CED", "QCheckBox"},
        {"label_83", "QLabel"},
        {"motionDynamicsGroup", "QGroupBox"},
        {"gridLayout_14", "QGridLayout"},
        {"trajPlannerGroup", "QFrame"},
        {"gridLayout_12", "QGridLayout"},
        {"label_48", "QLabel"},
        {"CAL", "QSpinBox"},
        {"CALracc", "QLabel"},
        {"label_49", "QLabel"},
        {"CVL", "QSpinBox"},
        {"CVLrvel", "QLabel"},
        {"CALCVLrangeTip", "QLabel"},
        {"CSDl", "QLabel"},
        {"CSD", "QSpinBox"},
        {"CSDracc", "QLabel"},
        {"errorrec_posonly", "QFrame"},
        {"gridLayout_24", "QGridLayout"},
        {"label_12", "QLabel"},
        {"CRV", "QSpinBox"},
        {"CRVrvel", "QLabel"},
        {"homingGroup", "QGroupBox"},
        {"gridLayout_15", "QGridLayout"},
        {"label_50", "QLabel"},
        {"HME", "QComboBox"},
        {"homingSettingsGroup", "QFrame"},
        {"gridLayout_16", "QGridLayout"},
        {"homingStep1Common", "QGroupBox"},
        {"gridLayout_37", "QGridLayout"},
        {"label_57", "QLabel"},
        {"HMT", "QDoubleSpinBox"},
        {"label_58", "QLabel"},
        {"label_7", "QLabel"},
        {"HMV", "QSpinBox"},
        {"HMVrvel", "QLabel"},
        {"label_8", "QLabel"},
        {"HMA", "QSpinBox"},
        {"HMAracc", "QLabel"},
        {"homingStep1SearchSwitchOrHS", "QGroupBox"},
        {"gridLayout_36", "QGridLayout"},
        {"label_51", "QLabel"},
        {"HMS", "QComboBox"},
        {"homeSwitchSourceGroup", "QWidget"},
        {"gridLayout_42", "QGridLayout"},
        {"label_110", "QLabel"},
        {"HSS", "QComboBox"},
        {"label_111", "QLabel"},
        {"label_55", "QLabel"},
        {"HMH", "QSpinBox"},
        {"HMHhpos", "QLabel"},
        {"homingStep2SecondApproach", "QGroupBox"},
        {"gridLayout_38", "QGridLayout"},
        {"label_108", "QLabel"},
        {"HSA", "QSpinBox"},
        {"HSArpos", "QLabel"},
        {"HSANotAvailNote", "QLabel"},
        {"homingStep3IndexSearch", "QGroupBox"},
        {"gridLayout_39", "QGridLayout"},
        {"label_54", "QLabel"},
        {"HMI", "QComboBox"},
        {"label_109", "QLabel"},
        {"homingStep4OffsetMove", "QGroupBox"},
        {"gridLayout_40", "QGridLayout"},
        {"label_56", "QLabel"},
        {"HMF", "QSpinBox"},
        {"HMFrpos", "QLabel"},
        {"label_42", "QLabel"},
        {"HFO", "QCheckBox"},
        {"HomingStep5UseAbsoluteEnc", "QGroupBox"},
        {"gridLayout_43", "QGridLayout"},
        {"HAOGroup", "QWidget"},
        {"gridLayout_44", "QGridLayout"},
        {"label_113", "QLabel"},
        {"HAP", "QCheckBox"},
        {"label_112", "QLabel"},
        {"HAO", "QSpinBox"},
        {"HAOunitlabel", "QLabel"},
        {"homingStep6TravelLims", "QGroupBox"},
        {"gridLayout_41", "QGridLayout"},
        {"label_44", "QLabel"},
        {"HLL", "QSpinBox"},
        {"HLLrpos", "QLabel"},
        {"label_46", "QLabel"},
        {"HHL", "QSpinBox"},
        {"HHLrpos", "QLabel"},
        {"start_homing", "QPushButton"},
        {"abort_homing", "QPushButton"},
        {"groupBox_12", "QGroupBox"},
        {"gridLayout_25", "QGridLayout"},
        {"label_31", "QLabel"},
        {"BDD", "QSpinBox"},
        {"label_61", "QLabel"},
        {"label_26", "QLabel"},
        {"BED", "QDoubleSpinBox"},
        {"Bedunits", "QLabel"},
        {"label_71", "QLabel"},
        {"BER", "QDoubleSpinBox"},
        {"label_78", "QLabel"},
        {"label_69", "QLabel"},
        {"BAP", "QCheckBox"},
        // Machine page
        {"verticalLayout_4", "QVBoxLayout"},
        {"scrollArea_3", "QScrollArea"},
        {"scrollAreaWidgetContents_3", "QWidget"},
        {"verticalLayout_14", "QVBoxLayout"},
        {"mech", "QGroupBox"},
        {"gridLayout_13", "QGridLayout"},
        {"label_52", "QLabel"},
        {"AXT", "QComboBox"},
        {"label_53", "QLabel"},
        {"AXS", "QDoubleSpinBox"},
        {"AXSr", "QLabel"},
        {"label_2", "QLabel"},
        {"AXI", "QCheckBox"},
        {"motorgroup", "QGroupBox"},
        {"gridLayout_7", "QGridLayout"},
        {"label_19", "QLabel"},
        {"MT", "QComboBox"},
        {"MThelp", "QLabel"},
        {"label_15", "QLabel"},
        {"MMS", "QSpinBox"},
        {"label_17", "QLabel"},
        {"MPCl", "QLabel"},
        {"MPC", "QSpinBox"},
        {"MPCu", "QLabel"},
        {"label_34", "QLabel"},
        {"MCC", "QDoubleSpinBox"},
        {"label_41", "QLabel"},
        {"label_33", "QLabel"},
        {"MMC", "QDoubleSpinBox"},
        {"label_40", "QLabel"},
        {"label_30", "QLabel"},
        {"MR", "QDoubleSpinBox"},
        {"label_36", "QLabel"},
        {"label_32", "QLabel"},
        {"ML", "QDoubleSpinBox"},
        {"label_43", "QLabel"},
        {"measureRLbutton", "QPushButton"},
        {"MTCl", "QLabel"},
        {"MTC", "QSpinBox"},
        {"MTCu", "QLabel"},
        {"MPPframe", "QFrame"},
        {"gridLayout_28", "QGridLayout"},
        {"label_6", "QLabel"},
        {"MPP", "QSpinBox"},
        {"label_23", "QLabel"},
        {"fbgroup", "QGroupBox"},
        {"gridLayout_6", "QGridLayout"},
        {"label_29", "QLabel"},
        {"FBD", "QComboBox"},
        {"FBDhelp", "QLabel"},
        {"FBRframe", "QFrame"},
        {"horizontalLayout_31", "QHBoxLayout"},
        {"label_35", "QLabel"},
        {"FBR", "QSpinBox"},
        {"PFRlabel", "QLabel"},
        {"FSBframe", "QFrame"},
        {"gridLayout_31", "QGridLayout"},
        {"label_102", "QLabel"},
        {"FBS", "QComboBox"},
        {"label_971", "QLabel"},
        {"FBST", "QSpinBox"},
        {"label_98", "QLabel"},
        {"label_99", "QLabel"},
        {"FBMT", "QSpinBox"},
        {"label_100", "QLabel"},
        {"label_37", "QLabel"},
        {"FBI", "QCheckBox"},
        {"hallSensorGroup", "QWidget"},
        {"gridLayout_33", "QGridLayout"},
        {"FBHl", "QLabel"},
        {"FBH", "QComboBox"},
        {"label_104", "QLabel"},
        {"commutationSensorGroup", "QWidget"},
        {"gridLayout_32", "QGridLayout"},
        {"label_101", "QLabel"},
        {"FCS", "QComboBox"},
        {"FCOGroup", "QWidget"},
        {"gridLayout_34", "QGridLayout"},
        {"label_1021", "QLabel"},
        {"FCO", "QDoubleSpinBox"},
        {"label_103", "QLabel"},
        {"AutodetectCommSensor", "QPushButton"},
        {"dualfbgroup", "QGroupBox"},
        {"gridLayout_8", "QGridLayout"},
        {"FB2Dl", "QLabel"},
        {"FB2D", "QComboBox"},
        {"FB2Rl", "QLabel"},
        {"FB2R", "QSpinBox"},
        {"FB2Ru", "QLabel"},
        {"FB2Il", "QLabel"},
        {"FB2I", "QCheckBox"},
        // Tuning page
        {"verticalLayout_3", "QVBoxLayout"},
        {"groupBox_3", "QGroupBox"},
        {"gridLayout_3", "QGridLayout"},
        {"label_27", "QLabel"},
        {"TBW", "QComboBox"},
        {"velgains", "QGroupBox"},
        {"gridLayout_4", "QGridLayout"},
        {"label_20", "QLabel"},
        {"KVP", "QSpinBox"},
        {"label_22", "QLabel"},
        {"KVI", "QSpinBox"},
        {"VFFlabel", "QLabel"},
        {"VFF", "QSpinBox"},
        {"AFFlabel", "QLabel"},
        {"AFF", "QSpinBox"},
        {"posgains", "QGroupBox"},
        {"gridLayout_5", "QGridLayout"},
        {"label_25", "QLabel"},
        {"KPP", "QSpinBox"},
        {"ADl", "QLabel"},
        {"AD", "QComboBox"},
        {"label_87", "QLabel"},
        {"PFF", "QDoubleSpinBox"},
        {"notchFilterGroup", "QGroupBox"},
        {"gridLayout_29", "QGridLayout"},
        {"label_24", "QLabel"},
        {"NFF", "QDoubleSpinBox"},
        {"label_92", "QLabel"},
        {"NFA", "QDoubleSpinBox"},
        {"label_93", "QLabel"},
        {"NFQ", "QDoubleSpinBox"},
        {"torqueEffectGroup", "QGroupBox"},
        {"gridLayout_30", "QGridLayout"},
        {"label_94", "QLabel"},
        {"TED", "QDoubleSpinBox"},
        {"label_95", "QLabel"},
        {"TEF", "QDoubleSpinBox"},
        {"label_96", "QLabel"},
        {"TEI", "QDoubleSpinBox"},
        {"torqueCompensationGroup", "QGroupBox"},
        {"gridLayout_26", "QGridLayout"},
        {"label_38", "QLabel"},
        {"TRF1", "QComboBox"},
        {"label_39", "QLabel"},
        {"TRA1", "QDoubleSpinBox"},
        {"label_89", "QLabel"},
        {"TRF2", "QComboBox"},
        {"label_90", "QLabel"},
        {"TRA2", "QDoubleSpinBox"},
        {"advancedSettingsNotice", "QLabel"},
        {"widget_2", "QWidget"},
        {"verticalLayout_22", "QVBoxLayout"},
        {"showAdvancedSettings", "QPushButton"},
        // Fault limits page
        {"verticalLayout_12", "QVBoxLayout"},
        {"groupBox_4", "QGroupBox"},
        {"gridLayout_17", "QGridLayout"},
        {"label_21", "QLabel"},
        {"FOC", "QComboBox"},
        {"label_62", "QLabel"},
        {"FOV", "QDoubleSpinBox"},
        {"label_67", "QLabel"},
        {"label_66", "QLabel"},
        {"FUV", "QDoubleSpinBox"},
        {"label_68", "QLabel"},
        {"FUVwarning", "QLabel"},
        {"groupBox_5", "QGroupBox"},
        {"gridLayout_18", "QGridLayout"},
        {"label_64", "QLabel"},
        {"FFT", "QDoubleSpinBox"},
        {"label_65", "QLabel"},
        {"FPTl", "QLabel"},
        {"FPT", "QSpinBox"},
        {"FPThpos", "QLabel"},
        {"FVTl", "QLabel"},
        {"FVT", "QSpinBox"},
        {"FVThvel", "QLabel"},
        {"label_63", "QLabel"},
        {"FEV", "QSpinBox"},
        {"FEVhvel", "QLabel"},
        {"label_3", "QLabel"},
        {"FMO", "QSpinBox"},
        {"label_10", "QLabel"},
        {"LSF", "QComboBox"},
        {"LSPframe", "QFrame"},
        {"horizontalLayout_13", "QHBoxLayout"},
        {"label_981", "QLabel"},
        {"LSP", "QComboBox"},
        // Testing page
        {"verticalLayout_7", "QVBoxLayout"},
        {"scrollArea", "QScrollArea"},
        {"scrollAreaWidgetContents", "QWidget"},
        {"gridLayout_21", "QGridLayout"},
        {"frame", "QFrame"},
        {"verticalLayout_8", "QVBoxLayout"},
        {"stimuluspresets", "QGroupBox"},
        {"horizontalLayout_4", "QHBoxLayout"},
        {"label_72", "QLabel"},
        {"testPreset", "QComboBox"},
        {"testStart", "QPushButton"},
        {"testStop", "QPushButton"},
        {"horizontalLayout_12", "QHBoxLayout"},
        {"groupBox_10", "QGroupBox"},
        {"gridLayout_22", "QGridLayout"},
        {"label_73", "QLabel"},
        {"stimulusTarget1", "QSpinBox"},
        {"TSR1r", "QLabel"},
        {"label_74", "QLabel"},
        {"stimulusDelay1", "QDoubleSpinBox"},
        {"TSD1r", "QLabel"},
        {"label_75", "QLabel"},
        {"stimulusTarget2", "QSpinBox"},
        {"TSR2r", "QLabel"},
        {"label_76", "QLabel"},
        {"stimulusDelay2", "QDoubleSpinBox"},
        {"label_14", "QLabel"},
        {"label_77", "QLabel"},
        {"stimulusEnabled", "QCheckBox"},
        {"groupBox_14", "QGroupBox"},
        {"verticalLayout_9", "QVBoxLayout"},
        {"setAbs1", "QPushButton"},
        {"setAbs2", "QPushButton"},
        {"setInc1", "QPushButton"},
        {"setInc2", "QPushButton"},
        {"setZero", "QPushButton"},
        {"setpointNow", "QLabel"},
        {"groupBox_6", "QGroupBox"},
        {"gridLayout_19", "QGridLayout"},
        {"groupBox_11", "QGroupBox"},
        {"gridLayout_20", "QGridLayout"},
        {"label_18", "QLabel"},
        {"ScopeSampleRate", "QComboBox"},
        {"ScopeTriggerChoice", "QComboBox"},
        {"captureTriggerDelayGroup", "QWidget"},
        {"verticalLayout_21", "QVBoxLayout"},
        {"horizontalLayout_16", "QHBoxLayout"},
        {"label_1011", "QLabel"},
        {"TBT", "QSpinBox"},
        {"TBTDelaySecs", "QLabel"},
        {"ScopeCaptureNow", "QPushButton"},
        {"repeatCapture", "QCheckBox"},
        {"groupBox_13", "QGroupBox"},
        {"verticalLayout_5", "QVBoxLayout"},
        {"ScopeTorqRef", "QCheckBox"},
        {"ScopeTorqMeas", "QCheckBox"},
        {"ScopeVelRef", "QCheckBox"},
        {"ScopeVelMeas", "QCheckBox"},
        {"ScopePosRef", "QCheckBox"},
        {"ScopePosMeas", "QCheckBox"},
        {"ScopePosFerror", "QCheckBox"},
        {"ScopeOutVoltage", "QCheckBox"},
        {"ScopeHVBus", "QCheckBox"},
        {"ScopeDebug", "QCheckBox"},
        {"ScopeDebug2", "QCheckBox"},
        {"scopeFluxCurrent", "QCheckBox"},
        {"scopeFluxVoltage", "QCheckBox"},
        {"scopePWM1", "QCheckBox"},
        {"scopePWM2", "QCheckBox"},
        {"scopePWM3", "QCheckBox"},
        {"groupBox_9", "QGroupBox"},
        {"verticalLayout_17", "QVBoxLayout"},
        {"horizontalLayout_7", "QHBoxLayout"},
        {"frame_3", "QFrame"},
        {"verticalLayout_10", "QVBoxLayout"},
        {"label_80", "QLabel"},
        {"statusRegister", "QLabel"},
        {"label_79", "QLabel"},
        {"physInputStatus", "QLabel"},
        {"frame_4", "QFrame"},
        {"verticalLayout_11", "QVBoxLayout"},
        {"label_81", "QLabel"},
        {"faultRegister", "QLabel"},
        {"label_91", "QLabel"},
        {"readings1", "QLabel"},
        {"horizontalLayout_11", "QHBoxLayout"},
        {"frame_5", "QFrame"},
        {"verticalLayout_18", "QVBoxLayout"},
        {"frame_6", "QFrame"},
        {"verticalLayout_19", "QVBoxLayout"},
        {"readings2", "QLabel"},
        {"clear_faults_2", "QPushButton"},
        {"copyDeviceStateToClipboard", "QPushButton"},
    };
    // Turns each pair into a row of its own, so one renamed object fails one row and leaves the
    // rest of the table to be checked.
    for (const auto &row : table)
        QTest::newRow(row[0]) << QString::fromLatin1(row[1]);
}

void TestMainWindowForm::objectNamesAndClasses()
{
    QFETCH(QString, className);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // Collects every match and does not stop at the first: a size of 0 means the name is gone, and
    // 2 means that two objects share it, in which case findChild would return just one of them.
    const QList<QObject *> found = window->findChildren<QObject *>(name);
    QCOMPARE(found.size(), 1);
    // Compares the name of the object's actual class, which is stricter than a cast. A QLabel row
    // fails if the form now uses a subclass of QLabel with a meta-object of its own, although
    // qobject_cast would still accept it.
    QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), className);
}

void TestMainWindowForm::namedObjectsAreUnique()
{
    // every object the form creates has a name of its own: 507 besides the window
    QStringList seen;
    // Called without a name, findChildren returns all descendants at any depth but not the window
    // itself, hence the count "besides the window". Unnamed objects and those with Qt's internal
    // names are left out below, because their number belongs to Qt and not to the form.
    for (QObject *o : window->findChildren<QObject *>()) {
        const QString name = o->objectName();
        // Qt names its own internals "qt_..." (and the main window's layout "_layout")
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name == QLatin1String("_layout"))
            continue;
        // The name is checked before it is added, and the message is the name itself, so a failure
        // says at once which one occurs twice.
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen << name;
    }
    // The table of objectNamesAndClasses checks the objects it lists and cannot notice an
    // additional one. This total does: adding a widget or a layout with a name makes it 508, and
    // the number has to be raised together with a new row in that table.
    QCOMPARE(seen.size(), 507);
}

void TestMainWindowForm::gridCells_data()
{
    // The cell is written as one string: name of the grid, row, column, rows spanned, columns
    // spanned. "gridLayout 3 0 1 2" for TCPconn thus means row 3, column 0, one row high and two
    // columns wide. Keeping it in one string makes a failure show the whole placement, the grid's
    // name included.
    QTest::addColumn<QString>("cell");
    // Connect page
    QTest::newRow("label") << "gridLayout 1 0 1 1";
    QTest::newRow("widget") << "gridLayout 1 1 1 1";
    QTest::newRow("commDeviceHelpLabel") << "gridLayout 2 1 1 1";
    QTest::newRow("TCPconn") << "gridLayout 3 0 1 2";
    QTest::newRow("TCPport") << "gridLayout_35 1 1 1 1";
    QTest::newRow("loopConnectAttempt") << "gridLayout 4 0 1 1";
    QTest::newRow("disconnect_button") << "gridLayout 5 1 1 1";
    // This row names a layout and not a widget. Layouts sit in grid cells just as widgets do,
    // which is why the test looks its object up as a plain QObject.
    QTest::newRow("horizontalLayout_5") << "gridLayout_2 4 1 1 1";
    QTest::newRow("IOFWVERGROUP") << "gridLayout_2 6 0 1 2";
    QTest::newRow("BUILDREVGROUP") << "gridLayout_2 7 0 1 2";
    QTest::newRow("groupBox_18") << "gridLayout_23 0 0 1 2";
    QTest::newRow("clear_faults") << "gridLayout_23 2 0 1 2";
    QTest::newRow("restartToDFUMode") << "gridLayout_23 5 0 1 2";
    // Goals page
    QTest::newRow("hiddenlabel1") << "gridLayout_9 2 2 1 1";
    QTest::newRow("ELMODE") << "gridLayout_9 3 0 1 3";
    QTest::newRow("SoundsGroup") << "gridLayout_27 2 0 1 2";
    // A nested layout two rows high: it occupies rows 2 and 3 of column 2, next to editors that
    // stand in single rows.
    QTest::newRow("horizontalLayout_8") << "gridLayout_11 2 2 2 1";
    QTest::newRow("absInSettingGroup") << "gridLayout_11 8 0 1 3";
    QTest::newRow("calibrateCAOoffset") << "gridLayout_10 1 1 1 1";
    QTest::newRow("CEDGROUP") << "gridLayout_10 2 0 1 3";
    QTest::newRow("CALCVLrangeTip") << "gridLayout_12 2 1 1 2";
    QTest::newRow("errorrec_posonly") << "gridLayout_14 1 0 1 1";
    QTest::newRow("HME") << "gridLayout_15 0 1 1 2";
    QTest::newRow("homingSettingsGroup") << "gridLayout_15 3 0 1 3";
    QTest::newRow("homeSwitchSourceGroup") << "gridLayout_36 1 0 1 3";
    QTest::newRow("HSANotAvailNote") << "gridLayout_38 1 0 1 2";
    QTest::newRow("HomingStep5UseAbsoluteEnc") << "gridLayout_16 5 0 1 2";
    QTest::newRow("HAOGroup") << "gridLayout_43 1 1 1 1";
    QTest::newRow("homingStep6TravelLims") << "gridLayout_16 6 0 1 3";
    // The two homing buttons share row 20, far below the last group in row 6. Row numbers in a
    // QGridLayout need not be contiguous, so new groups can be put between them without moving the
    // buttons.
    QTest::newRow("start_homing") << "gridLayout_16 20 0 1 1";
    QTest::newRow("abort_homing") << "gridLayout_16 20 1 1 1";
    QTest::newRow("BAP") << "gridLayout_25 3 1 1 1";
    // Machine page
    QTest::newRow("MThelp") << "gridLayout_7 0 2 1 1";
    QTest::newRow("label_30") << "gridLayout_7 6 0 1 1";
    QTest::newRow("measureRLbutton") << "gridLayout_7 8 1 1 1";
    QTest::newRow("MPPframe") << "gridLayout_7 10 0 1 3";
    QTest::newRow("FBRframe") << "gridLayout_6 1 0 1 3";
    QTest::newRow("FSBframe") << "gridLayout_6 3 0 1 3";
    QTest::newRow("FBI") << "gridLayout_6 4 1 1 1";
    QTest::newRow("hallSensorGroup") << "gridLayout_6 6 0 1 3";
    QTest::newRow("commutationSensorGroup") << "gridLayout_6 7 0 1 3";
    QTest::newRow("FCOGroup") << "gridLayout_32 3 0 1 3";
    QTest::newRow("AutodetectCommSensor") << "gridLayout_32 4 1 1 1";
    QTest::newRow("FB2D") << "gridLayout_8 0 1 1 2";
    QTest::newRow("FB2R") << "gridLayout_8 3 1 1 1";
    // Tuning page
    QTest::newRow("KPP") << "gridLayout_5 0 1 2 1";
    // The spans on this page interlock. KPP covers rows 0 and 1 of column 1, ADl covers rows 1 and
    // 2 of column 0, and AD stands in row 2 of column 1, so ADl ends level with AD. Changing one
    // span without the others makes cells overlap, which QGridLayout permits.
    QTest::newRow("ADl") << "gridLayout_5 1 0 2 1";
    QTest::newRow("AD") << "gridLayout_5 2 1 1 1";
    QTest::newRow("PFF") << "gridLayout_5 3 1 1 1";
    QTest::newRow("TRA2") << "gridLayout_26 3 1 1 1";
    // Testing page
    QTest::newRow("frame") << "gridLayout_21 1 0 1 1";
    QTest::newRow("TSR1r") << "gridLayout_22 1 2 1 1";
    QTest::newRow("stimulusEnabled") << "gridLayout_22 5 1 1 1";
    // Two rows high in column 0, so it reaches down beside groupBox_13 in row 0 of column 1 and
    // whatever stands in row 1 below that.
    QTest::newRow("groupBox_11") << "gridLayout_19 0 0 2 1";
    QTest::newRow("groupBox_13") << "gridLayout_19 0 1 1 1";
    QTest::newRow("ScopeSampleRate") << "gridLayout_20 0 1 1 1";
    QTest::newRow("ScopeTriggerChoice") << "gridLayout_20 1 0 1 2";
    QTest::newRow("captureTriggerDelayGroup") << "gridLayout_20 2 0 1 2";
    QTest::newRow("ScopeCaptureNow") << "gridLayout_20 4 0 1 2";
    QTest::newRow("repeatCapture") << "gridLayout_20 5 0 1 1";
    // Fault limits page: captions in column 1, editors in column 3, units in column 4 of the first group
    QTest::newRow("label_21") << "gridLayout_17 0 1 1 1";
    QTest::newRow("FOC") << "gridLayout_17 0 3 1 1";
    QTest::newRow("label_67") << "gridLayout_17 1 4 1 1";
    QTest::newRow("FUVwarning") << "gridLayout_17 3 3 1 2";
    QTest::newRow("FMO") << "gridLayout_18 4 1 1 1";
    QTest::newRow("FEVhvel") << "gridLayout_18 3 2 1 1";
    QTest::newRow("LSPframe") << "gridLayout_18 6 0 1 2";
}

void TestMainWindowForm::gridCells()
{
    QFETCH(QString, cell);
    // The object is fetched by the row tag and checked before use; a name that is in the table but
    // not in the form fails this row and lets the following ones run.
    QObject *o = object(QTest::currentDataTag());
    QVERIFY(o);
    // gridCell is given the window as well as the object, since the place is kept by the grid that
    // holds the object and not by the object itself.
    QCOMPARE(gridCell(window.get(), o), cell);
}

void TestMainWindowForm::columnStretch_data()
{
    // The length of the list counts too. A grid has as many columns as its furthest item reaches,
    // so {0} also states that gridLayout_14 has a single column, and {0, 0} that a grid has two,
    // none of them stretched.
    QTest::addColumn<QList<int>>("stretch");
    QTest::newRow("gridLayout_9") << QList<int>{3, 3, 2};
    QTest::newRow("gridLayout_27") << QList<int>{3, 3, 2};
    // Three columns, of which the first alone is stretched and takes the spare width. The third
    // exists because homingStep6TravelLims spans columns 0 to 2 of this grid.
    QTest::newRow("gridLayout_16") << QList<int>{3, 0, 0};
    QTest::newRow("gridLayout_37") << QList<int>{4, 3, 2};
    QTest::newRow("gridLayout_44") << QList<int>{4, 3, 2};
    QTest::newRow("gridLayout_43") << QList<int>{0, 0};
    QTest::newRow("gridLayout_14") << QList<int>{0};
    QTest::newRow("gridLayout_6") << QList<int>{3, 3, 2};
    QTest::newRow("gridLayout_5") << QList<int>{0, 0};
    // Spare width is shared in the ratio 3 to 3 to 2 by columns 1, 3 and 4, which are the
    // captions, editors and units. Columns 0 and 2 have no stretch. This is the ratio of {3, 3, 2}
    // used by grids such as gridLayout_9, spread over five columns.
    QTest::newRow("gridLayout_17") << QList<int>{0, 3, 0, 3, 2};
    QTest::newRow("gridLayout_35") << QList<int>{1, 1};
}

void TestMainWindowForm::columnStretch()
{
    QFETCH(QList<int>, stretch);
    auto *grid = child<QGridLayout>(QString::fromLatin1(QTest::currentDataTag()));
    QList<int> actual;
    // Reads as many columns as the grid has and not as many as the row expects. A column too many
    // or too few therefore shows up as lists of different length, where comparing entry by entry
    // could overlook it.
    for (int c = 0; c < grid->columnCount(); ++c)
        actual << grid->columnStretch(c);
    QCOMPARE(actual, stretch);
}

void TestMainWindowForm::texts_data()
{
    // The property is named in the row so that one test body can read label texts, group titles,
    // tool tips and "what's this" help through Qt's property system.
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");
    QTest::newRow("translationContributors") << "text"
                                             << "English translation contributors: Brenvik Devices";
    QTest::newRow("refreshCommPortList") << "toolTip"
                                         << "Refresh device list";
    QTest::newRow("TCPIP") << "text"
                           << "192.168.1.100";
    QTest::newRow("loopConnectAttempt") << "text"
                                        << "Loop connect attempt (HW debug)";
    QTest::newRow("label_11") << "text"
                              << "BrenvikCore firmware version";
    // In titles and button texts a doubled ampersand shows as one, while a single ampersand marks
    // the next letter as the keyboard mnemonic. The rows hold the raw property value, so both
    // ampersands have to be written.
    QTest::newRow("groupBox_15") << "title"
                                 << "Load && Save file";
    QTest::newRow("clear_faults") << "text"
                                  << "&Clear drive faults  [Alt+R]";
    QTest::newRow("saveToFlash") << "text"
                                 << "Save settings on drive non-volatile memory";
    QTest::newRow("restartToDFUMode") << "text"
                                      << "Install firmware";
    QTest::newRow("label_84") << "text"
                              << "Shortcuts: [Esc] key to disable drive";
    // The blank at the end belongs to the text. Qt looks translations up by the exact source text,
    // so trimming it in the form would leave the label without its translation until the
    // translation files are changed as well. The comparison is exact for that reason.
    QTest::newRow("label_45") << "text"
                              << "[CRI] Setpoint input ";
    QTest::newRow("label_47") << "text"
                              << "[CIS] Setpoint smoothning";
    QTest::newRow("hiddenlabel1") << "text"
                                  << "Drive will not initialize after power-on without a software command";
    QTest::newRow("hiddenlabel2") << "text"
                                  << "Smoothing reduces noise but also increases drive reaction time";
    QTest::newRow("calibrateCAOoffset")
        << "toolTip"
        << "When motion controller has outputs zero signal, click this button to auto-set CAO so that setpoint "
           "becomes zero";
    QTest::newRow("CALracc") << "text"
                             << "mm/s²";
    QTest::newRow("HMVrvel") << "text"
                             << "HMVr";
    QTest::newRow("HSANotAvailNote") << "text"
                                     << "This feature is not supported in the connected device model";
    QTest::newRow("HAO")
        << "toolTip"
        << "This value will be added to the absolute position sensor reading before setting it as current  "
           "position feedback & setpoint value";
    QTest::newRow("homingStep6TravelLims") << "title"
                                           << "Final homing step  - apply soft travel limits";
    QTest::newRow("groupBox_12") << "title"
                                 << "Stopping && braking";
    QTest::newRow("label_61") << "text"
                              << "1=slowest, 16=fastest";
    QTest::newRow("label_53") << "text"
                              << "[AXS] Axis scale ";
    QTest::newRow("label_52") << "text"
                              << "[AXT] Axis type & units";
    QTest::newRow("AXSr") << "text"
                          << "Output revolutions per motor revolution";
    QTest::newRow("measureRLbutton") << "text"
                                     << "Measure resistance && inductance";
    QTest::newRow("label_103") << "text"
                               << "Degrees (electrical)";
    QTest::newRow("FB2Il") << "text"
                           << "[FB2I] Invert feedback direction";
    QTest::newRow("FB2D") << "toolTip"
                          << "";
    QTest::newRow("label_87") << "text"
                              << "[PFF] Position feed-forward gain (%)";
    QTest::newRow("notchFilterGroup") << "title"
                                      << "Torque notch && peaking filter";
    QTest::newRow("torqueCompensationGroup") << "title"
                                             << "Motor torque cogging && ripple compensation";
    QTest::newRow("advancedSettingsNotice")
        << "text"
        << "Displaying advanced parameters. If unsure, leave them disabled or zero. These parameters should be "
           "configured after all other parameters have been properly set.";
    QTest::newRow("showAdvancedSettings") << "text"
                                          << "Show advanced settings";
    QTest::newRow("label_67") << "text"
                              << "DC Volts ";
    // The same caption as label_67 but without the blank at the end. For the translator these are
    // two different source texts, each with an entry of its own.
    QTest::newRow("label_68") << "text"
                              << "DC Volts";
    QTest::newRow("FUVwarning") << "text"
                                << "Text from code here";
    QTest::newRow("FPTl") << "text"
                          << "[FPT] Position tracking error threshold";
    QTest::newRow("label_3") << "text"
                             << "[FMO] Motion fault threshold";
    QTest::newRow("label_981") << "text"
                               << "[LSP] Limit switch polarity";
    QTest::newRow("label_73") << "text"
                              << "[TSP1] Target setpoint 1";
    QTest::newRow("TSR1r") << "text"
                           << "TextLabel";
    QTest::newRow("setInc2") << "toolTip"
                             << "Shortcut Alt+4";
    QTest::newRow("setZero") << "toolTip"
                             << "Shortcut Alt+0";
    // The form's own text, before any setpoint is known. languageChange relies on it: after a
    // retranslation the label is back to exactly this string, whatever number it showed before.
    QTest::newRow("setpointNow") << "text"
                                 << "Setpoint now: 0";
    QTest::newRow("groupBox_6") << "title"
                                << "Capture && graphs";
    QTest::newRow("ScopeCaptureNow") << "whatsThis"
                                     << "Shortcut Alt+S";
    QTest::newRow("TBTDelaySecs") << "text"
                                  << "[TBT] Effective delay";
    QTest::newRow("ScopeOutVoltage") << "text"
                                     << "Motor output voltage";
    QTest::newRow("ScopeDebug") << "text"
                                << "Debug signal 1";
    QTest::newRow("scopePWM3") << "text"
                               << "PWM3";
    QTest::newRow("statusRegister") << "text"
                                    << "No data";
    QTest::newRow("readings2") << "text"
                               << "";
    // One blank before the bracket, where the row for clear_faults has two, so the two buttons
    // need separate translations although they trigger the same action.
    QTest::newRow("clear_faults_2") << "text"
                                    << "&Clear drive faults [Alt+R]";
    QTest::newRow("copyDeviceStateToClipboard")
        << "toolTip"
        << "Status info may be easily pasted to email or support request message";
    QTest::newRow("apply_button") << "text"
                                  << "Apply [Alt+A]";
    QTest::newRow("autoApply") << "text"
                               << "Auto apply";
}

void TestMainWindowForm::texts()
{
    QFETCH(QString, property);
    QFETCH(QString, text);
    QObject *o = object(QTest::currentDataTag());
    QVERIFY(o);
    // Goes through the property by name and compares its string form. The shared window is set up
    // without a translator, so the expected values are the English source texts.
    QCOMPARE(o->property(property.toLatin1().constData()).toString(), text);
}

// ---- parameter widgets --------------------------------------------------------------------

void TestMainWindowForm::spinBoxes_data()
{
    // The rows state the range and step the form itself gives, not limits that may be set later
    // for a particular drive. All of them are integers, since QSpinBox holds an int.
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown"); // the text the box shows at its value
    QTest::newRow("TCPport") << 0 << 65535 << 1 << 6000 << "6000";
    // 0 to 99 with step 1 and value 0 is what a new QSpinBox has. A row like this says that the
    // form leaves the box at Qt's defaults, and many maximums of 99 in the table have the same
    // origin.
    QTest::newRow("JBO") << 0 << 99 << 1 << 0 << "0";
    QTest::newRow("MUL") << 0 << 99 << 1 << 0 << "0";
    // The range starts at 1, so 0 can be neither typed nor reached with the arrows, and the
    // starting value is the minimum.
    QTest::newRow("DIV") << 1 << 99 << 1 << 1 << "1";
    QTest::newRow("CAL") << 0 << 32767 << 1 << 0 << "0";
    QTest::newRow("CVL") << 0 << 32767 << 100 << 0 << "0";
    QTest::newRow("CSD") << 0 << 99 << 1 << 0 << "0";
    // At its minimum a spin box shows its special value text in place of the number, if it has
    // one. Since the starting value 0 is also the minimum, the box opens with the explanation. The
    // same holds for HMH, MPP and FMO.
    QTest::newRow("CRV") << 0 << 99 << 50 << 0 << "0 (disable recovery motion)";
    QTest::newRow("HMV") << 0 << 999 << 20 << 0 << "0";
    QTest::newRow("HMA") << 0 << 99 << 1 << 0 << "0";
    QTest::newRow("HMH") << 0 << 32767 << 100 << 0 << "0 (disabled)";
    QTest::newRow("HSA") << -99 << 99 << 500 << 0 << "0";
    QTest::newRow("HMF") << 0 << 32767 << 100 << 0 << "0";
    QTest::newRow("HAO") << 0 << 99 << 1 << 0 << "0";
    QTest::newRow("HLL") << 0 << 99 << 100 << 0 << "0";
    QTest::newRow("HHL") << 0 << 99 << 100 << 0 << "0";
    QTest::newRow("BDD") << 0 << 99 << 1 << 0 << "0";
    // The step may be larger than the range, and the box then stops at the limit: one step of 500
    // up from 0 ends at 99, not at 500.
    QTest::newRow("MMS") << 0 << 99 << 500 << 0 << "0";
    // Starting at 2 with a step of 2, the arrows run through 2, 4, 6 and on to 100, so they give
    // even numbers. The step does not restrict typing; a typed 3 lies within the range and is
    // accepted.
    QTest::newRow("MPC") << 2 << 100 << 2 << 2 << "2";
    QTest::newRow("MTC") << 10 << 5000 << 30 << 60 << "60";
    QTest::newRow("MPP") << 0 << 99 << 10 << 0 << "0 (power limit not used)";
    QTest::newRow("FBR") << 0 << 50000 << 100 << 0 << "0";
    QTest::newRow("FBST") << 6 << 30 << 1 << 6 << "6";
    QTest::newRow("FBMT") << 0 << 16 << 1 << 0 << "0";
    QTest::newRow("FB2R") << 0 << 50000 << 100 << 0 << "0";
    QTest::newRow("KVP") << 0 << 32767 << 50 << 0 << "0";
    QTest::newRow("KVI") << 0 << 32767 << 20 << 0 << "0";
    QTest::newRow("VFF") << 0 << 32767 << 20 << 0 << "0";
    QTest::newRow("AFF") << 0 << 32767 << 20 << 0 << "0";
    QTest::newRow("KPP") << 0 << 32767 << 20 << 0 << "0";
    QTest::newRow("FPT") << 0 << 16384 << 100 << 0 << "0";
    // The two targets have the same range, symmetric around zero, and open at 500 and -500, so
    // they start as opposite setpoints.
    QTest::newRow("stimulusTarget1") << -100000000 << 100000000 << 500 << 500 << "500";
    QTest::newRow("stimulusTarget2") << -100000000 << 100000000 << 500 << -500 << "-500";
    // The expected text has the unit: text() returns the number together with prefix and suffix,
    // so value 0 reads "0%". A negative minimum is allowed here, and 0 lies inside the range and
    // not at its end.
    QTest::newRow("TBT") << -1000 << 99 << 10 << 0 << "0%";
    QTest::newRow("FVT") << 0 << 32767 << 10 << 0 << "0";
    QTest::newRow("FEV") << 0 << 32767 << 10 << 0 << "0";
    QTest::newRow("FMO") << 0 << 99 << 500 << 0 << "0 (disabled)";
}

void TestMainWindowForm::spinBoxes()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, step);
    QFETCH(int, value);
    QFETCH(QString, shown);
    // The child template also proves the class: a QDoubleSpinBox of this name is not a QSpinBox
    // and would end the run with a message.
    auto *box = child<QSpinBox>(QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(box->minimum(), minimum);
    QCOMPARE(box->maximum(), maximum);
    QCOMPARE(box->singleStep(), step);
    QCOMPARE(box->value(), value);
    // The text is checked apart from the value because it depends on the suffix and the special
    // value text, which the numeric comparisons above cannot see.
    QCOMPARE(box->text(), shown);
}

void TestMainWindowForm::doubleSpinBoxes_data()
{
    // Decimals come first because they shape the rest: QDoubleSpinBox rounds its limits and its
    // value to that many places and shows just as many. The expected texts use a point as
    // separator, so they hold for a locale that writes numbers that way.
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CAO") << 2 << -100.0 << 100.0 << 1.0 << 0.0 << "0.00";
    QTest::newRow("HMT") << 3 << 0.0 << 15.0 << 0.25 << 0.0 << "0.000";
    QTest::newRow("BED") << 3 << 0.0 << 99.99 << 1.0 << 0.0 << "0.000";
    QTest::newRow("BER") << 3 << 0.0 << 99.99 << 1.0 << 0.0 << "0.000";
    // Five decimals, the finest resolution in this table, and a start at 1 where most boxes start
    // at 0. A value of 1 is shown as "1.00000".
    QTest::newRow("AXS") << 5 << 0.0 << 5000.0 << 1.0 << 1.0 << "1.00000";
    QTest::newRow("MCC") << 3 << 0.0 << 99.99 << 0.5 << 0.0 << "0.000";
    QTest::newRow("MMC") << 3 << 0.0 << 99.99 << 0.5 << 0.0 << "0.000";
    QTest::newRow("MR") << 3 << 0.0 << 32.0 << 0.1 << 0.0 << "0.000";
    QTest::newRow("ML") << 3 << 0.0 << 32.0 << 0.1 << 0.0 << "0.000";
    QTest::newRow("FCO") << 1 << 0.0 << 360.0 << 1.0 << 0.0 << "0.0";
    // one decimal rounds the default maximum 99.99 up
    QTest::newRow("PFF") << 1 << 0.0 << 100.0 << 1.0 << 0.0 << "0.0";
    // The start value 1.0 is the minimum, so the box shows the special value text and neither
    // number nor unit. One tenth higher, the number appears with its unit, as a row of
    // specialValueTexts checks.
    QTest::newRow("NFF") << 1 << 1.0 << 409.5 << 1.0 << 1.0 << "Filter disabled";
    // The range is entirely negative. A fresh box holds 0, which lies outside it, and the nearest
    // permitted value is -0.1, the upper limit. So the box opens at its maximum and shows a
    // number; its special text belongs to the other end, -25.5.
    QTest::newRow("NFA") << 1 << -25.5 << -0.1 << 1.0 << -0.1 << "-0.1 dB";
    QTest::newRow("NFQ") << 1 << 0.1 << 25.5 << 1.0 << 0.1 << "0.1";
    QTest::newRow("TED") << 2 << 0.0 << 99.99 << 1.0 << 0.0 << "0.00 %";
    QTest::newRow("TEF") << 2 << 0.0 << 99.99 << 1.0 << 0.0 << "0.00 %";
    QTest::newRow("TEI") << 2 << 0.0 << 99.99 << 1.0 << 0.0 << "0.00 %";
    // The step of 0.05 needs the two decimals. With one decimal the box would round each result to
    // tenths, and the arrows would no longer move in steps of 0.05.
    QTest::newRow("TRA1") << 2 << 0.0 << 99.99 << 0.05 << 0.0 << "0.00 A";
    QTest::newRow("TRA2") << 2 << 0.0 << 99.99 << 1.0 << 0.0 << "0.00 %";
    // The minimum of 0.02 keeps a delay of zero out of reach; a smaller number given to the box is
    // raised to 0.02, which a row of specialValueTexts shows.
    QTest::newRow("stimulusDelay1") << 2 << 0.02 << 99.99 << 0.1 << 0.1 << "0.10";
    QTest::newRow("stimulusDelay2") << 2 << 0.02 << 99.99 << 0.1 << 0.5 << "0.50";
    QTest::newRow("FOV") << 2 << 0.0 << 399.99 << 5.0 << 0.0 << "0.00";
    QTest::newRow("FUV") << 2 << 0.0 << 399.99 << 5.0 << 0.0 << "0.00";
    QTest::newRow("FFT") << 3 << 0.0 << 5.0 << 0.1 << 0.0 << "0.000";
}

void TestMainWindowForm::doubleSpinBoxes()
{
    QFETCH(int, decimals);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(double, value);
    QFETCH(QString, shown);
    auto *box = child<QDoubleSpinBox>(QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(box->decimals(), decimals);
    // QCOMPARE compares doubles with a small relative tolerance. Limits such as 409.5 or 99.99
    // have passed through the box's rounding to its decimals and need not match the literal to the
    // last bit.
    QCOMPARE(box->minimum(), minimum);
    QCOMPARE(box->maximum(), maximum);
    QCOMPARE(box->singleStep(), step);
    QCOMPARE(box->value(), value);
    QCOMPARE(box->text(), shown);
}

void TestMainWindowForm::specialValueTexts_data()
{
    // The value is a double for both kinds of box, so integer boxes such as CRV can stand in the
    // same table as NFF. The rows look at both sides of the switch: the minimum, which shows the
    // special text, and the next value above it, which shows the number.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CRV") << 0.0 << "0 (disable recovery motion)";
    QTest::newRow("HMH") << 0.0 << "0 (disabled)";
    QTest::newRow("MPP") << 0.0 << "0 (power limit not used)";
    QTest::newRow("FMO") << 0.0 << "0 (disabled)";
    QTest::newRow("NFF") << 1.0 << "Filter disabled";
    QTest::newRow("NFA") << -25.5 << "Infinite (notch filter)";
    // The first word of the tag is the object name and the rest tells the rows apart. This allows
    // a second row for NFA: at -25.5 it shows the special text, at -25.4 the number with its unit.
    QTest::newRow("NFA above minimum") << -25.4 << "-25.4 dB";
    QTest::newRow("NFF above minimum") << 1.1 << "1.1 Hz";
    // The box clamps the value: 0.0 lies under the minimum of 0.02, so it holds 0.02 and shows
    // that. There is no special value text here, or the minimum would show it.
    QTest::newRow("stimulusDelay1 below minimum") << 0.0 << "0.02";
    // The counterpart to the rows above: a box without a special value text shows its minimum as
    // an ordinary number with its suffix.
    QTest::newRow("TBT at minimum") << -1000.0 << "-1000%";
}

void TestMainWindowForm::specialValueTexts()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    // Keeps the part before the first blank, so "NFA above minimum" gives "NFA". A tag without a
    // blank is returned whole.
    const QString name = QString::fromLatin1(QTest::currentDataTag()).section(' ', 0, 0);
    // QAbstractSpinBox is the common base of both box classes, but it has no value() of its own.
    // Value is therefore read and written as a Qt property, which both subclasses declare.
    auto *box = child<QAbstractSpinBox>(name);
    const QVariant old = box->property("value");
    // setProperty converts the double to the property's type, so 0.0 arrives as the integer 0 in a
    // QSpinBox. It returns false if the property does not exist or the conversion fails, and
    // QVERIFY turns that into a failed row.
    QVERIFY(box->setProperty("value", value));
    QCOMPARE(box->text(), shown);
    // The window is shared, and initialState and other tests come later, so the box gets its
    // former value back.
    box->setProperty("value", old);
}

void TestMainWindowForm::comboItems_data()
{
    // Item index is the value the drive gets.
    QTest::addColumn<QStringList>("items");
    // The index of the entry selected after setupUi. A combo box selects its first entry when that
    // is added, so 0 is the usual value, and a box with no entries reports -1.
    QTest::addColumn<int>("current");
    // The form leaves the languages and the communication devices empty; their entries have to
    // come from code. Until then the current index is -1, which code reading the index must be
    // ready for.
    QTest::newRow("languagedropdown") << QStringList() << -1;
    QTest::newRow("communicationInterface") << QStringList() << -1;
    QTest::newRow("CM") << QStringList{"Position control", "Velocity control", "Torque control"} << 0;
    QTest::newRow("CEI") << QStringList{"Standard", "PEXACUBE (4 axis / CNC)", "Delvocube"} << 0;
    QTest::newRow("CRI") << QStringList{"Serial only",
                                        "Pulse train & Direction",
                                        "Quadrature",
                                        "Pulse Width Modulation",
                                        "Analog",
                                        "(Reserved for future 1)",
                                        "(Reserved for future 2)"}
                         << 0;
    QTest::newRow("HME") << QStringList{"Disabled", "Homing on external command", "Homing on power-on"} << 0;
    QTest::newRow("HMS") << QStringList{"No home switch search", "Negative", "Positive"} << 0;
    QTest::newRow("HSS") << QStringList{"GPI1 (Home switch)", "GPI2 (Positive limit switch)",
                                        "GPI3 (Negative limit switch)"}
                         << 0;
    QTest::newRow("HMI") << QStringList{"No index pulse search", "Negative direction", "Positive direction"} << 0;
    QTest::newRow("AXT") << QStringList{"Linear [mm]", "Linear [µm]", "Linear [inch]", "Rotary [revolution]",
                                        "Rotary [degrees]"}
                         << 0;
    QTest::newRow("MT") << QStringList{"None", "Brush DC", "2 phase AC or BLDC", "3 phase AC or BLDC", "Stepping motor"}
                        << 0;
    // the two feedback device lists differ at items 0, 4 and 5
    QTest::newRow("FBD") << QStringList{"None",
                                        "Quadrature encoder 1",
                                        "Quadrature encoder 2",
                                        "Resolver",
                                        "Digital Hall sensors",
                                        "Serial data encoder",
                                        "SinCos Encoder 16X",
                                        "SinCos Encoder 64X",
                                        "SinCos Encoder 256X"}
                         << 0;
    QTest::newRow("FB2D") << QStringList{"Same as position feedback device",
                                         "Quadrature encoder 1",
                                         "Quadrature encoder 2",
                                         "Resolver",
                                         "SSI Encoder",
                                         "BiSS Encoder",
                                         "SinCos Encoder 16X",
                                         "SinCos Encoder 64X",
                                         "SinCos Encoder 256X"}
                          << 0;
    QTest::newRow("FBS") << QStringList{"BiSS C", "BiSS B", "SSI", "SSI gray code", "SSI AMS"} << 0;
    QTest::newRow("FBH") << QStringList{"Off", "Enabled (non-inverted)", "Enabled (inverted)"} << 0;
    QTest::newRow("FCS") << QStringList{"Off", "Enabled", "Enabled (inverted direction)"} << 0;
    QTest::newRow("TBW") << QStringList{"100 Hz",  "150 Hz",  "220 Hz",  "330 Hz",  "470 Hz",  "680 Hz",
                                        "1000 Hz", "1500 Hz", "2200 Hz", "3300 Hz", "4700 Hz", "Unlimited"}
                         << 0;
    QTest::newRow("AD") << QStringList{"Off", "Very low", "Low", "Medium", "High", "Very high", "Maximum"} << 0;
    // The form supplies two entries for this box and for TRF2. Others can be appended while the
    // program runs, as languageChange does with a third one at index 2; the entries here have to
    // keep the indexes 0 and 1.
    QTest::newRow("TRF1") << QStringList{"None", "Constant"} << 0;
    QTest::newRow("TRF2") << QStringList{"None", "Constant"} << 0;
    QTest::newRow("FOC") << QStringList{"Minimum", "Very low", "Low", "Medium", "High", "Very high", "Maximum"} << 0;
    QTest::newRow("LSF") << QStringList{"Do nothing", "Disable torque", "Fault stop", "Servo stop"} << 0;
    // The entries run torque, velocity, position, the reverse of CM, which lists position,
    // velocity, torque. An index from one of the boxes must not be used for the other.
    QTest::newRow("testPreset") << QStringList{"Torque test", "Velocity test", "Position test"} << 0;
    QTest::newRow("ScopeTriggerChoice") << QStringList{"Capture instantly",
                                                       "Capture on Apply",
                                                       "Capture on fault",
                                                       "Capture on setpoint change",
                                                       "Capture on setpoint change in positive direction",
                                                       "Capture on external input"}
                                        << 0;
    // the window reads the rate as the number before the blank
    QTest::newRow("ScopeSampleRate") << QStringList{"50 Hz",   "100 Hz",  "250 Hz",   "500 Hz",  "1250 Hz",
                                                    "2500 Hz", "5000 Hz", "10000 Hz", "17500 Hz"}
                                     << 4;
    QTest::newRow("LSP") << QStringList{"Logic high when overtravel", "Logic low when overtravel"} << 0;
}

void TestMainWindowForm::comboItems()
{
    QFETCH(QStringList, items);
    QFETCH(int, current);
    auto *box = child<QComboBox>(QString::fromLatin1(QTest::currentDataTag()));
    QStringList actual;
    // Reads the complete list in order, so an entry that was inserted, dropped or moved fails the
    // comparison, and not just a changed text. Order matters as much as wording, because the
    // indexes are passed on as values.
    for (int i = 0; i < box->count(); ++i)
        actual << box->itemText(i);
    QCOMPARE(actual, items);
    // The current index is compared last, when the list is known to be right. For ScopeSampleRate,
    // index 4 counts 50, 100, 250, 500, 1250, so capturing starts out at 1250 Hz.
    QCOMPARE(box->currentIndex(), current);
}

// The selector items of motor type and control mode are the model's mode values.
void TestMainWindowForm::modeSelectorsFollowTheModel()
{
    // The enumerator is used directly as the index of the entry. Together with the list in
    // comboItems this ties MotorModeNone to 0, MotorModeDC to 1 and so on up to MotorModeStepper
    // at 4. Reordering either the enumeration or the entries breaks the match, and an index out of
    // range yields an empty text, which fails too.
    QCOMPARE(ui.MT->itemText(SingleParam::MotorModeNone), QStringLiteral("None"));
    QCOMPARE(ui.MT->itemText(SingleParam::MotorModeDC), QStringLiteral("Brush DC"));
    QCOMPARE(ui.MT->itemText(SingleParam::MotorModeTwoPhaseAC), QStringLiteral("2 phase AC or BLDC"));
    QCOMPARE(ui.MT->itemText(SingleParam::MotorModeThreePhaseAC), QStringLiteral("3 phase AC or BLDC"));
    QCOMPARE(ui.MT->itemText(SingleParam::MotorModeStepper), QStringLiteral("Stepping motor"));
    QCOMPARE(ui.CM->itemText(SingleParam::ControlModePosition), QStringLiteral("Position control"));
    QCOMPARE(ui.CM->itemText(SingleParam::ControlModeVelocity), QStringLiteral("Velocity control"));
    QCOMPARE(ui.CM->itemText(SingleParam::ControlModeTorque), QStringLiteral("Torque control"));
}

// ---- frame --------------------------------------------------------------------------------

void TestMainWindowForm::frame()
{
    // These are the size and title from the form alone, read before anything else resizes or
    // renames the window.
    QCOMPARE(window->size(), QSize(1454, 1161));
    QCOMPARE(window->windowTitle(), QStringLiteral("Tunelo"));
    QVERIFY(!window->windowIcon().isNull());
    QCOMPARE(window->iconSize(), QSize(64, 64));
    // Makes sure the parts are installed in the window and not just created. QMainWindow makes an
    // empty menu bar or status bar of its own when asked for one it does not have, so it is the
    // comparison with the form's pointer that proves the point.
    QCOMPARE(window->centralWidget(), ui.centralWidget);
    QCOMPARE(window->menuBar(), ui.menuBar);
    QCOMPARE(window->statusBar(), ui.statusBar);
    QCOMPARE(window->toolBarArea(ui.mainToolBar), Qt::TopToolBarArea);
    // The whole action list is compared, so an additional menu would fail here. The menu below is
    // held to its single entry in the same way.
    QCOMPARE(ui.menuBar->actions(), QList<QAction *>{ui.menu_File->menuAction()});
    QCOMPARE(ui.menu_File->actions(), QList<QAction *>{ui.actionRaw_parameters});
    QCOMPARE(ui.menu_File->title(), QStringLiteral("&File"));
    QCOMPARE(ui.actionRaw_parameters->text(), QStringLiteral("Parameter overrides"));
    QCOMPARE(ui.actionRaw_parameters->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

    // left pane: selector, pages, apply group; right pane: notice band over the help view
    QCOMPARE(ui.splitter->orientation(), Qt::Horizontal);
    // Splitter and layout positions are compared by index, since the order decides what is left
    // and right and what is above and below. indexOf returns -1 for a widget that is not in the
    // layout, which fails as well.
    QCOMPARE(ui.splitter->handleWidth(), 10);
    QCOMPARE(ui.splitter->widget(0), ui.verticalLayoutWidget);
    QCOMPARE(ui.splitter->widget(1), ui.verticalLayoutWidget_2);
    QCOMPARE(ui.tools->indexOf(ui.pageSelector), 0);
    QCOMPARE(ui.tools->indexOf(ui.pages), 1);
    QCOMPARE(ui.tools->indexOf(ui.applyGroup), 2);
    // Index 1 is the second item of the right pane's layout; its stretch of 1 lets it take the
    // spare height.
    QCOMPARE(ui.verticalLayout->stretch(1), 1);
    // The view starts on an empty page, so setting up the form loads nothing from the network.
    // Which help page to show is left to the window's code.
    QCOMPARE(ui.helpView->url(), QUrl(QStringLiteral("about:blank")));
    QCOMPARE(ui.helpView->minimumWidth(), 400);
    QCOMPARE(ui.offlineHelpNotification->styleSheet(), QStringLiteral("background-color: rgb(255, 239, 148);"));
    QVERIFY(ui.offlineHelpNotification->text().contains(
        QLatin1String("Displaying probably an outdated offline copy of help wiki!")));
    QVERIFY(ui.offlineHelpNotification->openExternalLinks());

    // the page selector is a strip of icons above the pages, item n showing page n
    QCOMPARE(ui.pageSelector->viewMode(), QListView::IconMode);
    QCOMPARE(ui.pageSelector->iconSize(), QSize(56, 56));
    QCOMPARE(ui.pageSelector->maximumHeight(), 100);
    // With seven entries, 560 pixels leave 80 for each, enough for an icon 56 pixels wide. The
    // width matters because both scroll bars are switched off: an entry that did not fit could not
    // be scrolled into view with them.
    QCOMPARE(ui.pageSelector->minimumWidth(), 560);
    QCOMPARE(ui.pageSelector->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(ui.pageSelector->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(ui.pageSelector->dragDropMode(), QAbstractItemView::NoDragDrop);
    const QStringList pageNames{"page_welcome", "page_connect", "page_goals",  "page_motor",
                                "page_gains",   "page_fault",   "page_testing"};
    const QStringList itemTexts{"Welcome!", "Connect", "Goals", "Machine", "Tuning", "Fault limits", "Testing"};
    // Both counts are compared before the loop, because widget(i) and item(i) return null beyond
    // the end and the loop uses their results unchecked.
    QCOMPARE(ui.pages->count(), pageNames.size());
    QCOMPARE(ui.pageSelector->count(), pageNames.size());
    // Checks that selector and pages agree position by position: at index 5, for example, the page
    // is page_fault and the entry reads "Fault limits". A page moved in the stack without its
    // entry would open under the wrong icon.
    for (int i = 0; i < pageNames.size(); ++i) {
        QCOMPARE(ui.pages->widget(i)->objectName(), pageNames[i]);
        QCOMPARE(ui.pageSelector->item(i)->text(), itemTexts[i]);
        QVERIFY(!ui.pageSelector->item(i)->icon().isNull());
    }
    QVERIFY(!ui.refreshCommPortList->icon().isNull());
    QCOMPARE(ui.refreshCommPortList->iconSize(), QSize(16, 14));
    QVERIFY(!ui.apply_button->isDefault());
}

void TestMainWindowForm::resourceImages()
{
    const char *const images[] = {
        "bvlogoLargeNogradient.png", "Start.png",
        "connect-icon.png",          "goals-gauge-icon.png",
        "machine-gear-icon.png",     "tuning-Adjustable-Wrench-icon.png",
        "trafficlight3d.png",        "Activity-Monitor-icon.png",
        "refreshicon.png",
    };
    // Loads each picture for real. The isNull checks on icons in frame cannot replace this,
    // because a QIcon that was given a file name counts as not null even if the file does not
    // exist.
    for (const char *image : images) {
        const QString path = QStringLiteral(":/icons/resourceSource/") + QLatin1String(image);
        // A pixmap is null both when the resource is missing from the program and when its image
        // format cannot be read, so either problem fails here with the path in the message.
        QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
    }
}

void TestMainWindowForm::initialState()
{
    // The first page is showing, yet no entry of the selector is selected. Code that wants the two
    // to agree at start has to select an entry itself.
    QCOMPARE(ui.pages->currentIndex(), 0);
    QVERIFY(ui.pageSelector->selectedItems().isEmpty());
    // the form hides, disables and checks nothing
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Unnamed widgets and Qt's internal ones are skipped: Qt hides and shows the inner parts
        // of scroll areas and other compound widgets as it needs them.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // isVisibleTo asks whether a widget would show if its parent did, so the answer does not
        // depend on the window being on screen. Two kinds are excepted: the pages, since a stacked
        // widget hides all but the current one, and menus, which stay hidden until opened.
        if (w->parentWidget() != ui.pages && !w->inherits("QMenu"))
            QVERIFY2(w->isVisibleTo(w->parentWidget()), qPrintable(w->objectName()));
        // A widget also counts as disabled when one of its ancestors is, so a disabled group box
        // would be reported through the widgets inside it too.
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        // QAbstractButton covers check boxes and push buttons in one go. A button that cannot be
        // checked reports false, so it passes without a special case.
        if (auto *box = qobject_cast<QAbstractButton *>(w))
            QVERIFY2(!box->isChecked(), qPrintable(w->objectName()));
    }
    for (const char *name : {"HWMODEL", "HWVER", "HWSERIAL", "BKFWVER", "FWVER", "BUILDREVISION"})
        QCOMPARE(child<QLabel>(QString::fromLatin1(name))->text(), QStringLiteral("N/A"));
    // A dotted IPv4 address has at most twelve digits and three dots, 15 characters, so the
    // longest one fits. Host names beyond 16 characters cannot be entered.
    QCOMPARE(ui.TCPIP->maxLength(), 16);
    // the device state panels take the worker's HTML and let the user copy from them
    for (QLabel *panel : {ui.statusRegister, ui.physInputStatus, ui.faultRegister, ui.readings1}) {
        // All four panels must have the format fixed to rich text. Left to automatic detection, a
        // label guesses from its content, and text with little markup could be shown with its tags
        // visible.
        QCOMPARE(panel->text(), QStringLiteral("No data"));
        QCOMPARE(panel->textFormat(), Qt::RichText);
        QVERIFY(panel->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(panel->textInteractionFlags() & Qt::LinksAccessibleByMouse);
    }
    // With this on, the label opens a clicked link in the browser itself and does not emit
    // linkActivated, so no slot is needed for it.
    QVERIFY(ui.faultRegister->openExternalLinks());
    QCOMPARE(ui.readings2->font().pointSize(), 2);
    // The mark has to be in the text literally. setupUi does not fill it in; code that shows the
    // version replaces exactly this string, so a changed spelling would leave the mark on the
    // Welcome page.
    QVERIFY(ui.wellcomeText->text().contains(QLatin1String("%TUNELO_VERSION")));
}

void TestMainWindowForm::windowNameIsKept_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    // setupUi names a window that has no name yet after the form, and leaves a name already given
    // alone. The two rows cover one case each.
    QTest::newRow("unnamed") << QString() << "MW";
    QTest::newRow("named") << "mainWindow"
                           << "mainWindow";
}

void TestMainWindowForm::windowNameIsKept()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    // A plain QMainWindow is enough here. It has no on_ slots, so binding by name finds nothing to
    // connect, and the check in cleanup confirms that this raises no warning. The shared window is
    // no use, as its form is already set up.
    QMainWindow other;
    other.setObjectName(given);
    Ui_MW otherUi;
    otherUi.setupUi(&other);
    QCOMPARE(other.objectName(), expected);
}

// ---- binding and focus ----------------------------------------------------------------------

void TestMainWindowForm::everySlotIsBound_data()
{
    // The tag is the slot's name, sender the object that has to trigger it, and signal the
    // signature with its argument types. The types are needed because signals may come in several
    // forms, such as clicked() and clicked(bool), and the slot is bound to one of them.
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("signal");
    const char *const table[][3] = {
        {"on_actionRaw_parameters_triggered", "actionRaw_parameters", "triggered()"},
        {"on_apply_button_clicked", "apply_button", "clicked()"},
        {"on_languagedropdown_currentIndexChanged", "languagedropdown", "currentIndexChanged(int)"},
        {"on_communicationInterface_currentIndexChanged", "communicationInterface", "currentIndexChanged(int)"},
        {"on_communicationInterface_currentTextChanged", "communicationInterface", "currentTextChanged(QString)"},
        {"on_refreshCommPortList_clicked", "refreshCommPortList", "clicked()"},
        {"on_connect_button_clicked", "connect_button", "clicked()"},
        {"on_disconnect_button_clicked", "disconnect_button", "clicked()"},
        {"on_load_settings_from_file_clicked", "load_settings_from_file", "clicked()"},
        {"on_save_settings_to_file_clicked", "save_settings_to_file", "clicked()"},
        {"on_clear_faults_clicked", "clear_faults", "clicked()"},
        {"on_saveToFlash_clicked", "saveToFlash", "clicked()"},
        {"on_restartDrive_clicked", "restartDrive", "clicked()"},
        {"on_restartToDFUMode_clicked", "restartToDFUMode", "clicked()"},
        {"on_loopConnectAttempt_toggled", "loopConnectAttempt", "toggled(bool)"},
        {"on_soft_enable_checkbox_clicked", "soft_enable_checkbox", "clicked(bool)"},
        {"on_ignore_phys_disable_checkbox_clicked", "ignore_phys_disable_checkbox", "clicked(bool)"},
        {"on_CM_currentIndexChanged", "CM", "currentIndexChanged(int)"},
        {"on_CEI_currentIndexChanged", "CEI", "currentIndexChanged(int)"},
        {"on_CRI_currentIndexChanged", "CRI", "currentIndexChanged(int)"},
        {"on_HME_currentIndexChanged", "HME", "currentIndexChanged(int)"},
        {"on_CAL_valueChanged", "CAL", "valueChanged(int)"},
        {"on_CVL_valueChanged", "CVL", "valueChanged(int)"},
        {"on_HMF_valueChanged", "HMF", "valueChanged(int)"},
        {"on_HSA_valueChanged", "HSA", "valueChanged(int)"},
        {"on_HLL_valueChanged", "HLL", "valueChanged(int)"},
        {"on_HLL_editingFinished", "HLL", "editingFinished()"},
        {"on_HHL_valueChanged", "HHL", "valueChanged(int)"},
        {"on_HHL_editingFinished", "HHL", "editingFinished()"},
        {"on_HAP_stateChanged", "HAP", "stateChanged(int)"},
        {"on_calibrateCAOoffset_clicked", "calibrateCAOoffset", "clicked()"},
        {"on_start_homing_clicked", "start_homing", "clicked()"},
        {"on_abort_homing_clicked", "abort_homing", "clicked()"},
        {"on_AXT_currentIndexChanged", "AXT", "currentIndexChanged(int)"},
        {"on_MT_currentIndexChanged", "MT", "currentIndexChanged(int)"},
        {"on_FB2D_currentIndexChanged", "FB2D", "currentIndexChanged(int)"},
        {"on_FBD_currentTextChanged", "FBD", "currentTextChanged(QString)"},
        {"on_FCS_activated", "FCS", "activated(int)"},
        {"on_MPC_editingFinished", "MPC", "editingFinished()"},
        {"on_MCC_editingFinished", "MCC", "editingFinished()"},
        {"on_MMC_editingFinished", "MMC", "editingFinished()"},
        {"on_measureRLbutton_clicked", "measureRLbutton", "clicked()"},
        {"on_AutodetectCommSensor_clicked", "AutodetectCommSensor", "clicked()"},
        {"on_NFF_valueChanged", "NFF", "valueChanged(double)"},
        {"on_TRF1_activated", "TRF1", "activated(int)"},
        {"on_TRF2_activated", "TRF2", "activated(int)"},
        {"on_showAdvancedSettings_clicked", "showAdvancedSettings", "clicked()"},
        {"on_FUV_valueChanged", "FUV", "valueChanged(double)"},
        {"on_TBT_valueChanged", "TBT", "valueChanged(int)"},
        {"on_stimulusTarget1_valueChanged", "stimulusTarget1", "valueChanged(int)"},
        {"on_stimulusTarget1_editingFinished", "stimulusTarget1", "editingFinished()"},
        {"on_stimulusTarget2_valueChanged", "stimulusTarget2", "valueChanged(int)"},
        {"on_stimulusTarget2_editingFinished", "stimulusTarget2", "editingFinished()"},
        {"on_stimulusDelay1_editingFinished", "stimulusDelay1", "editingFinished()"},
        {"on_stimulusDelay2_editingFinished", "stimulusDelay2", "editingFinished()"},
        {"on_stimulusEnabled_stateChanged", "stimulusEnabled", "stateChanged(int)"},
        {"on_setAbs1_clicked", "setAbs1", "clicked()"},
        {"on_setAbs2_clicked", "setAbs2", "clicked()"},
        {"on_setInc1_clicked", "setInc1", "clicked()"},
        {"on_setInc2_clicked", "setInc2", "clicked()"},
        {"on_setZero_clicked", "setZero", "clicked()"},
        {"on_ScopeCaptureNow_clicked", "ScopeCaptureNow", "clicked()"},
        {"on_copyDeviceStateToClipboard_clicked", "copyDeviceStateToClipboard", "clicked()"},
        {"on_ScopeTriggerChoice_activated", "ScopeTriggerChoice", "activated(int)"},
        {"on_LSF_textActivated", "LSF", "textActivated(QString)"},
    };
    for (const auto &row : table)
        QTest::newRow(row[0]) << QString::fromLatin1(row[1]) << QString::fromLatin1(row[2]);

    // the table covers every slot of the window
    const QMetaObject *meta = &StandInWindow::staticMetaObject;
    // Counts the on_ slots in the window's meta-object, starting at methodOffset so that methods
    // inherited from QMainWindow and its bases are left out. The result of startsWith is added as
    // 0 or 1.
    int slotCount = 0;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        slotCount += meta->method(i).name().startsWith("on_");
    // The first comparison fails when the window gains a slot that has no row in the table. The
    // second fixes the number itself, so removing a slot together with its row does not pass
    // unnoticed either.
    QCOMPARE(slotCount, int(std::size(table)));
    QCOMPARE(slotCount, 65);
}

void TestMainWindowForm::everySlotIsBound()
{
    QFETCH(QString, sender);
    QFETCH(QString, signal);
    QObject *o = window->findChild<QObject *>(sender);
    QVERIFY(o);
    // Earlier rows and tests leave entries behind; changing NFF or TBT in specialValueTexts, for
    // one, raises signals that are bound to slots. Without clearing, the comparison below would
    // see those too.
    window->calls.clear();
    // Emits the one signal directly instead of imitating the user. A real change of
    // communicationInterface, for example, raises currentIndexChanged and currentTextChanged
    // together, and it would not be clear which signal reached which slot.
    QVERIFY(emitSignal(o, signal.toLatin1().constData()));
    // The list must hold this slot and nothing more. An empty list means that the binding is
    // missing, and the same name twice means that it was made twice, in which case one click would
    // run the action two times.
    QCOMPARE(window->calls, QStringList{QString::fromLatin1(QTest::currentDataTag())});
}

// Both clear-faults buttons run one action: the Connect page's.
void TestMainWindowForm::clearFaultsOnTestingPage()
{
    // The spy watches the Connect page's button while the Testing page's button is clicked. One
    // click must come through on the first button, and its slot must run once. The second button
    // has no slot of its own in the table of everySlotIsBound, so the connection between the
    // buttons is the way its click takes effect.
    QSignalSpy clicked(ui.clear_faults, &QPushButton::clicked);
    window->calls.clear();
    ui.clear_faults_2->click();
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(window->calls, QStringList{QStringLiteral("on_clear_faults_clicked")});
}

void TestMainWindowForm::buddies()
{
    // Label and check box pairs. A label's buddy is the widget that receives the focus when the
    // label's mnemonic is used, so a pair that is mixed up would send the keyboard to the wrong
    // option.
    const char *const pairs[][2] = {{"label_13", "CEN"}, {"CEPlabel", "CEP"}, {"label_47", "CIS"},
                                    {"CEDl", "CED"},     {"label_42", "HFO"}, {"label_69", "BAP"}};
    for (const auto &pair : pairs)
        QCOMPARE(child<QLabel>(QString::fromLatin1(pair[0]))->buddy(), child<QCheckBox>(QString::fromLatin1(pair[1])));
}

// A note explains its check box while the box is checked.
void TestMainWindowForm::notesFollowTheirCheckBoxes()
{
    const char *const pairs[][2] = {{"CEN", "hiddenlabel1"}, {"CIS", "hiddenlabel2"}};
    for (const auto &pair : pairs) {
        auto *box = child<QCheckBox>(QString::fromLatin1(pair[0]));
        auto *note = child<QLabel>(QString::fromLatin1(pair[1]));
        // The form shows the notes at first, though the boxes are unchecked. Hiding the note
        // beforehand makes the next step meaningful: it can become visible only through the signal
        // of the box.
        note->hide();
        // setChecked signals a change just when the state really changes, so the box has to start
        // unchecked, as initialState confirms it does. Checking must show the note, and unchecking
        // must hide it again.
        box->setChecked(true);
        QVERIFY(note->isVisibleTo(note->parentWidget()));
        box->setChecked(false);
        QVERIFY(!note->isVisibleTo(note->parentWidget()));
        // Unchecking has left the note hidden, while the form starts with it visible. Showing it
        // brings the shared window back to its starting state.
        note->show();
    }
}

// The help view takes no place of its own: a web view refuses focus itself and hands it to the
// page widget inside, so the tab stops around it are dropped and the chain runs on without it.
void TestMainWindowForm::focusChain()
{
    // The order follows the pages from left to right, with a tail that does not: scrollArea,
    // autoApply, FBS, FCO and AutodetectCommSensor come after apply_button, away from the widgets
    // they stand beside. The list is no full inventory of the inputs; HMT and TBT, for example,
    // are not in it.
    const QStringList chain{
        "pageSelector",
        "languagedropdown",
        "loopConnectAttempt",
        "communicationInterface",
        "TCPIP",
        "TCPport",
        "refreshCommPortList",
        "connect_button",
        "disconnect_button",
        "load_settings_from_file",
        "save_settings_to_file",
        "clear_faults",
        "saveToFlash",
        "restartDrive",
        "restartToDFUMode",
        "scrollArea_2",
        "JBO",
        "CM",
        "CEN",
        "CEI",
        "CEP",
        "CSN",
        "CRI",
        "CIS",
        "MUL",
        "DIV",
        "CAO",
        "CED",
        "CAL",
        "CVL",
        "CSD",
        "CRV",
        "HME",
        "start_homing",
        "abort_homing",
        "BDD",
        "BED",
        "BER",
        "BAP",
        "scrollArea_3",
        "AXT",
        "AXS",
        "AXI",
        "MT",
        "MMS",
        "MPC",
        "MCC",
        "MMC",
        "MR",
        "ML",
        "measureRLbutton",
        "MTC",
        "MPP",
        "FBD",
        "FBR",
        "FBST",
        "FBMT",
        "FBI",
        "FBH",
        "FCS",
        "FB2D",
        "FB2R",
        "FB2I",
        "TBW",
        "KVP",
        "KVI",
        "VFF",
        "AFF",
        "KPP",
        "AD",
        "PFF",
        "NFF",
        "NFA",
        "NFQ",
        "TED",
        "TEF",
        "TEI",
        "TRF1",
        "TRA1",
        "TRF2",
        "TRA2",
        "FOC",
        "FOV",
        "FUV",
        "FFT",
        "FPT",
        "FVT",
        "FEV",
        "FMO",
        "LSF",
        "LSP",
        "testPreset",
        "testStart",
        "testStop",
        "stimulusTarget1",
        "stimulusDelay1",
        "stimulusTarget2",
        "stimulusDelay2",
        "stimulusEnabled",
        "setAbs1",
        "setAbs2",
        "setInc1",
        "setInc2",
        "setZero",
        "ScopeSampleRate",
        "ScopeTriggerChoice",
        "ScopeCaptureNow",
        "repeatCapture",
        "ScopeTorqRef",
        "ScopeTorqMeas",
        "ScopeVelRef",
        "ScopeVelMeas",
        "ScopePosRef",
        "ScopePosMeas",
        "ScopePosFerror",
        "ScopeOutVoltage",
        "ScopeHVBus",
        "ScopeDebug",
        "ScopeDebug2",
        "scopeFluxCurrent",
        "scopeFluxVoltage",
        "scopePWM1",
        "scopePWM2",
        "scopePWM3",
        "clear_faults_2",
        "copyDeviceStateToClipboard",
        "apply_button",
        "scrollArea",
        "autoApply",
        "FBS",
        "FCO",
        "AutodetectCommSensor",
    };
    // The walk begins at the page selector, the first name in the list, and the complete result is
    // compared, so a single stop that moved shows up together with its new neighbours.
    QCOMPARE(FormHarness::focusOrder(ui.pageSelector, chain), chain);
}

// The window fills and reads parameters through the widget of the same name, found among all
// descendants of the window, the long-lived dialogs included; the entries it handles by rules of its
// own have no widget.
void TestMainWindowForm::everyCatalogueEntryHasOneWidget()
{
    // A window of its own, because the dialogs below become its children. In the shared window
    // their objects would be found by the lookups of other tests, which expect one object for each
    // name.
    StandInWindow w;
    Ui_MW wui;
    wui.setupUi(&w);
    // Making the window the parent is what puts the dialog's widgets within reach of findChildren.
    // The dialogs are declared after the window, so they are destroyed before it and leave its
    // list of children in time; in the other order the window would delete objects that live on
    // the stack.
    QDialog overrides(&w);
    Ui_overrideParams overridesUi;
    overridesUi.setupUi(&overrides);
    QDialog forceControl(&w);
    Ui_ZTSpecialFWDialog forceControlUi;
    forceControlUi.setupUi(&forceControl);

    // For these thirteen names the test demands that no widget exists. A widget named "TSR" would
    // fail, while labels such as TSR1r do no harm, because names are compared whole.
    const QStringList special{"HWTYPE", "UID",    "PIF",       "CAPS1",         "CAPS2",
                              "FLAGS",  "HOMING", "NOTCHFILT", "SERIALENCBITS", "COMMUTATIONCFG",
                              "TSR",    "TCH",    "TTR"};
    // The WorkerProbe is a temporary and is gone at the end of this statement, so its parameters
    // are taken into an object that lives as long as the loop.
    const Parameters catalogue = WorkerProbe().access.params; // read without starting the worker thread
    // With an empty catalogue the loop would run zero times and the test would pass without having
    // checked anything.
    QVERIFY(catalogue.getParamCount() > 0);
    for (int i = 0; i < catalogue.getParamCount(); ++i) {
        const SingleParam p = catalogue.getParam(i);
        QList<QWidget *> widgets;
        for (QWidget *widget : w.findChildren<QWidget *>(p.name)) {
            // Counts the kinds of widget that can show or edit a value, labels included, and
            // ignores others that happen to have a parameter's name. A label and an editor sharing
            // one name make two, which fails.
            if (qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QComboBox *>(widget)
                || qobject_cast<QCheckBox *>(widget) || qobject_cast<QLabel *>(widget))
                widgets << widget;
        }
        // The condition groups as (special or not bound) ? 0 : 1. Both numbers are strict: a bound
        // parameter without a widget fails, and so does a widget for a parameter that is meant to
        // have none.
        const qsizetype expected = special.contains(p.name) || !p.boundToWidget ? 0 : 1;
        QVERIFY2(widgets.size() == expected,
                 qPrintable(QStringLiteral("%1: %2 widgets").arg(p.name).arg(widgets.size())));
    }
}

// A language change rewrites every text but keeps combo box items and selections (so automatic
// apply cannot write reset values to the drive) and the order of the page selector.
void TestMainWindowForm::languageChange()
{
    // Works on a window of its own, since the retranslation overwrites texts and the entries and
    // selections are changed first.
    StandInWindow w;
    Ui_MW wui;
    wui.setupUi(&w);
    // The selections are moved away from their starting index, because an index that was reset to
    // 0 could not be told from one that was kept. For ScopeSampleRate the start is index 4, so 0
    // serves the purpose there.
    wui.CM->setCurrentIndex(2);
    wui.TBW->setCurrentIndex(11);
    // Imitates an entry added at run time: after "None" and "Constant" the new one gets index 2,
    // and it is selected next. Code that rebuilt the list from the form would drop the entry and
    // lose the selection with it.
    wui.TRF1->addItem(QStringLiteral("Sine"));
    wui.TRF1->setCurrentIndex(2);
    wui.FOC->setCurrentIndex(3);
    wui.ScopeTriggerChoice->setCurrentIndex(5);
    wui.ScopeSampleRate->setCurrentIndex(0);
    // Gives some labels and the address field contents that differ from the form's, to show below
    // what becomes of them.
    wui.setpointNow->setText(QStringLiteral("Setpoint now: 1200"));
    wui.faultRegister->setText(QStringLiteral("Over current"));
    wui.LSF->setCurrentIndex(2);
    wui.LSP->setCurrentIndex(1);
    wui.TCPIP->setText(QStringLiteral("127.0.0.1"));
    wui.HWMODEL->setText(QStringLiteral("Kalder"));

    QTranslator translator;
    // TEST_TRANSLATION is a string that the build defines with the path of the compiled
    // translation. Loading is verified on its own, so a missing file is reported as such and not
    // as a series of wrong texts.
    QVERIFY(translator.load(QStringLiteral(TEST_TRANSLATION)));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // Called directly, so the test does not depend on how or when a window reacts to a language
    // change event. The translator has to be installed by now, as the texts are looked up during
    // this call.
    wui.retranslateUi(&w);
    // Taken out again before the first comparison, because a failing QCOMPARE leaves the function
    // at once. The widgets keep the texts they have received; later lookups give the source texts
    // again.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(wui.pageSelector->item(0)->text(), QStringLiteral("Tervetuloa!"));
    QCOMPARE(wui.pageSelector->item(1)->text(), QStringLiteral("Yhdistä"));
    // The expected text is the English one: Qt falls back to the source text where a translation
    // has no entry. The entries keep their places all the same, so index 5 is still the fault
    // limits page.
    QCOMPARE(wui.pageSelector->item(2)->text(), QStringLiteral("Goals"));
    QCOMPARE(wui.pageSelector->item(5)->text(), QStringLiteral("Vikarajat"));
    // Entry 2 stays selected while entry 0 has changed its wording. Texts are replaced in place;
    // clearing and refilling the box would move the index and raise change signals on the way.
    QCOMPARE(wui.CM->currentIndex(), 2);
    QCOMPARE(wui.CM->itemText(0), QStringLiteral("Paikkasäätö"));
    // only the last bandwidth item is translated
    QCOMPARE(wui.TBW->count(), 12);
    // Index 11 is the last of the twelve entries and still the current one, now with a translated
    // text. The entries 0 and 10 are frequencies and keep their wording.
    QCOMPARE(wui.TBW->currentIndex(), 11);
    QCOMPARE(wui.TBW->currentText(), QStringLiteral("Rajoittamaton"));
    QCOMPARE(wui.TBW->itemText(0), QStringLiteral("100 Hz"));
    QCOMPARE(wui.TBW->itemText(10), QStringLiteral("4700 Hz"));
    // items the window appended stay
    QCOMPARE(wui.TRF1->count(), 3);
    // The form's entry at index 1 is translated, while the appended one at index 2 keeps its text
    // and stays selected, since the form knows nothing of it.
    QCOMPARE(wui.TRF1->itemText(1), QStringLiteral("Vakio"));
    QCOMPARE(wui.TRF1->currentText(), QStringLiteral("Sine"));
    QCOMPARE(wui.ScopeTriggerChoice->currentIndex(), 5);
    QCOMPARE(wui.ScopeTriggerChoice->itemText(1), QStringLiteral("Kaappaa käytettäessä"));
    // sample rates are numbers the window reads back; no translation changes them
    QCOMPARE(wui.ScopeSampleRate->currentText(), QStringLiteral("50 Hz"));
    // Labels get no such care: "Setpoint now: 1200" goes back to the form's "Setpoint now: 0", and
    // the fault panel back to "No data". Whoever calls retranslateUi has to write the current
    // values into these labels again afterwards.
    QCOMPARE(wui.setpointNow->text(), QStringLiteral("Setpoint now: 0"));
    QCOMPARE(wui.faultRegister->text(), QStringLiteral("No data"));
    QCOMPARE(wui.FOC->count(), 7);
    QCOMPARE(wui.FOC->currentIndex(), 3);
    QCOMPARE(wui.LSF->currentIndex(), 2);
    QCOMPARE(wui.LSF->itemText(0), QStringLiteral("Ei toimintoa"));
    QCOMPARE(wui.LSP->currentIndex(), 1);
    QCOMPARE(wui.LSP->currentText(), QStringLiteral("Matala yliajossa"));
    // The address typed by the user is replaced by the form's default, because the field's content
    // is one of the texts the form sets. To keep it, the caller must save it before the call and
    // put it back after.
    QCOMPARE(wui.TCPIP->text(), QStringLiteral("192.168.1.100"));
    // The device model is overwritten too, with the translated form of "N/A", and has to be filled
    // in again like the other run-time texts.
    QCOMPARE(wui.HWMODEL->text(), QStringLiteral("Ei tietoa"));
}

// Supplies main: it creates the application object that widgets need and runs the private slots of
// the class. The .moc file included after it holds the meta-object code, which has to be compiled
// in here because the class is declared in a source file and not in a header.
QTEST_MAIN(TestMainWindowForm)
#include "tst_mainwindowform.moc"
