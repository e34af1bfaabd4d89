#pragma once

#include "capturedata.h"
#include "captureplotter.h"
#include "connection.h"
#include "interfacedetect.h"
#include "nodetype.h"
#include "parameters.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <functional>
#include <memory>

class QCloseEvent;
class QDialog;
class QErrorMessage;
class QLabel;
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

    friend class MainWindowTest;
    friend class ConnectPageTest;
    friend class PlotPageTest;

public:
    MW(QWidget* parent, bool developerMode);
    ~MW() override;

    // Readable panes over the Windows glass frame; called by main() on Windows only.
    void applyTransparentStyleSheet();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void setBusy(bool busy, bool nonBlocking);
    void plotCapture(QList<CaptureData> capture);
    void saveTestResults_clicked();

    // Connect page (mw_connect.cpp).
    void on_refreshCommPortList_clicked();
    void on_communicationInterface_currentTextChanged(const QString& text);
    void on_loopConnectAttempt_toggled(bool checked);
    void on_connect_button_clicked();
    void on_disconnect_button_clicked();
    void availableBusNodesListReceived(QList<NodeType> list);
    void connectionStatusChanged(bool connected, QString text);
    QString giveDeviceVersion(int hwtypeid);

private:
    void showDisclaimer();
    void connectWorkerSignals();
    void createShortcuts();
    void readWindowSettings();
    void writeWindowSettings();
    void populateConnectionPortList(bool useStoredDefault);
    QString currentPortName() const;

    bool advancedSettingsShown = false;
    bool paramsChanged = true;
    bool paramsSaved = true;
    bool helpShown = true;
    bool offlineHelp = false;
    std::unique_ptr<Ui_MW> ui;
    std::unique_ptr<Ui_overrideParams> overrideParamsUi;
    QDialog* overrideParamsDialog = nullptr;
    std::unique_ptr<Ui_busyDialog> busyUi;
    QDialog* busyDialog = nullptr;
    std::unique_ptr<Ui_firmwareUpgradeDlg> firmwareUpgradeUi;
    QDialog* firmwareUpgradeDialog = nullptr;
    std::unique_ptr<Ui_ZTSpecialFWDialog> specialFWUi;
    QDialog* specialFWDialog = nullptr;
    Connection connection; // its thread runs from here on
    double pifValue = 0;
    QLabel* connectionStatusLabel = nullptr;
    QLabel* viewLogLabel = nullptr;
    QErrorMessage* errorDialog = nullptr;
    Parameters guiParams;
    CapturePlotter plotter;
    QList<CaptureData> lastCapture;
    QString axisUnitName;
    QString axisUnitPlural;
    QString axisUnitSymbol;
    QString fileDialogFolder;
    QTimer* applyStateTimer = nullptr;
    QTimer* helpLoadTimer = nullptr;
    int helpLoadFailures = 0;
    bool firmwareUpgraded = false;
    QString appPath;
    QLabel* restartNoticeLabel = nullptr;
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
};
