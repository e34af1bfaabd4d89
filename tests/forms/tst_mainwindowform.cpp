// The generated main window form: object names and classes, starting ranges and items of the
// parameter widgets, slot binding by name, focus chain and what a language change does.
#include "formharness.h"
#include "standinwindow.h"
#include "ui_mw.h"

#include <QPixmap>
#include <QTest>
#include <QTranslator>

#include <memory>

using FormHarness::emitSignal;
using FormHarness::gridCell;

class TestMainWindowForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void objectNamesAndClasses_data();
    void objectNamesAndClasses();
    void namedObjectsAreUnique();
    void gridCells_data();
    void gridCells();
    void texts_data();
    void texts();

    void spinBoxes_data();
    void spinBoxes();
    void doubleSpinBoxes_data();
    void doubleSpinBoxes();
    void comboItems_data();
    void comboItems();

    void frame();
    void resourceImages();
    void initialState();
    void windowNameIsKept_data();
    void windowNameIsKept();

    void everySlotIsBound_data();
    void everySlotIsBound();
    void focusChain();
    void languageChange();

private:
    QObject* object(const char* name) const;
    template <typename T> T* child(const QString& name) const
    {
        T* w = window->findChild<T*>(name);
        if (!w)
            qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return w;
    }

    std::unique_ptr<StandInWindow> window;
    Ui_MW ui;
};

