#include "updatechecker.h"

#include "servermessage.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>

namespace {

QString messageServerAddress()
{
    const QSettings settings(QStringLiteral("Brenvik Devices"), QStringLiteral("Tunelo"));
    return settings.value(QStringLiteral("MessageServerAddress"), QStringLiteral("https://www.brenvikdevices.com"))
        .toString();
}

} // namespace

UpdateChecker::UpdateChecker(QObject *parent)
    : QObject(parent),
      networkManager(new QNetworkAccessManager(this))
{
    connect(networkManager, &QNetworkAccessManager::finished, this, &UpdateChecker::readFinished);
}

void UpdateChecker::sendCheckRequest(const QString &programVersion, qint32 hwType, qint32 serialNumber,
                                     qint32 firmwareVersion, qint32 coreFirmwareVersion, quint32 uniqueId)
{
    const QUrl url = messageCheckUrl(messageServerAddress(), programVersion, hwType, serialNumber, firmwareVersion,
                                     coreFirmwareVersion, uniqueId);
    if (!url.isValid() || url.host().isEmpty())
        return;

    QNetworkRequest request(url);
    // A redirect is answered as it stands (not status 200), never followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = networkManager->get(request);

    // Aborted replies finish with an error and are dropped by readFinished.
    QTimer::singleShot(timeoutMs, reply, &QNetworkReply::abort);
    // The reply takes in no more than one byte past the limit: that byte tells an over-long reply,
    // and the rest stays with the server until the abort. A full buffer reports itself by readyRead.
    reply->setReadBufferSize(replySizeLimit + 1);
    const auto abortOverLimit = [reply] {
        if (reply->bytesAvailable() > replySizeLimit
            || reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > replySizeLimit)
            reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, abortOverLimit);
    connect(reply, &QNetworkReply::readyRead, reply, abortOverLimit);
}

void UpdateChecker::readFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200)
        return;
    const QByteArray body = reply->read(replySizeLimit + 1);
    if (body.size() > replySizeLimit)
        return;
    const ServerMessage message = interpretServerReply(body);
    emit showMessage(message.html, message.mustDisconnect);
}
