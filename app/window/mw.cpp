/*
 * Builds the main window in one long constructor, and closes it again. The forms are set up first,
 * then the dialogs, status bar and worker connections, and only then are stored settings read,
 * ports listed and the parameter catalogue requested, because each later step uses widgets or
 * signals prepared earlier. Window geometry, the network address and the chosen interface pass
 * through QSettings, read during construction and written when a close is accepted. The destructor
 * cuts the children's signals before the members go.
 */
#include "mw.h"
#include "firstsize.h"
#include "wheelfocus.h"

#include "makersite.h"
#include "makersitelinks.h"
#include "pageside.h"
#include "tracecategories.h"

#include "ui_ZTSpecialFWDialog.h"
#include "ui_busyDialog.h"
#include "ui_firmwareUpgradeDlg.h"
#include "ui_mw.h"
#include "ui_overrideParams.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QErrorMessage>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QTimer>

namespace {

// The update checker looks up its server address under the same two names, so a change here must
// be made there as well or the settings end up in two stores.
const QString settingsOrganization = QStringLiteral("Brenvik Devices");
const QString settingsApplication = QStringLiteral("Tunelo");

// The pointers are used unchecked, so the widgets must already exist: call it only after setupUi.
void hideAll(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        w->hide();
}

} // namespace