void TestMainWindowForm::initTestCase()
{
    FormHarness::installWarningTrap();
    window = std::make_unique<StandInWindow>();
    ui.setupUi(window.get());
    const QStringList warnings = FormHarness::takeTrappedWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

void TestMainWindowForm::cleanup()
{
    const QStringList warnings = FormHarness::takeTrappedWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

QObject* TestMainWindowForm::object(const char* name) const
{
    return window->findChild<QObject*>(QString::fromLatin1(name));
}

// ---- names, classes, places, texts ----------------------------------------------------------

void TestMainWindowForm::objectNamesAndClasses_data()
{
    QTest::addColumn<QString>("className");
    const char* const table[][2] = {
        // frame
        {"actionRaw_parameters", "QAction"}, {"centralWidget", "QWidget"}, {"horizontalLayout", "QHBoxLayout"},
        {"splitter", "QSplitter"}, {"verticalLayoutWidget", "QWidget"}, {"tools", "QVBoxLayout"},
        {"pageSelector", "QListWidget"}, {"pages", "QStackedWidget"}, {"verticalLayoutWidget_2", "QWidget"},
        {"verticalLayout", "QVBoxLayout"}, {"offlineHelpNotification", "QLabel"}, {"helpFrame", "QFrame"},
        {"horizontalLayout_2", "QHBoxLayout"}, {"helpView", "QWebEngineView"}, {"menuBar", "QMenuBar"},
        {"menu_File", "QMenu"}, {"mainToolBar", "QToolBar"}, {"statusBar", "QStatusBar"},
        // apply group
        {"applyGroup", "QFrame"}, {"verticalLayout_20", "QVBoxLayout"}, {"applyLayout", "QHBoxLayout"},
        {"apply_button", "QPushButton"}, {"autoApply", "QCheckBox"},
        // pages
        {"page_welcome", "QWidget"}, {"page_connect", "QWidget"}, {"page_goals", "QWidget"},
        {"page_motor", "QWidget"}, {"page_gains", "QWidget"}, {"page_fault", "QWidget"},
        {"page_testing", "QWidget"},
        // Welcome page
        {"verticalLayout_15", "QVBoxLayout"}, {"label_97", "QLabel"}, {"languagedropdown", "QComboBox"},
        {"translationContributors", "QLabel"}, {"wellcomeText", "QLabel"},
        // Connect page
        {"verticalLayout_2", "QVBoxLayout"}, {"groupBox", "QGroupBox"}, {"gridLayout", "QGridLayout"},
        {"label", "QLabel"}, {"widget", "QWidget"}, {"horizontalLayout_3", "QHBoxLayout"},
        {"communicationInterface", "QComboBox"}, {"refreshCommPortList", "QPushButton"},
        {"commDeviceHelpLabel", "QLabel"}, {"TCPconn", "QWidget"}, {"gridLayout_35", "QGridLayout"},
        {"label_105", "QLabel"}, {"TCPIP", "QLineEdit"}, {"label_106", "QLabel"}, {"TCPport", "QSpinBox"},
        {"loopConnectAttempt", "QCheckBox"}, {"connect_button", "QPushButton"},
        {"disconnect_button", "QPushButton"}, {"groupBox_2", "QGroupBox"}, {"gridLayout_2", "QGridLayout"},
        {"label_4", "QLabel"}, {"HWMODEL", "QLabel"}, {"label_5", "QLabel"}, {"HWVER", "QLabel"},
        {"label_9", "QLabel"}, {"HWSERIAL", "QLabel"}, {"label_11", "QLabel"},
        {"horizontalLayout_5", "QHBoxLayout"}, {"BKFWVER", "QLabel"}, {"IOFWVERGROUP", "QWidget"},
        {"FWVERGROUP", "QHBoxLayout"}, {"label_70", "QLabel"}, {"FWVER", "QLabel"},
        {"BUILDREVGROUP", "QWidget"}, {"horizontalLayout_9", "QHBoxLayout"}, {"label_82", "QLabel"},
        {"BUILDREVISION", "QLabel"}, {"horizontalLayout_6", "QHBoxLayout"}, {"groupBox_15", "QGroupBox"},
        {"verticalLayout_16", "QVBoxLayout"}, {"load_settings_from_file", "QPushButton"},
        {"save_settings_to_file", "QPushButton"}, {"driveControlsGroup", "QGroupBox"},
        {"gridLayout_23", "QGridLayout"}, {"groupBox_18", "QGroupBox"}, {"verticalLayout_23", "QVBoxLayout"},
        {"soft_enable_checkbox", "QCheckBox"}, {"ignore_phys_disable_checkbox", "QCheckBox"},
        {"label_84", "QLabel"}, {"clear_faults", "QPushButton"}, {"saveToFlash", "QPushButton"},
        {"restartDrive", "QPushButton"}, {"restartToDFUMode", "QPushButton"},
        // Fault limits page
        {"verticalLayout_12", "QVBoxLayout"}, {"groupBox_4", "QGroupBox"}, {"gridLayout_17", "QGridLayout"},
        {"label_21", "QLabel"}, {"FOC", "QComboBox"}, {"label_62", "QLabel"}, {"FOV", "QDoubleSpinBox"},
        {"label_67", "QLabel"}, {"label_66", "QLabel"}, {"FUV", "QDoubleSpinBox"}, {"label_68", "QLabel"},
        {"FUVwarning", "QLabel"}, {"groupBox_5", "QGroupBox"}, {"gridLayout_18", "QGridLayout"},
        {"label_64", "QLabel"}, {"FFT", "QDoubleSpinBox"}, {"label_65", "QLabel"}, {"FPTl", "QLabel"},
        {"FPT", "QSpinBox"}, {"FPThpos", "QLabel"}, {"FVTl", "QLabel"}, {"FVT", "QSpinBox"},
        {"FVThvel", "QLabel"}, {"label_63", "QLabel"}, {"FEV", "QSpinBox"}, {"FEVhvel", "QLabel"},
        {"label_3", "QLabel"}, {"FMO", "QSpinBox"}, {"label_10", "QLabel"}, {"LSF", "QComboBox"},
        {"LSPframe", "QFrame"}, {"horizontalLayout_13", "QHBoxLayout"}, {"label_981", "QLabel"},
        {"LSP", "QComboBox"},
    };
    for (const auto& row : table)
        QTest::newRow(row[0]) << QString::fromLatin1(row[1]);
}

void TestMainWindowForm::objectNamesAndClasses()
{
    QFETCH(QString, className);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const QList<QObject*> found = window->findChildren<QObject*>(name);
    QCOMPARE(found.size(), 1);
    QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), className);
}

void TestMainWindowForm::namedObjectsAreUnique()
{
    QStringList seen;
    for (QObject* o : window->findChildren<QObject*>()) {
        const QString name = o->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen << name;
    }
}

