#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// Asks the maker's message server whether there is a message for this program version and this
// drive. Each request is independent; every reply that arrives whole with HTTP status 200 is
// interpreted and reported once through showMessage. Errors, other statuses, redirects, replies
// over the size limit and requests past the time-out end silently.
//
// The server's address is the setting "MessageServerAddress" (scheme, host, optional port).
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 replySizeLimit = 64 * 1024;

    explicit UpdateChecker(QObject *parent = nullptr);

    void sendCheckRequest(const QString &programVersion, qint32 hwType, qint32 serialNumber, qint32 firmwareVersion,
                          qint32 coreFirmwareVersion, quint32 uniqueId);

    // How long one request may take from sending to its last byte.
    int timeoutMs = 15000;

signals:
    void showMessage(QString htmlmessage, bool mustDisconnect);

private slots:
    void readFinished(QNetworkReply *reply);

private:
    QNetworkAccessManager *networkManager = nullptr;
};
