/*
 * Runs an Xvfb process for GUI tests and reads its screen back as an image. start() launches the
 * server and waits for the display number on its standard output, which startForApplication() then
 * puts into the environment for Qt. The screen lives in a file in a temporary directory, so
 * readScreen() needs no X connection, and litPixels() tells whether anything was drawn. stop()
 * ends the process and also runs from the destructor, before the directory is removed.
 */
#include "xvfbserver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QtEndian>

#include <csignal>
#include <sys/prctl.h>

XvfbServer::~XvfbServer()
{
    stop();
}

QSize XvfbServer::takeScreenArgument(QStringList *arguments, QSize fallback)
{
    const qsizetype at = arguments->indexOf(QStringLiteral("-screen"));
    if (at < 0 || at + 1 >= arguments->size())
        return fallback;
    // The size is taken out before the flag, because removing the flag first would shift its
    // index.
    const QStringList size = arguments->takeAt(at + 1).split('x');
    arguments->removeAt(at);
    return QSize(size.value(0).toInt(), size.value(1).toInt());
}

bool XvfbServer::start(QString *error, QSize screenSize)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        *error = QStringLiteral("Xvfb is not installed (scripts/setup installs it)");
        return false;
    }
    // The server ends with the test, also when the test is killed.
    server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -displayfd: the server picks a free display and writes its number once it takes clients.
    const QString screen = QStringLiteral("%1x%2x24").arg(screenSize.width()).arg(screenSize.height());
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", screen, "-fbdir", fbdir.path(), "-nolisten", "tcp", "-br"});
    if (!server.waitForStarted()) {
        *error = QStringLiteral("Xvfb did not start: ") + server.errorString();
        return false;
    }
    // The number may arrive in pieces, so only a complete line ends the wait early.
    for (QDeadlineTimer deadline(10000); !server.canReadLine() && !deadline.hasExpired();)
        server.waitForReadyRead(100);
    if (!server.canReadLine()) {
        *error = QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(server.readAllStandardError());
        stop();
        return false;
    }
    displayName = QStringLiteral(":") + QString::fromLatin1(server.readLine()).trimmed();
    return true;
}

bool XvfbServer::startForApplication(QString *error, QSize screenSize)
{
    if (!start(error, screenSize)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return false;
    }
    qputenv("DISPLAY", displayName.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

void XvfbServer::stop()
{
    if (server.state() == QProcess::NotRunning)
        return;
    // Asks politely first and kills only after ten seconds; the last wait collects the killed
    // process.
    server.terminate();
    if (!server.waitForFinished(10000))
        server.kill();
    server.waitForFinished(10000);
}

// The -fbdir screen is an XWD file: big-endian header, then 32-bit pixels.
QImage XvfbServer::readScreen() const
{
    QFile file(fbdir.path() + QStringLiteral("/Xvfb_screen0"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    // Reads the i-th 32-bit word without a bounds check. The highest index used is 19, which the
    // 100-byte minimum covers.
    auto field = [&data](int i) { return qFromBigEndian<quint32>(data.constData() + 4 * i); };
    if (data.size() < 100)
        return {};
    const quint32 headerSize = field(0), width = field(4), height = field(5), bitsPerPixel = field(11),
                  bytesPerLine = field(12), colours = field(19);
    // The colour table, 12 bytes an entry, lies between header and pixels.
    const qsizetype offset = headerSize + 12 * qsizetype(colours);
    if (bitsPerPixel != 32 || data.size() < offset + qsizetype(bytesPerLine) * height)
        return {};
    // The image only borrows the bytes of data, so it is copied before data goes away.
    return QImage(reinterpret_cast<const uchar *>(data.constData() + offset), width, height, bytesPerLine,
                  QImage::Format_RGB32)
        .copy();
}

int XvfbServer::litPixels(const QImage &image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            lit += (line[x] & 0xffffff) != 0;
    }
    return lit;
}