void TestMainWindowForm::gridCells_data()
{
    QTest::addColumn<QString>("cell");
    // Connect page
    QTest::newRow("label") << "gridLayout 1 0 1 1";
    QTest::newRow("widget") << "gridLayout 1 1 1 1";
    QTest::newRow("commDeviceHelpLabel") << "gridLayout 2 1 1 1";
    QTest::newRow("TCPconn") << "gridLayout 3 0 1 2";
    QTest::newRow("TCPport") << "gridLayout_35 1 1 1 1";
    QTest::newRow("loopConnectAttempt") << "gridLayout 4 0 1 1";
    QTest::newRow("disconnect_button") << "gridLayout 5 1 1 1";
    QTest::newRow("horizontalLayout_5") << "gridLayout_2 4 1 1 1";
    QTest::newRow("IOFWVERGROUP") << "gridLayout_2 6 0 1 2";
    QTest::newRow("BUILDREVGROUP") << "gridLayout_2 7 0 1 2";
    QTest::newRow("groupBox_18") << "gridLayout_23 0 0 1 2";
    QTest::newRow("clear_faults") << "gridLayout_23 2 0 1 2";
    QTest::newRow("restartToDFUMode") << "gridLayout_23 5 0 1 2";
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
    QObject* o = object(QTest::currentDataTag());
    QVERIFY(o);
    QCOMPARE(gridCell(window.get(), o), cell);
}

void TestMainWindowForm::texts_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");
    QTest::newRow("translationContributors") << "text" << "English translation contributors: Brenvik Devices";
    QTest::newRow("refreshCommPortList") << "toolTip" << "Refresh device list";
    QTest::newRow("TCPIP") << "text" << "192.168.1.100";
    QTest::newRow("loopConnectAttempt") << "text" << "Loop connect attempt (HW debug)";
    QTest::newRow("label_11") << "text" << "BrenvikCore firmware version";
    QTest::newRow("groupBox_15") << "title" << "Load && Save file";
    QTest::newRow("clear_faults") << "text" << "&Clear drive faults  [Alt+R]";
    QTest::newRow("saveToFlash") << "text" << "Save settings on drive non-volatile memory";
    QTest::newRow("restartToDFUMode") << "text" << "Install firmware";
    QTest::newRow("label_84") << "text" << "Shortcuts: [Esc] key to disable drive";
    QTest::newRow("label_67") << "text" << "DC Volts ";
    QTest::newRow("label_68") << "text" << "DC Volts";
    QTest::newRow("FUVwarning") << "text" << "Text from code here";
    QTest::newRow("FPTl") << "text" << "[FPT] Position tracking error threshold";
    QTest::newRow("label_3") << "text" << "[FMO] Motion fault threshold";
    QTest::newRow("label_981") << "text" << "[LSP] Limit switch polarity";
    QTest::newRow("apply_button") << "text" << "Apply [Alt+A]";
    QTest::newRow("autoApply") << "text" << "Auto apply";
}

void TestMainWindowForm::texts()
{
    QFETCH(QString, property);
    QFETCH(QString, text);
    QObject* o = object(QTest::currentDataTag());
    QVERIFY(o);
    QCOMPARE(o->property(property.toLatin1().constData()).toString(), text);
}

// ---- parameter widgets --------------------------------------------------------------------

void TestMainWindowForm::spinBoxes_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown"); // the text the box shows at its value
    QTest::newRow("TCPport") << 0 << 65535 << 1 << 6000 << "6000";
    QTest::newRow("FPT") << 0 << 16384 << 100 << 0 << "0";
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
    auto* box = child<QSpinBox>(QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(box->minimum(), minimum);
    QCOMPARE(box->maximum(), maximum);
    QCOMPARE(box->singleStep(), step);
    QCOMPARE(box->value(), value);
    QCOMPARE(box->text(), shown);
}

void TestMainWindowForm::doubleSpinBoxes_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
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
    auto* box = child<QDoubleSpinBox>(QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(box->decimals(), decimals);
    QCOMPARE(box->minimum(), minimum);
    QCOMPARE(box->maximum(), maximum);
    QCOMPARE(box->singleStep(), step);
    QCOMPARE(box->value(), value);
    QCOMPARE(box->text(), shown);
}

void TestMainWindowForm::comboItems_data()
{
    // Item index is the value the drive gets.
    QTest::addColumn<QStringList>("items");
    QTest::newRow("languagedropdown") << QStringList();
    QTest::newRow("communicationInterface") << QStringList();
    QTest::newRow("FOC") << QStringList{"Minimum", "Very low", "Low", "Medium", "High", "Very high", "Maximum"};
    QTest::newRow("LSF") << QStringList{"Do nothing", "Disable torque", "Fault stop", "Servo stop"};
    QTest::newRow("LSP") << QStringList{"Logic high when overtravel", "Logic low when overtravel"};
}

