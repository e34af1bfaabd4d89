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
#include <QMargins>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QSettings>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// What a window manager tells its clients of the frames it puts around their windows: that it
// announces them (_NET_SUPPORTED on the root window), and each window's frame (_NET_FRAME_EXTENTS:
// left, right, top and bottom). Said over a connection of its own, as a window manager says it.
class FrameAnnouncer
{
public:
    explicit FrameAnnouncer(const QString &display)
        : connection(xcb_connect(qPrintable(display), nullptr))
    {
    }
    ~FrameAnnouncer() { xcb_disconnect(connection); }

    bool announceFrames()
    {
        if (xcb_connection_has_error(connection))
            return false;
        const xcb_atom_t frameExtents = atom("_NET_FRAME_EXTENTS");
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 1,
                            &frameExtents);
        return settled();
    }

    bool frameWindow(WId window, const QMargins &frame)
    {
        const uint32_t extents[4] = {uint32_t(frame.left()), uint32_t(frame.right()), uint32_t(frame.top()),
                                     uint32_t(frame.bottom())};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window), atom("_NET_FRAME_EXTENTS"),
                            XCB_ATOM_CARDINAL, 32, 4, extents);
        return settled();
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return found;
    }

    // The server has carried out every request sent so far.
    bool settled()
    {
        xcb_get_input_focus_reply_t *reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        free(reply);
        return reply != nullptr;
    }

    xcb_connection_t *connection;
};

} // namespace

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

    // Without stored geometry the window takes 1300 x 730, unless the screen's available area cannot
    // hold that size in the window manager's frame: then the framed window takes the available area.
    // The frame is announced as a window manager announces it; the test reads the frame geometry back.
    void firstSizeInTheFrame_data()
    {
        QTest::addColumn<QMargins>("frame");
        QTest::newRow("no frame") << QMargins();
        QTest::newRow("4 px borders, 42 px title bar") << QMargins(4, 42, 4, 4);
    }
    void firstSizeInTheFrame()
    {
        QFETCH(QMargins, frame);
        GuiTest::ScratchSettings settings;
        FrameAnnouncer windowManager(xserver.display());
        QVERIFY(windowManager.announceFrames());

        MW w(nullptr, true);
        QVERIFY(windowManager.frameWindow(w.winId(), frame));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.windowHandle()->frameMargins(), frame);

        const QRect available = w.screen()->availableGeometry();
        const QSize framed = QSize(1300, 730).grownBy(frame);
        if (framed.width() <= available.width() && framed.height() <= available.height()) {
            QTest::qWait(300);
            QCOMPARE(w.size(), QSize(1300, 730));
        } else {
            QTRY_COMPARE(w.frameGeometry(), available);
        }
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
