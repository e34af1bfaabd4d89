// The README's run command, as a new user runs it: on a real X server (Xvfb) it starts the simulated
// drive and the program; the window appears, and the drive stops when the program ends.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Whether something listens on the port, asked without connecting to it: the gateway serves one
// client at a time.
bool portTaken(quint16 port)
{
    QTcpServer probe;
    return !probe.listen(QHostAddress::LocalHost, port);
}

// The screen of an Xvfb started with -fbdir: an XWD file, big-endian header, 32-bit pixels.
QImage readScreen(const QString& fbdir)
{
    QFile file(fbdir + "/Xvfb_screen0");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    auto field = [&data](int i) { return qFromBigEndian<quint32>(data.constData() + 4 * i); };
    if (data.size() < 100)
        return {};
    const quint32 headerSize = field(0), width = field(4), height = field(5), bitsPerPixel = field(11),
                  bytesPerLine = field(12), colours = field(19);
    const qsizetype offset = headerSize + 12 * qsizetype(colours);
    if (bitsPerPixel != 32 || data.size() < offset + qsizetype(bytesPerLine) * height)
        return {};
    return QImage(reinterpret_cast<const uchar*>(data.constData() + offset), width, height, bytesPerLine,
                  QImage::Format_RGB32)
        .copy();
}

int litPixels(const QImage& screen)
{
    int lit = 0;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            lit += (line[x] & 0xffffff) != 0;
    }
    return lit;
}

} // namespace

class RunCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void opensTheWindowOnTheSimulatedDrive()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed (scripts/setup installs it)");

        QTemporaryDir fbdir;
        QProcess server;
        server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1400x900x24", "-fbdir", fbdir.path(), "-nolisten",
                            "tcp", "-br"});
        QVERIFY(server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 10000);
        const QString display = ":" + QString::fromLatin1(server.readLine()).trimmed();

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
        QString output;
        auto started = [&] {
            output += QString::fromLocal8Bit(run.readAll());
            return output.contains("run: simulated drive (pexa-pro, node 1) on 127.0.0.1:" + QString::number(port));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(started(), qPrintable(output), 120000);
        QVERIFY(portTaken(port));

        // Wait for the window to be drawn: a large lit area that no longer changes. Each look at the
        // screen compares with the one before, so the looks are taken here, once per step.
        QImage screen;
        int lastLit = -1;
        bool settled = false;
        for (QDeadlineTimer deadline(60000); !settled && !deadline.hasExpired(); QTest::qWait(50)) {
            screen = readScreen(fbdir.path());
            const int lit = litPixels(screen);
            settled = lit > 1300 * 730 / 2 && lit == lastLit;
            lastLit = lit;
        }
        QVERIFY2(settled, qPrintable(output + QString::fromLocal8Bit(run.readAll())));
        QVERIFY(QDir().mkpath(TUNELO_BUILD_DIR "/artefacts"));
        QVERIFY(screen.save(TUNELO_BUILD_DIR "/artefacts/run-command.png"));

        QFile settings(TUNELO_BUILD_DIR "/run-settings/Brenvik Devices/Tunelo.conf");
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QString stored = QString::fromUtf8(settings.readAll());
        QVERIFY(stored.contains("DefaultCommunicationDevice=TCP/IP"));
        QVERIFY(stored.contains("TCPIPAddr=127.0.0.1"));
        QVERIFY(stored.contains("TCPPort=" + QString::number(port)));
        // The help view asks nothing of the network beyond 127.0.0.1.
        QVERIFY(stored.contains("MakerSiteAddress=http://127.0.0.1:1"));

        // The display going away ends the program; the run command then stops the drive.
        server.terminate();
        QVERIFY(server.waitForFinished(10000));
        QVERIFY2(run.waitForFinished(30000), qPrintable(output));
        QVERIFY(!portTaken(port));
    }
};

QTEST_GUILESS_MAIN(RunCommandTest)

#include "tst_runcommand.moc"