void TestMainWindowForm::comboItems()
{
    QFETCH(QStringList, items);
    auto* box = child<QComboBox>(QString::fromLatin1(QTest::currentDataTag()));
    QStringList actual;
    for (int i = 0; i < box->count(); ++i)
        actual << box->itemText(i);
    QCOMPARE(actual, items);
    QCOMPARE(box->currentIndex(), items.isEmpty() ? -1 : 0);
}

// ---- frame --------------------------------------------------------------------------------

void TestMainWindowForm::frame()
{
    QCOMPARE(window->size(), QSize(1454, 1161));
    QCOMPARE(window->windowTitle(), QStringLiteral("Tunelo"));
    QVERIFY(!window->windowIcon().isNull());
    QCOMPARE(window->iconSize(), QSize(64, 64));
    QCOMPARE(window->centralWidget(), ui.centralWidget);
    QCOMPARE(window->menuBar(), ui.menuBar);
    QCOMPARE(window->statusBar(), ui.statusBar);
    QCOMPARE(window->toolBarArea(ui.mainToolBar), Qt::TopToolBarArea);
    QCOMPARE(ui.menuBar->actions(), QList<QAction*>{ui.menu_File->menuAction()});
    QCOMPARE(ui.menu_File->actions(), QList<QAction*>{ui.actionRaw_parameters});
    QCOMPARE(ui.menu_File->title(), QStringLiteral("&File"));
    QCOMPARE(ui.actionRaw_parameters->text(), QStringLiteral("Parameter overrides"));
    QCOMPARE(ui.actionRaw_parameters->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

    // left pane: selector, pages, apply group; right pane: notice band over the help view
    QCOMPARE(ui.splitter->orientation(), Qt::Horizontal);
    QCOMPARE(ui.splitter->handleWidth(), 10);
    QCOMPARE(ui.splitter->widget(0), ui.verticalLayoutWidget);
    QCOMPARE(ui.splitter->widget(1), ui.verticalLayoutWidget_2);
    QCOMPARE(ui.tools->indexOf(ui.pageSelector), 0);
    QCOMPARE(ui.tools->indexOf(ui.pages), 1);
    QCOMPARE(ui.tools->indexOf(ui.applyGroup), 2);
    QCOMPARE(ui.verticalLayout->stretch(1), 1);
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
    QCOMPARE(ui.pageSelector->minimumWidth(), 560);
    QCOMPARE(ui.pageSelector->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(ui.pageSelector->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(ui.pageSelector->dragDropMode(), QAbstractItemView::NoDragDrop);
    const QStringList pageNames{"page_welcome", "page_connect", "page_goals", "page_motor",
                                "page_gains", "page_fault", "page_testing"};
    const QStringList itemTexts{"Welcome!", "Connect", "Goals", "Machine", "Tuning", "Fault limits", "Testing"};
    QCOMPARE(ui.pages->count(), pageNames.size());
    QCOMPARE(ui.pageSelector->count(), pageNames.size());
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
    const char* const images[] = {
        "bvlogoLargeNogradient.png", "Start.png", "connect-icon.png", "goals-gauge-icon.png",
        "machine-gear-icon.png", "tuning-Adjustable-Wrench-icon.png", "trafficlight3d.png",
        "Activity-Monitor-icon.png", "refreshicon.png",
    };
    for (const char* image : images) {
        const QString path = QStringLiteral(":/icons/resourceSource/") + QLatin1String(image);
        QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
    }
}

void TestMainWindowForm::initialState()
{
    QCOMPARE(ui.pages->currentIndex(), 0);
    QVERIFY(ui.pageSelector->selectedItems().isEmpty());
    // the form hides, disables and checks nothing
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (w->parentWidget() != ui.pages && !w->inherits("QMenu"))
            QVERIFY2(w->isVisibleTo(w->parentWidget()), qPrintable(w->objectName()));
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        if (auto* box = qobject_cast<QAbstractButton*>(w))
            QVERIFY2(!box->isChecked(), qPrintable(w->objectName()));
    }
    for (const char* name : {"HWMODEL", "HWVER", "HWSERIAL", "BKFWVER", "FWVER", "BUILDREVISION"})
        QCOMPARE(child<QLabel>(QString::fromLatin1(name))->text(), QStringLiteral("N/A"));
    QCOMPARE(ui.TCPIP->maxLength(), 16);
    QVERIFY(ui.wellcomeText->text().contains(QLatin1String("%TUNELO_VERSION")));
}

void TestMainWindowForm::windowNameIsKept_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unnamed") << QString() << "MW";
    QTest::newRow("named") << "mainWindow" << "mainWindow";
}

void TestMainWindowForm::windowNameIsKept()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QMainWindow other;
    other.setObjectName(given);
    Ui_MW otherUi;
    otherUi.setupUi(&other);
    QCOMPARE(other.objectName(), expected);
}

