// The interface language: the start with translation files present, and a language change while
// a simulated drive is connected over TCP on 127.0.0.1. The test translation "Testish" translates a
// few texts of the window.
#include "guitest.h"
#include "helpsitestub.h"

#include "mwtestaccess.h"
#include "sim_bus.h"
#include "sim_profiles.h"
#include "sim_tcp.h"
#include "ui_mw.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace {

const QString savedGateway = QStringLiteral("127.0.0.7");

QSettings windowSettings()
{
    return QSettings(QStringLiteral("Brenvik Devices"), QStringLiteral("Tunelo"));
}

// Everything the widgets show of the parameters: combo box selections and items, spin box values.
QStringList widgetState(const MW &w)
{
    QStringList state;
    for (const QComboBox *box : w.findChildren<QComboBox *>()) {
        if (box->objectName() != QLatin1String("languagedropdown"))
            state << QStringLiteral("%1 %2/%3").arg(box->objectName()).arg(box->currentIndex()).arg(box->count());
    }
    for (const QAbstractSpinBox *box : w.findChildren<QAbstractSpinBox *>())
        state << box->objectName() + QLatin1Char(' ') + box->text();
    return state;
}

// The addresses of the window's parameters that the drive saw written, in order. Reads and status
// polls write only the drive's return-form and error registers, which are no parameters.
QList<int> parameterWrites(const SimBus &bus, const Parameters &set)
{
    QSet<int> addresses;
    for (int i = 0; i < set.getParamCount(); ++i)
        addresses.insert(set.getParam(i).addr);
    QList<int> written;
    for (const SimWrite &write : bus.writes()) {
        if (addresses.contains(write.address))
            written << write.address;
    }
    return written;
}

// The texts of the labels, but for the status panels that every poll of the drive rewrites.
QStringList labelTexts(const MW &w)
{
    static const QStringList live = {"statusRegister", "physInputStatus", "faultRegister",
                                     "readings1",      "readings2",       "setpointNow"};
    QStringList texts;
    for (const QLabel *label : w.findChildren<QLabel *>()) {
        if (!live.contains(label->objectName()))
            texts << label->objectName() + QLatin1Char(' ') + label->text();
    }
    return texts;
}

} // namespace

class LanguageTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GuiTest::ScratchSettings> settings;
    QString startFolder;
    QTemporaryDir appFolder;

    // The window takes its program files from the current folder when it holds "flot": there the
    // test puts the test translation under the given file names.
    bool useAppFolderWith(const QStringList &translationNames)
    {
        const QString path = appFolder.path();
        QDir(path + QStringLiteral("/translations")).removeRecursively();
        if (!QDir(path).mkpath(QStringLiteral("flot")) || !QDir(path).mkpath(QStringLiteral("translations")))
            return false;
        for (const QString &name : translationNames) {
            if (!QFile::copy(QStringLiteral(TEST_TRANSLATION), path + QStringLiteral("/translations/") + name))
                return false;
        }
        return QDir::setCurrent(path);
    }

    static void deliverLanguageChange() { QCoreApplication::sendPostedEvents(); }

    static QStringList dropdownItems(MW &w)
    {
        QStringList items;
        for (int i = 0; i < inside(w).ui->languagedropdown->count(); ++i)
            items << inside(w).ui->languagedropdown->itemText(i);
        return items;
    }

