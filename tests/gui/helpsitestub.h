#pragma once

#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A web site on 127.0.0.1 for the help view: it answers every request with a small page, or holds
// the requests unanswered; switching to answering also answers the held ones.
// Given the program's offline guide folder, it serves that guide instead: each chapter's address on
// the maker's site gives the chapter's file, any other address the file of its last part's name.
class HelpSiteStub : public QObject
{
public:
    explicit HelpSiteStub(QString guideFolder = {});

    QString address() const;
    void setAnswering(bool on);

private:
    void serve(QTcpSocket *socket);
    QByteArray guideFile(const QByteArray &request) const;

    QString guideFolder;

    QTcpServer server;
    bool answering = true;
    QList<QPointer<QTcpSocket>> held;
};
