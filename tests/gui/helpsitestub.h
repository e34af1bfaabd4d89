#pragma once

#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A web site on 127.0.0.1 for the help view: it answers every request with a small page, or holds
// the requests unanswered; switching to answering also answers the held ones.
class HelpSiteStub : public QObject
{
public:
    HelpSiteStub();

    QString address() const;
    void setAnswering(bool on);

private:
    void serve(QTcpSocket* socket);

    QTcpServer server;
    bool answering = true;
    QList<QPointer<QTcpSocket>> held;
};
