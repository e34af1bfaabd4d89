#pragma once

#include "parameters.h"

#include <QString>

#include <optional>

// What the window asks the maker's message server about after a read of the drive: the program
// version and the drive's identity, each taken from the parameter set as a whole number.
struct MessageCheckRequest
{
    QString programVersion;
    qint32 hwType = 0;
    qint32 serialNumber = 0;
    qint32 firmwareVersion = 0;
    qint32 coreFirmwareVersion = 0;
    quint32 uniqueId = 0;

    bool operator==(const MessageCheckRequest &) const = default;
};

// The request for a set read from a drive; none when the core firmware version is not known (0 or
// less, as in the start-up catalogue and in a set loaded from a settings file).
std::optional<MessageCheckRequest> messageCheckRequestFor(const Parameters &params, const QString &programVersion);
