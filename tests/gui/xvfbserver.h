#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real X server of the test's own: Xvfb on a free display, its screen kept in a file that the test
// can read at any time. It may be started before the application object exists.
class XvfbServer
{
public:
    ~XvfbServer();

    // Starts the server (a screen of the given size, 24 bits) and waits until it takes clients; false
    // with a reason.
    bool start(QString *error, QSize screenSize = QSize(1400, 900));
    // For a test program that shows its own application here: starts the server and points the
    // application at it (the xcb platform on its display); without a server the platform is offscreen,
    // only so that the program can report why it skips. Call before the application object exists.
    bool startForApplication(QString *error, QSize screenSize);
    void stop();
    // ":<n>", for the DISPLAY variable of the programs shown on it.
    QString display() const { return displayName; }

    // Takes a test program's own "-screen WxH" argument out of arguments; fallback without one.
    static QSize takeScreenArgument(QStringList *arguments, QSize fallback);

    // The whole screen as the server holds it now (null when it cannot be read).
    QImage readScreen() const;
    // Pixels that are not black.
    static int litPixels(const QImage &image);

private:
    QTemporaryDir fbdir;
    QProcess server;
    QString displayName;
};