// The connection is a member, so its thread already runs when this body starts; its signals reach
// the window only from connectWorkerSignals() on.
MW::MW(QWidget *parent, bool developerMode)
    : QMainWindow(parent),
      ui(new Ui_MW),
      overrideParamsUi(new Ui_overrideParams),
      busyUi(new Ui_busyDialog),
      firmwareUpgradeUi(new Ui_firmwareUpgradeDlg),
      specialFWUi(new Ui_ZTSpecialFWDialog),
      developerMode(developerMode)
{
    // Creates the widgets that nearly all later steps use. It also connects the
    // on_<widget>_<signal> slots by name, so from here on a change to a widget can run one of
    // them.
    ui->setupUi(this);

    hideAll({ui->offlineHelpNotification, ui->stimuluspresets, ui->CSDracc, ui->CSDl, ui->CSD, ui->AD, ui->ADl,
             ui->FUVwarning});
    fitPageSideToScreen(ui->pages);
    // The offline help notice wraps rather than hold the help side as wide as its text.
    ui->offlineHelpNotification->setWordWrap(true);

    if (developerMode)
        connection.developerMode = true;
    else
        ui->loopConnectAttempt->hide();

    // The program's files (plotting scripts, help, translations, icon) sit in the current folder
    // when it holds "flot", otherwise beside the executable.
    appPath = QDir::currentPath();
    qCDebug(lcWindow) << "AppPath" << appPath;
    appIcon.addFile(appPath + QStringLiteral("/appicon.png"));
    setWindowIcon(appIcon);
    if (!QFileInfo::exists(appPath + QStringLiteral("/flot"))) {
        appPath = QCoreApplication::applicationDirPath();
        appIcon.addFile(appPath + QStringLiteral("/appicon.png"));
        setWindowIcon(appIcon);
    }

    showVersionInWelcomeText();
    pointLabelLinksAtMakerSite(this);

    overrideParamsDialog = new QDialog(this);
    overrideParamsUi->setupUi(overrideParamsDialog);
    specialFWDialog = new QDialog(this);
    specialFWUi->setupUi(specialFWDialog);
    busyDialog = new QDialog(this);
    busyUi->setupUi(busyDialog);
    firmwareUpgradeDialog = new QDialog(this);
    firmwareUpgradeUi->setupUi(firmwareUpgradeDialog);
    // The dialog's own setupUi looks for slots by name in the dialog, not in this window, so these
    // two need explicit connections.
    connect(firmwareUpgradeUi->openFile, &QPushButton::clicked, this, &MW::FWUpgrade_openFile_clicked);
    connect(firmwareUpgradeUi->close, &QPushButton::clicked, this, &MW::FWUpgrade_close_clicked);
    // The index is built once, so the forms of the window and its dialogs must be set up by now.
    indexWidgets();

    // Lets queued signals carry these types between the worker's thread and the window.
    qRegisterMetaType<Parameters>("Parameters");
    qRegisterMetaType<QList<CaptureData>>("QList <CaptureData>");
    qRegisterMetaType<QList<NodeType>>("QList <NodeType>");

    pifValue = 2500.0;
    helpShown = true;
    paramsChanged = false;
    paramsSaved = true;

    helpLoadTimer = new QTimer(this);
    helpLoadTimer->setSingleShot(true);
    helpLoadFailures = 0;
    offlineHelp = offlineHelpFromStart();

    setupHelpBrowser();
    ui->pageSelector->setCurrentRow(0);
    for (int row = 0; row < ui->pageSelector->count(); ++row)
        ui->pageSelector->item(row)->setSizeHint(QSize(79, 96));

    // A wider window widens the pages as much as the help beside them.
    ui->splitter->setStretchFactor(0, 1);
    ui->splitter->setStretchFactor(1, 2);

    errorDialog = new QErrorMessage(this);
    errorDialog->setMinimumSize(460, 340);

    connectionStatusLabel = new QLabel(QStringLiteral("Not connected"), ui->statusBar);
    connectionStatusLabel->setMargin(2);
    viewLogLabel = new QLabel(QStringLiteral("<a href=viewlog>View log</a>"), ui->statusBar);
    viewLogLabel->setTextFormat(Qt::RichText);
    viewLogLabel->setMargin(2);
    const QString noticeStyle = QStringLiteral("background-color:#ffcc00;padding-left:5px;padding-right:5px;");
    restartNoticeLabel = new QLabel(tr("<b>Drive needs to be restarted to continue operation. You may restart "
                                       "manually from the Connect tab.</b>"),
                                    ui->statusBar);
    restartNoticeLabel->setStyleSheet(noticeStyle);
    partialReadLabel = new QLabel(ui->statusBar);
    partialReadLabel->setStyleSheet(noticeStyle);
    // Permanent widgets stay readable while a temporary status message is shown. The two notices
    // keep their place in the bar but start hidden.
    ui->statusBar->addPermanentWidget(connectionStatusLabel, 0);
    ui->statusBar->addPermanentWidget(viewLogLabel, 0);
    ui->statusBar->addPermanentWidget(restartNoticeLabel, 0);
    ui->statusBar->addPermanentWidget(partialReadLabel, 0);
    restartNoticeLabel->hide();
    partialReadLabel->hide();

    applyStateTimer = new QTimer(this);
    applyStateTimer->setInterval(1000);
    applyStateTimer->start();

    // Has to come before connection.emitParameters() below: a signal emitted before it is
    // connected is lost, and the widgets would miss the catalogue.
    connectWorkerSignals();

    // Called by hand because a selector that already stands at index 0 emits no change, and the
    // widgets depending on it would keep the form's state.
    on_FB2D_currentIndexChanged(0);
    on_MT_currentIndexChanged(0);
    on_CRI_currentIndexChanged(0);
    on_HME_currentIndexChanged(0);
    on_AXT_currentIndexChanged(0);

    createShortcuts();

    ui->menuBar->hide();
    ui->mainToolBar->hide();

    if (!developerMode) {
        hideAll({ui->ScopeDebug, ui->ScopeDebug2, ui->scopeFluxCurrent, ui->scopeFluxVoltage, ui->scopePWM1,
                 ui->scopePWM2, ui->scopePWM3});
    }

    // One direct call sets the labels for the initial values; the connections after it keep them
    // current when a scaling input changes.
    updateUnitLabels();
    connect(ui->DIV, &QSpinBox::valueChanged, this, &MW::updateUnitLabels);
    connect(ui->MUL, &QSpinBox::valueChanged, this, &MW::updateUnitLabels);
    connect(ui->AXS, &QDoubleSpinBox::valueChanged, this, &MW::updateUnitLabels);
    connect(ui->AXT, &QComboBox::currentIndexChanged, this, &MW::updateUnitLabels);
    connectDynamicSpinboxLabels();

    // Must precede populateConnectionPortList(true), which is told to use the stored default:
    // defaultCommDevice is filled in here.
    readWindowSettings();

#ifdef Q_OS_WIN
    // The user's documents folder, from the registry.
    fileDialogFolder = QSettings(QSettings::UserScope, QStringLiteral("Microsoft"), QStringLiteral("Windows"))
                           .value(QStringLiteral("CurrentVersion/Explorer/Shell Folders/Personal"))
                           .toString();
#else
    // File dialogs take a folder path as it stands: "~" would name a folder called "~".
    fileDialogFolder = QDir::homePath();
#endif

    populateConnectionPortList(true);

    firmwareUpgraded = false;

    connection.emitParameters(); // the catalogue, shown at once through paramsRetreived

    connectionStatusChanged(false, tr("Not connected"));

    ui->dualfbgroup->hide();

    // The search is recursive and the dialogs are children of the window, so their labels with
    // this prefix are hidden too.
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->objectName().startsWith(QStringLiteral("hiddenlabel")))
            label->hide();
    }

    // Harmonics 1 to 50 of the torque ripple compensation, after the form's "None" and "Constant".
    for (int i = 2; i <= 101; ++i) {
        // Even numbers give sines and odd ones cosines: 2 is Sin(1x), 3 is Cos(1x), 26 is Sin(13x)
        // and 101 is Cos(50x). With two items already in the form, i is also the item's index,
        // which rippleHarmonicAllowed relies on.
        const QString text = (i % 2 == 0 ? QStringLiteral("Sin(%1x)") : QStringLiteral("Cos(%1x)")).arg(i / 2);
        ui->TRF1->addItem(text);
        ui->TRF2->addItem(text);
    }
    // With every combo box filled: a settings file's value that no item shows is named on its load.
    connection.setValueChoices(valueChoices());

    buildLanguageList();

    ui->CALCVLrangeTip->hide();

    openEventLog();

    lastNodeAddress = -1;

    updateControlVisibility();

    takeWheelOnlyWithFocus(this);

    if (!developerMode)
        showDisclaimer();

    applyHelpZoom();
}

