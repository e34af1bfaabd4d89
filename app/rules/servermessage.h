#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The message check's exchange with the maker's message server: the request address and the
// meaning of a reply body.

// The script's address under serverAddress (scheme, host and optional port) with the program
// version and the drive's identity as its query.
QUrl messageCheckUrl(const QString &serverAddress, const QString &programVersion, qint32 hwType, qint32 serialNumber,
                     qint32 firmwareVersion, qint32 coreFirmwareVersion, quint32 uniqueId);

struct ServerMessage
{
    QString html;                // empty: nothing to show
    bool mustDisconnect = false; // the server asks the program to drop its drive connection

    bool operator==(const ServerMessage &) const = default;
};

// A reply counts only when it carries the marker "TUNELOREPLY"; "MUSTDISCONNECT" asks for the
// disconnect, "NOMESSAGE" empties the text. The body is read up to its first zero byte, one
// character per byte.
ServerMessage interpretServerReply(const QByteArray &body);
