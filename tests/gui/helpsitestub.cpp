#include "helpsitestub.h"

HelpSiteStub::HelpSiteStub()
{
    server.listen(QHostAddress::LocalHost, 0);
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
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
    const auto waiting = std::exchange(held, {});
    for (const QPointer<QTcpSocket>& socket : waiting) {
        if (socket)
            serve(socket);
    }
}

void HelpSiteStub::serve(QTcpSocket* socket)
{
    socket->readAll();
    if (!answering) {
        held.append(socket);
        return;
    }
    const QByteArray body = "<html><body><p>Online guide</p></body></html>";
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}
