// The Connect page: the interface list, connecting through the bus scan and the node dialog, the
// connection status with the controls that need a drive, and disconnecting.

#include "mw.h"

#include "makersitelinks.h"
#include "tracecategories.h"

#include "ui_firmwareUpgradeDlg.h"
#include "ui_mw.h"
#include "ui_selectBusNode.h"

#include <QDialog>

#include <initializer_list>

void MW::populateConnectionPortList(bool useStoredDefault)
{
    // The worker has the interface open: its list entry must stay what the connection uses.
    if (connection.isConnected())
        return;

    const QString remembered = useStoredDefault ? defaultCommDevice : ui->communicationInterface->currentText();
    const InterfaceList list = buildInterfaceList(detectInterfaces());

    ui->communicationInterface->clear();
    commDevices = list.devices;
    ui->communicationInterface->addItems(list.texts);
    ui->communicationInterface->setCurrentIndex(rowToSelect(list.texts, remembered, list.preselected));
}

void MW::on_refreshCommPortList_clicked()
{
    populateConnectionPortList(false);
    ui->statusBar->showMessage(tr("Communication interface list updated"), 3000);
}

// Bound by name like the text form below; the choice itself is read when connecting.
void MW::on_communicationInterface_currentIndexChanged(int)
{
}

// Only the gateway entry has an address and a port to fill in.
void MW::on_communicationInterface_currentTextChanged(const QString &text)
{
    ui->TCPconn->setVisible(text.contains(QLatin1String("TCP")));
}

void MW::on_loopConnectAttempt_toggled(bool checked)
{
    connection.loopBusScan = checked;
}

QString MW::giveDeviceVersion(int hwtypeid)
{
    return QString::number(hwtypeid / 10 * 10);
}

// Taken from the widgets as they are now: the user may change them while the node dialog is open.
QString MW::currentPortName() const
{
    return connectionPortName(commDevices.value(ui->communicationInterface->currentIndex()), ui->TCPIP->text(),
                              ui->TCPport->value());
}

// The labels that show what the drive reported about itself.
QList<QLabel *> MW::driveInfoLabels() const
{
    return {ui->HWMODEL, ui->HWVER, ui->HWSERIAL, ui->BKFWVER, ui->FWVER, ui->BUILDREVISION};
}

void MW::on_connect_button_clicked()
{
    if (!ui->connect_button->isEnabled()) // the shortcut comes here whatever the button's state
        return;
    qCDebug(lcWindow) << "attempt connecting";
    stopStimulus();
    connection.command(Connection::TaskDisconnect, true);
    connection.getListOfBusNodes(currentPortName());
    ui->connect_button->setText(tr("Searching devices..."));
}

void MW::availableBusNodesListReceived(QList<NodeType> list)
{
    QDialog dialog;
    Ui_selectBusNode form;
    form.setupUi(&dialog);
    pointLabelLinksAtMakerSite(&dialog);
    ui->connect_button->setText(tr("Connect to drive", "connect button"));

    int preselected = lastNodeAddress == -1 ? 0 : -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const NodeType &node = list.at(i);
        QString text = Connection::deviceModelNameTranslated(node.hwType, true) + QLatin1Char(' ')
                       + tr("at bus address") + QLatin1Char(' ') + QString::number(node.address);
        if (node.bootloaderMode)
            text += QLatin1Char(' ') + tr("in firmware upgrade mode");
        form.nodeList->addItem(text);
        if (node.address == lastNodeAddress && preselected < 0)
            preselected = int(i);
    }
    if (preselected >= 0 && preselected < form.nodeList->count())
        form.nodeList->setCurrentRow(preselected);

    if (dialog.exec() != QDialog::Accepted)
        return;
    // The chosen node is the selected row. The list makes its first row current, unselected, when it
    // takes the focus; that row is no choice of the user's.
    const QList<QListWidgetItem *> chosen = form.nodeList->selectedItems();
    if (chosen.isEmpty())
        return;
    const int row = form.nodeList->row(chosen.first());

    FWUpgrade_close_clicked(); // every new connection leaves the firmware dialog by its own rules
    const QString portName = currentPortName();
    lastNodeAddress = list.at(row).address;
    connection.connectDevice(portName, lastNodeAddress);
    connection.getParams();
    setParams();
    paramsChanged = false;
    connection.checkErrors();
    updateUnitLabels();
}

// A scan that cannot open the bus ends here, without a node list to answer it.
void MW::busScanFailed()
{
    ui->connect_button->setText(tr("Connect to drive", "connect button"));
}

void MW::connectionStatusChanged(bool connected, QString text)
{
    connectionStatusLabel->setText(text);
    if (!connected)
        restartNoticeLabel->hide();

    const std::initializer_list<QWidget *> needDrive = {
        ui->driveControlsGroup, ui->disconnect_button, ui->applyGroup, ui->start_homing, ui->abort_homing,
        ui->ScopeCaptureNow,    ui->setAbs1,           ui->setAbs2,    ui->setInc1,      ui->setInc2,
        ui->clear_faults_2,     ui->measureRLbutton};
    for (QWidget *needsDrive : needDrive)
        needsDrive->setEnabled(connected);
    ui->connect_button->setEnabled(!connected);
    ui->communicationInterface->setEnabled(!connected);

    // The capabilities of the last connected drive, also after it has gone.
    const Connection::DeviceIdentity device = connection.deviceIdentity();
    ui->restartToDFUMode->setVisible(device.capabilities.contains(CapRestartToDFU));
    ui->measureRLbutton->setVisible(device.capabilities.contains(CapMeasureMotorRL));
    firmwareUpgradeUi->resetToFactoryState->setVisible(device.capabilities.contains(CapFactoryResetOnUpgrade));

    if (connected) {
        qCDebug(lcWindow) << "max rate" << device.scopeBaseRate;
        ui->ScopeSampleRate->setItemText(ui->ScopeSampleRate->count() - 1,
                                         QString::number(device.scopeBaseRate, 'g', 6) + QStringLiteral(" Hz"));
    } else {
        for (QLabel *info : driveInfoLabels())
            info->clear();
    }
}

void MW::on_disconnect_button_clicked()
{
    if (!ui->disconnect_button->isEnabled()) // the shortcut comes here whatever the button's state
        return;
    if (checkIfParamsChangedOrUnsavedAndAskUser())
        return;
    stopStimulus();
    connection.command(Connection::TaskDisconnect, true);
    ui->statusBar->showMessage(tr("Device disconnected"), 3000);
}