private slots:
    void initTestCase()
    {
        startFolder = QDir::currentPath();
        QVERIFY(appFolder.isValid());
    }
    void cleanupTestCase() { QDir::setCurrent(startFolder); }
    void init() { settings = std::make_unique<GuiTest::ScratchSettings>(); }

    void startWithATranslation_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("translated");
        QTest::newRow("English first") << "tt.qm" << QStringList{"English", "Testish", "Add your language.."} << false;
        QTest::newRow("custom set") << "tt_custom.qm" << QStringList{"Testish"} << true;
    }
    // The start keeps the saved gateway address and the harmonic items, in English or, with a
    // custom set, in the set's first language.
    void startWithATranslation()
    {
        QFETCH(QString, fileName);
        QFETCH(QStringList, items);
        QFETCH(bool, translated);
        QVERIFY(useAppFolderWith({fileName}));
        windowSettings().setValue(QStringLiteral("TCPIPAddr"), savedGateway);

        auto w = std::make_unique<MW>(nullptr, true);
        deliverLanguageChange();

        QCOMPARE(dropdownItems(*w), items);
        QCOMPARE(inside(w).ui->languagedropdown->currentIndex(), 0);
        QCOMPARE(inside(w).ui->autoApply->text(),
                 translated ? QStringLiteral("Testish auto apply") : QStringLiteral("Auto apply"));
        QCOMPARE(inside(w).ui->TCPIP->text(), savedGateway);
        for (const QComboBox *box : {inside(w).ui->TRF1, inside(w).ui->TRF2}) {
            QCOMPARE(box->count(), 102);
            QCOMPARE(box->itemText(0), translated ? QStringLiteral("Testish none") : QStringLiteral("None"));
            QCOMPARE(box->itemText(2), QStringLiteral("Sin(1x)"));
            QCOMPARE(box->itemText(101), QStringLiteral("Cos(50x)"));
        }
        QVERIFY(inside(w).ui->wellcomeText->text().contains(QStringLiteral("1.14.0")));
        QVERIFY(!inside(w).ui->wellcomeText->text().contains(QStringLiteral("%TUNELO_VERSION")));

        QVERIFY(w->close());
        QCOMPARE(windowSettings().value(QStringLiteral("TCPIPAddr")).toString(), savedGateway);
    }

    // "Add your language.." shows the contribution page in the help view and keeps the language; the
    // guard of the help load it replaced does not bring the help back over it.
    void addYourLanguageShowsTheContributionPage()
    {
        QVERIFY(useAppFolderWith({QStringLiteral("tt.qm")}));
        HelpSiteStub site;
        site.setAnswering(false);
        windowSettings().setValue(QStringLiteral("MakerSiteAddress"), site.address());
        auto w = std::make_unique<MW>(nullptr, true);
        inside(w).helpLoadGuardMs = 200;
        inside(w).pageChanged(); // the welcome page's help, now under the short guard
        QVERIFY(inside(w).helpLoadTimer->isActive());

        inside(w).ui->languagedropdown->setCurrentIndex(2);
        const QUrl contribution(site.address() + QStringLiteral("/wiki/Contributing Tunelo translation"));
        QCOMPARE(inside(w).ui->helpView->page()->requestedUrl(), contribution);
        QTest::qWait(600);
        QCOMPARE(inside(w).ui->helpView->page()->requestedUrl(), contribution);
        deliverLanguageChange();
        QCOMPARE(inside(w).ui->autoApply->text(), QStringLiteral("Auto apply"));
        QCOMPARE(inside(w).translationFiles.size(), 2);
    }

    // Switching to the translation and back while connected with "Auto apply" on: the widgets keep
    // the drive's values and nothing is written to the drive.
    void languageChangeWhileConnectedWritesNothing()
    {
        QVERIFY(useAppFolderWith({QStringLiteral("tt.qm")}));
        SimBus bus;
        SimTcpGateway gateway{bus};
        bus.addNode(1, *simFindProfile("pexa-pro"));
        std::string error;
        QVERIFY2(gateway.start(0, &error), error.c_str());

        auto w = std::make_unique<MW>(nullptr, true);
        bool read = false;
        connect(&inside(w).connection, &Connection::parametersRetreived, this,
                [&read](const Parameters &, bool fromFile) { read = read || !fromFile; });
        inside(w).connection.connectDevice(QStringLiteral("127.0.0.1:%1").arg(gateway.port()), 1);
        inside(w).connection.getParams();
        QTRY_VERIFY_WITH_TIMEOUT(read && inside(w).ui->applyGroup->isEnabled(), 15000);
        inside(w).ui->autoApply->setChecked(true);
        inside(w).updateApplyButtonState();
        QVERIFY(!inside(w).paramsChanged);
        inside(w).ui->TCPIP->setText(savedGateway);
        QTest::mouseClick(inside(w).ui->showAdvancedSettings, Qt::LeftButton);

        const QStringList widgets = widgetState(*w);
        const QStringList labels = labelTexts(*w);
        const Parameters shown = inside(w).guiParams;
        bus.clearLog();

        inside(w).ui->languagedropdown->setCurrentIndex(1);
        QTRY_COMPARE(inside(w).ui->autoApply->text(), QStringLiteral("Testish auto apply"));
        QCOMPARE(inside(w).ui->TRF1->itemText(0), QStringLiteral("Testish none"));
        QTest::qWait(2500); // two ticks of the apply-state timer
        inside(w).ui->languagedropdown->setCurrentIndex(0);
        QTRY_COMPARE(inside(w).ui->autoApply->text(), QStringLiteral("Auto apply"));
        QTest::qWait(1500);

        QVERIFY(inside(w).connection.isConnected());
        QCOMPARE(parameterWrites(bus, shown), QList<int>());
        QVERIFY(!inside(w).paramsChanged);
        QCOMPARE(widgetState(*w), widgets);
        QCOMPARE(labelTexts(*w), labels);
        for (int i = 0; i < shown.getParamCount(); ++i)
            QCOMPARE(inside(w).guiParams.getParam(i).value, shown.getParam(i).value);
        QCOMPARE(inside(w).ui->TCPIP->text(), savedGateway);
        QCOMPARE(inside(w).ui->showAdvancedSettings->text(), QStringLiteral("Hide advanced settings"));
        QVERIFY(inside(w).ui->wellcomeText->text().contains(QStringLiteral("1.14.0")));
        QVERIFY(!inside(w).ui->wellcomeText->text().contains(QStringLiteral("%TUNELO_VERSION")));
    }
};

TUNELO_GUI_TEST_MAIN(LanguageTest)
#include "tst_language.moc"