// After this body the members are destroyed, the forms and the connection among them, and only
// then does the base class delete the child widgets. A signal sent that late would run a slot on
// members that are gone.
MW::~MW()
{
    // The children outlive the window's own members: none of their signals may reach a slot now.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

void MW::closeEvent(QCloseEvent *event)
{
    qCDebug(lcWindow) << "Close";
    // True means the user chose Abort. Ignoring the event keeps the window open, and nothing is
    // stored.
    if (checkIfParamsChangedOrUnsavedAndAskUser()) {
        event->ignore();
        return;
    }
    writeWindowSettings();
    QMainWindow::closeEvent(event);
}

// Keys and state version must match writeWindowSettings(), or a value silently falls back to its
// default.
void MW::readWindowSettings()
{
    QSettings settings(settingsOrganization, settingsApplication);
    // On a first run the stored value is empty and restoring fails, which selects the default
    // size; the same happens with unreadable data.
    if (!restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray()))
        giveFirstSize(this);
    restoreState(settings.value(QStringLiteral("windowState")).toByteArray(), 0);
    ui->TCPIP->setText(settings.value(QStringLiteral("TCPIPAddr"), QStringLiteral("192.168.1.100")).toString());
    ui->TCPport->setValue(settings.value(QStringLiteral("TCPPort"), 4001).toInt());
    defaultCommDevice = settings.value(QStringLiteral("DefaultCommunicationDevice"), QStringLiteral("none")).toString();
}

void MW::writeWindowSettings()
{
    QSettings settings(settingsOrganization, settingsApplication);
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("windowState"), saveState(0));
    settings.setValue(QStringLiteral("TCPIPAddr"), ui->TCPIP->text());
    settings.setValue(QStringLiteral("TCPPort"), ui->TCPport->value());
    // Stored as text, since an index could point at another interface once the list of ports has
    // changed.
    settings.setValue(QStringLiteral("DefaultCommunicationDevice"), ui->communicationInterface->currentText());
}