// ---- binding and focus ----------------------------------------------------------------------

void TestMainWindowForm::everySlotIsBound_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("signal");
    const char* const table[][3] = {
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
        {"on_FUV_valueChanged", "FUV", "valueChanged(double)"},
        {"on_LSF_textActivated", "LSF", "textActivated(QString)"},
    };
    for (const auto& row : table)
        QTest::newRow(row[0]) << QString::fromLatin1(row[1]) << QString::fromLatin1(row[2]);

    // the table covers every slot of the window
    const QMetaObject* meta = &StandInWindow::staticMetaObject;
    int slotCount = 0;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        slotCount += meta->method(i).name().startsWith("on_");
    QCOMPARE(slotCount, int(std::size(table)));
}

void TestMainWindowForm::everySlotIsBound()
{
    QFETCH(QString, sender);
    QFETCH(QString, signal);
    QObject* o = window->findChild<QObject*>(sender);
    QVERIFY(o);
    window->calls.clear();
    QVERIFY(emitSignal(o, signal.toLatin1().constData()));
    QCOMPARE(window->calls, QStringList{QString::fromLatin1(QTest::currentDataTag())});
}

void TestMainWindowForm::focusChain()
{
    const QStringList chain{
        "pageSelector", "languagedropdown", "loopConnectAttempt", "communicationInterface", "TCPIP", "TCPport",
        "refreshCommPortList", "connect_button", "disconnect_button", "load_settings_from_file",
        "save_settings_to_file", "clear_faults", "saveToFlash", "restartDrive", "restartToDFUMode",
        "FOC", "FOV", "FUV", "FFT", "FPT", "FVT", "FEV", "FMO", "LSF", "LSP",
        "apply_button", "autoApply", "helpView",
    };
    QCOMPARE(FormHarness::focusOrder(ui.pageSelector, chain), chain);
}

// A language change rewrites every text but keeps combo box items and selections (so automatic
// apply cannot write reset values to the drive) and the order of the page selector.
void TestMainWindowForm::languageChange()
{
    StandInWindow w;
    Ui_MW wui;
    wui.setupUi(&w);
    wui.FOC->setCurrentIndex(3);
    wui.LSF->setCurrentIndex(2);
    wui.LSP->setCurrentIndex(1);
    wui.TCPIP->setText(QStringLiteral("127.0.0.1"));
    wui.HWMODEL->setText(QStringLiteral("Kalder"));

    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(TEST_TRANSLATION)));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    wui.retranslateUi(&w);
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(wui.pageSelector->item(0)->text(), QStringLiteral("Tervetuloa!"));
    QCOMPARE(wui.pageSelector->item(1)->text(), QStringLiteral("Yhdistä"));
    QCOMPARE(wui.pageSelector->item(2)->text(), QStringLiteral("Goals"));
    QCOMPARE(wui.pageSelector->item(5)->text(), QStringLiteral("Vikarajat"));
    QCOMPARE(wui.FOC->count(), 7);
    QCOMPARE(wui.FOC->currentIndex(), 3);
    QCOMPARE(wui.LSF->currentIndex(), 2);
    QCOMPARE(wui.LSF->itemText(0), QStringLiteral("Ei toimintoa"));
    QCOMPARE(wui.LSP->currentIndex(), 1);
    QCOMPARE(wui.LSP->currentText(), QStringLiteral("Matala yliajossa"));
    QCOMPARE(wui.TCPIP->text(), QStringLiteral("192.168.1.100"));
    QCOMPARE(wui.HWMODEL->text(), QStringLiteral("Ei tietoa"));
}

QTEST_MAIN(TestMainWindowForm)
#include "tst_mainwindowform.moc"
