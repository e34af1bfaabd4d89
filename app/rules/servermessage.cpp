/*
 * Builds the query for the message server and reduces its reply to a text and a disconnect flag.
 */
#include "servermessage.h"

namespace {

const QString marker = QStringLiteral("TUNELOREPLY");
const QString disconnectDemand = QStringLiteral("MUSTDISCONNECT");
const QString noMessage = QStringLiteral("NOMESSAGE");

} // namespace

QUrl messageCheckUrl(const QString &serverAddress, const QString &programVersion, qint32 hwType, qint32 serialNumber,
                     qint32 firmwareVersion, qint32 coreFirmwareVersion, quint32 uniqueId)
{
    // All values go into one arg call, so a percent sign and digit inside programVersion are not
    // taken for a placeholder.
    const QString script =
        QStringLiteral("tunelomessage.php?tv=%1&did=%2&snr=%3&fwv=%4&bfwv=%5&uid=%6")
            .arg(programVersion, QString::number(hwType), QString::number(serialNumber),
                 QString::number(firmwareVersion), QString::number(coreFirmwareVersion), QString::number(uniqueId));
    // The script lies directly under the server's root, whatever path the address carries.
    QUrl server(serverAddress);
    server.setPath(QStringLiteral("/"));
    return server.resolved(QUrl(script));
}

ServerMessage interpretServerReply(const QByteArray &body)
{
    const qsizetype zero = body.indexOf('\0');
    QString text = QString::fromLatin1(zero < 0 ? body : body.left(zero));

    ServerMessage message;
    // Without the marker the text is emptied, so the tests below find nothing and an unrelated
    // page neither shows nor disconnects.
    if (text.contains(marker))
        text.remove(marker);
    else
        text.clear();
    if (text.contains(disconnectDemand)) {
        text.remove(disconnectDemand);
        message.mustDisconnect = true;
    }
    // "NOMESSAGE" drops the whole text but leaves a disconnect demand standing.
    if (!text.contains(noMessage))
        message.html = text;
    return message;
}
