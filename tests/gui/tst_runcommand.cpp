// The README's run command, as a new user runs it: on a real X server (Xvfb) it starts the simulated
// drive and the program; the window appears, the user goes to the Connect page by keyboard (real X
// input through xdotool), and the drive stops when the program ends.
#include "artefact.h"
#include "xvfbserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <functional>

namespace {

// Whether something listens on the port, asked without connecting to it: the gateway serves one
// client at a time.
bool portTaken(quint16 port)
{
    QTcpServer probe;
    return !probe.listen(QHostAddress::LocalHost, port);
}

int changedPixels(const QImage &before, const QImage &after, const QRect &area)
{
    if (before.size() != after.size())
        return area.width() * area.height();
    const QRect inside = area & before.rect();
    int changed = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *was = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *now = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            changed += (was[x] & 0xffffff) != (now[x] & 0xffffff);
    }
    return changed;
}

// Looks at the screen every 50 ms until it shows what accept wants and has stayed the same for a
// quarter of a second, or the time is up. Each look compares with the one before, so the looks are
// taken here, once per step. Returns the last screen seen; settled tells whether it was accepted.
QImage settledScreen(const XvfbServer &server, const std::function<bool(const QImage &)> &accept, bool &settled,
                     int timeoutMs = 60000)
{
    QImage screen;
    QImage last;
    int sameLooks = 0;
    settled = false;
    for (QDeadlineTimer deadline(timeoutMs); !deadline.hasExpired(); QTest::qWait(50)) {
        screen = server.readScreen();
        sameLooks = !screen.isNull() && screen == last ? sameLooks + 1 : 0;
        last = screen;
        if (sameLooks >= 5 && accept(screen)) {
            settled = true;
            break;
        }
    }
    return screen;
}

// Runs xdotool on the display; whether it succeeded, and what it printed.
bool xdotool(const QString &display, const QStringList &arguments, QString *output = nullptr)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    tool.setProcessEnvironment(env);
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromLocal8Bit(tool.readAllStandardOutput());
    return true;
}

// The shown top-level window titled "Tunelo" (xdotool names match without case, and Qt's hidden
// leader window is called "tunelo") and where it lies on the screen; a null rectangle while none.
QRect programWindow(const QString &display, QString &window)
{
    QString found;
    if (!xdotool(display, {"search", "--onlyvisible", "--name", "^Tunelo$"}, &found)
        || found.split('\n', Qt::SkipEmptyParts).size() != 1)
        return {};
    window = found.trimmed();
    QString geometry;
    if (!xdotool(display, {"getwindowgeometry", "--shell", window}, &geometry))
        return {};
    QRect place;
    for (const QString &line : geometry.split('\n')) {
        const QString value = line.section('=', 1);
        if (line.startsWith("X="))
            place.moveLeft(value.toInt());
        else if (line.startsWith("Y="))
            place.moveTop(value.toInt());
        else if (line.startsWith("WIDTH="))
            place.setWidth(value.toInt());
        else if (line.startsWith("HEIGHT="))
            place.setHeight(value.toInt());
    }
    return place;
}

// Pixels of exactly this colour within the area.
int pixelsOf(const QImage &image, QRgb colour, const QRect &area)
{
    const QRect inside = area & image.rect();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += (line[x] & 0xffffff) == (colour & 0xffffff);
    }
    return count;
}

// The user guide's headings and the rule under its title are drawn in its own blue; the web
// engine's error page has none of it.
constexpr QRgb guideBlue = 0x3a6ea5;

} // namespace

class RunCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void opensTheWindowOnTheSimulatedDrive()
    {
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("xdotool is not installed (scripts/setup installs it)");
        XvfbServer server;
        QString error;
        if (!server.start(&error))
            QSKIP(qPrintable(error));
        const QString display = server.display();

        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.insert("DISPLAY", display);
        env.insert("TUNELO_BUILD_DIR", TUNELO_BUILD_DIR);
        env.insert("TUNELO_SIM_PORT", QString::number(port));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        // Developer mode skips the start-up notice, which would need a person to answer it.
        run.start(TUNELO_SOURCE_DIR "/scripts/run", {"-developermode"});
        QVERIFY(run.waitForStarted());
        // However the test ends, the display goes away first: the program ends with it, and the run
        // command stops the drive, which a killed run command could not.
        const auto closeDisplay = qScopeGuard([&] {
            server.stop();
            run.waitForFinished(30000);
        });
        QString output;
        auto started = [&] {
            output += QString::fromLocal8Bit(run.readAll());
            return output.contains("run: simulated drive (pexa-pro, node 1) on 127.0.0.1:" + QString::number(port));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(started(), qPrintable(output), 120000);
        QVERIFY(portTaken(port));

        // The window drawn: a large lit area that no longer changes. It opens on the Welcome page,
        // with the user guide beside it (the help pane: the right half of the window).
        bool settled = false;
        const QImage welcome = settledScreen(
            server,
            [](const QImage &screen) {
                return XvfbServer::litPixels(screen) > 1300 * 730 / 2
                       && pixelsOf(screen, guideBlue, QRect(650, 0, 650, 730)) > 300;
            },
            settled);
        QVERIFY(GuiTest::saveArtefact(welcome, "run-command-welcome.png"));
        QVERIFY2(settled, qPrintable("no user guide beside the page (see artefacts/run-command-welcome.png)\n" + output
                                     + QString::fromLocal8Bit(run.readAll())));

        // Without a window manager nothing gives the window the keyboard; the test gives it, as the
        // user's click would. Its first focus is the page selector: the arrow key goes on to Connect.
        QString window;
        QRect place;
        QTRY_VERIFY_WITH_TIMEOUT(!(place = programWindow(display, window)).isEmpty(), 30000);
        QVERIFY(xdotool(display, {"windowfocus", "--sync", window}));
        QVERIFY(xdotool(display, {"key", "Right"}));

        // The page side of the window (its left third; the help view lies to the right) shows another
        // page: far more changed than the selection mark moving from one page name to the next.
        const QRect pageSide(place.topLeft(), QSize(place.width() / 3, place.height()));
        const int pageChange = pageSide.width() * pageSide.height() / 50;
        const QImage connectPage = settledScreen(
            server, [&](const QImage &screen) { return changedPixels(welcome, screen, pageSide) > pageChange; },
            settled);
        QVERIFY(GuiTest::saveArtefact(connectPage, "run-command.png"));
        QVERIFY2(settled, "the page did not change: see artefacts/run-command.png");

        QFile settings(TUNELO_BUILD_DIR "/run-settings/Brenvik Devices/Tunelo.conf");
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QString stored = QString::fromUtf8(settings.readAll());
        QVERIFY(stored.contains("DefaultCommunicationDevice=TCP/IP"));
        QVERIFY(stored.contains("TCPIPAddr=127.0.0.1"));
        QVERIFY(stored.contains("TCPPort=" + QString::number(port)));
        // The help view asks nothing of the network beyond 127.0.0.1.
        QVERIFY(stored.contains("MakerSiteAddress=http://127.0.0.1:1"));
        QVERIFY(stored.contains("OfflineHelp=true"));

        // The display going away ends the program; the run command then stops the drive.
        server.stop();
        QVERIFY2(run.waitForFinished(30000), qPrintable(output));
        QVERIFY(!portTaken(port));
    }

    // Started directly as root, without the switch the web engine needs for root, the program turns
    // the engine's sandbox off itself, says so once, and shows its window.
    void startsAsRootWithoutTheSandboxSwitch()
    {
        if (geteuid() != 0)
            QSKIP("the test runs as a user other than root");
        XvfbServer server;
        QString error;
        if (!server.start(&error))
            QSKIP(qPrintable(error));

        // Window settings of the test's own; the help view and the message check stay on 127.0.0.1.
        QTemporaryDir config;
        QVERIFY(QDir(config.path()).mkpath("Brenvik Devices"));
        QFile settings(config.filePath("Brenvik Devices/Tunelo.conf"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nMakerSiteAddress=http://127.0.0.1:1\nMessageServerAddress=http://127.0.0.1:1\n");
        settings.close();

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("QTWEBENGINE_DISABLE_SANDBOX");
        env.insert("DISPLAY", server.display());
        env.insert("XDG_CONFIG_HOME", config.path());
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        // Developer mode skips the start-up notice, which would need a person to answer it.
        program.start(TUNELO_BUILD_DIR "/app/tunelo", {"-developermode"});
        QVERIFY(program.waitForStarted());
        const auto closeDisplay = qScopeGuard([&] {
            server.stop();
            program.waitForFinished(30000);
        });

        bool settled = false;
        const QImage window = settledScreen(
            server, [](const QImage &screen) { return XvfbServer::litPixels(screen) > 1300 * 730 / 2; }, settled);
        QVERIFY(GuiTest::saveArtefact(window, "root-start.png"));
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(settled, qPrintable(errors));
        QTest::qWait(2000); // the help view's renderer has started by now
        QCOMPARE(program.state(), QProcess::Running);
        QCOMPARE(errors.count("Tunelo runs as root: the web engine's sandbox is turned off."), 1);
    }
};

QTEST_GUILESS_MAIN(RunCommandTest)

#include "tst_runcommand.moc"
