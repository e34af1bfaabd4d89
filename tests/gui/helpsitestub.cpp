/*
 * Listens on a loopback port that the system picks and calls serve when a socket has data. serve
 * either parks the socket or writes a complete response and closes the connection. The body is a
 * fixed page, or with a guide folder the file that guideFile finds for the requested path.
 * setAnswering switches between the two modes and passes parked sockets to serve again.
 */
#include "helpsitestub.h"

#include "helppages.h"

#include <QDir>
#include <QFile>
#include <QUrl>

HelpSiteStub::HelpSiteStub(QString guideFolder)
    : guideFolder(std::move(guideFolder))
{
    server.listen(QHostAddress::LocalHost, 0);
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QString HelpSiteStub::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
}

void HelpSiteStub::setAnswering(bool on)
{
    answering = on;
    if (!on)
        return;
    // The member list is emptied before serving, so a later switch does not go through the same
    // sockets again; an entry is null when its socket was deleted meanwhile.
    const auto waiting = std::exchange(held, {});
    for (const QPointer<QTcpSocket> &socket : waiting) {
        if (socket)
            serve(socket);
    }
}

void HelpSiteStub::serve(QTcpSocket *socket)
{
    const QByteArray request = socket->readAll();
    if (!answering) {
        held.append(socket);
        return;
    }
    const QByteArray body =
        guideFolder.isEmpty() ? QByteArray("<html><body><p>Online guide</p></body></html>") : guideFile(request);
    // A null body means that guideFile could not open the file.
    const QByteArray status = guideFolder.isEmpty() || !body.isNull() ? "200 OK" : "404 Not Found";
    const QByteArray type = request.contains(".css ") ? "text/css" : "text/html";
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type
                  + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // The socket closes only after the bytes still waiting have been written.
    socket->disconnectFromHost();
}

QByteArray HelpSiteStub::guideFile(const QByteArray &request) const
{
    // "GET /wiki/Tunelo_user_guide/Connect HTTP/1.1"
    const QString path = QUrl::fromPercentEncoding(request.split(' ').value(1)).section('?', 0, 0);
    // The last part of the path is the name used when no chapter matches: /wiki/images/a.png gives
    // a.png.
    QString name = path.section('/', -1);
    // helpChapter gives the first chapter again past the last page.
    const char *const first = helpChapter(0).onlinePath.source;
    // page == 0 lets the loop start, as the first chapter equals itself; after that the same
    // source pointer, not equal text, marks the wrap.
    for (int page = 0; page == 0 || helpChapter(page).onlinePath.source != first; ++page) {
        if (path == QLatin1String(helpChapter(page).onlinePath.source))
            name = QString::fromLatin1(helpChapter(page).offlineFile.source).section('/', -1);
    }
    QFile file(QDir(guideFolder).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
