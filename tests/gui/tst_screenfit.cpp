// The whole window on a laptop's and a desktop's screen: on a real X server (Xvfb) of the size given
// on the command line ("-screen 1366x768", the default), the window connected to a simulated drive
// lies on the screen with its status bar, in its first size and maximised, and no page needs a
// horizontal scroll bar. Pictures of the screen go to the build's artefacts.
#include "guitest.h"
#include "xvfbserver.h"

#include "mwtestaccess.h"
#include "programstart.h"
#include "sim_bus.h"
#include "sim_profiles.h"
#include "sim_tcp.h"
#include "ui_mw.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QSettings>
#include <QTest>

class ScreenFitTest : public QObject
{
    Q_OBJECT

public:
    ScreenFitTest(const XvfbServer &xserver, QSize screenSize, QString xserverError)
        : xserver(xserver),
          screenSize(screenSize),
          xserverError(std::move(xserverError))
    {
    }

private:
    const XvfbServer &xserver;
    QSize screenSize;
    QString xserverError;

    QString sizeName() const { return QStringLiteral("%1x%2").arg(screenSize.width()).arg(screenSize.height()); }

    // Every page in turn: the window keeps its size and, status bar included, lies on the screen, and
    // no scroll area of the page side shows a horizontal scroll bar.
    static void checkEveryPage(MW &w, const QString &state)
    {
        const QRect screen = w.screen()->geometry();
        const QSize size = w.size();
        for (int row = 0; row < inside(w).ui->pageSelector->count(); ++row) {
            inside(w).ui->pageSelector->setCurrentRow(row);
            QTest::qWait(100); // layouts settle and the window takes its new size
            const QString where = QStringLiteral("%1, page %2").arg(state).arg(row);
            QVERIFY2(w.size() == size,
                     qPrintable(where + QStringLiteral(": the window grew to %1x%2").arg(w.width()).arg(w.height())));
            QVERIFY2(screen.contains(w.frameGeometry()), qPrintable(where
                                                                    + QStringLiteral(": window %1,%2 %3x%4")
                                                                          .arg(w.frameGeometry().x())
                                                                          .arg(w.frameGeometry().y())
                                                                          .arg(w.frameGeometry().width())
                                                                          .arg(w.frameGeometry().height())));
            const QRect statusBar(w.statusBar()->mapToGlobal(QPoint(0, 0)), w.statusBar()->size());
            QVERIFY2(w.statusBar()->isVisible() && screen.contains(statusBar), qPrintable(where));
            for (QScrollArea *area : inside(w).ui->splitter->widget(0)->findChildren<QScrollArea *>()) {
                if (area->isVisible())
                    QVERIFY2(!area->horizontalScrollBar()->isVisible(), qPrintable(where + ": " + area->objectName()));
            }
        }
    }

private slots:
    void initTestCase()
    {
        if (!xserverError.isEmpty())
            QSKIP(qPrintable(xserverError));
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->size(), screenSize);
    }

    void wholeWindowOnScreen_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::newRow("Kalder") << "kalder";
        QTest::newRow("Pexa Pro") << "pexa-pro";
        QTest::newRow("Nuvik") << "nuvik";
    }
    void wholeWindowOnScreen()
    {
        QFETCH(QString, profile);
        GuiTest::ScratchSettings settings;
        QSettings("Brenvik Devices", "Tunelo").setValue("OfflineHelp", true); // the guide beside the pages
        // The program's files (help, plotting scripts) are found in the current folder.
        const QString startFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QStringLiteral(TUNELO_APP_DIR)));
        const auto backToStart = qScopeGuard([&] { QDir::setCurrent(startFolder); });
        SimBus bus;
        bus.addNode(1, *simFindProfile(profile.toStdString().c_str()));
        SimTcpGateway gateway(bus);
        std::string error;
        QVERIFY2(gateway.start(0, &error), error.c_str());

        // Developer mode skips the start-up notice.
        const std::unique_ptr<MW> w = startMainWindow({"tunelo", "-developermode"});
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        inside(w).connection.connectDevice(QStringLiteral("127.0.0.1:%1").arg(gateway.port()), 1);
        inside(w).connection.getParams();
        QTRY_VERIFY_WITH_TIMEOUT(inside(w).ui->setAbs1->isEnabled() && !inside(w).paramsChanged, 10000);

        checkEveryPage(*w, "first size");
        inside(w).ui->pageSelector->setCurrentRow(6);
        QTest::qWait(500);
        QVERIFY(GuiTest::saveArtefact(xserver.readScreen(), "screen-" + sizeName() + "-" + profile + ".png"));
        if (QTest::currentTestFailed())
            return;
        const int firstPageSide = inside(w).ui->splitter->sizes().value(0);

        // What a window manager does on maximising: the window takes the screen's free area.
        w->setGeometry(w->screen()->availableGeometry());
        QTest::qWait(300);
        checkEveryPage(*w, "maximised");
        inside(w).ui->pageSelector->setCurrentRow(6);
        QTest::qWait(500);
        QVERIFY(GuiTest::saveArtefact(xserver.readScreen(), "screen-" + sizeName() + "-" + profile + "-maximised.png"));
        // The extra width is shared: the page side grows too, not only the help beside it.
        if (w->width() > 1400)
            QVERIFY2(inside(w).ui->splitter->sizes().value(0) > firstPageSide,
                     qPrintable(
                         QStringLiteral("%1 -> %2").arg(firstPageSide).arg(inside(w).ui->splitter->sizes().value(0))));
    }
};

int main(int argc, char **argv)
{
    // "-screen WxH" is this test's own argument; the rest go to QTest.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QSize screenSize = XvfbServer::takeScreenArgument(&arguments, QSize(1366, 768));
    // The X server comes first: the application connects to it when it is created.
    XvfbServer xserver;
    QString error;
    xserver.startForApplication(&error, screenSize); // a reason in error makes the test skip
    GuiTest::prepareApplication();
    QApplication app(argc, argv);
    ScreenFitTest test(xserver, screenSize, error);
    return QTest::qExec(&test, arguments);
}

#include "tst_screenfit.moc"
