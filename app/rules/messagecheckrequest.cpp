/*
 * Copies the drive's identity out of a parameter set, turning each stored double into a 32-bit
 * integer.
 */
#include "messagecheckrequest.h"

#include "int32conversion.h"

std::optional<MessageCheckRequest> messageCheckRequestFor(const Parameters &params, const QString &programVersion)
{
    const double coreFirmware = params.getParam(QStringLiteral("BKFWVER")).value;
    // The negated comparison also turns away NaN, which a test for <= 0 would let through.
    if (!(coreFirmware > 0))
        return std::nullopt;
    MessageCheckRequest request;
    request.programVersion = programVersion;
    request.hwType = truncateToInt32(params.getParam(QStringLiteral("HWTYPE")).value);
    request.serialNumber = truncateToInt32(params.getParam(QStringLiteral("HWSERIAL")).value);
    request.firmwareVersion = truncateToInt32(params.getParam(QStringLiteral("FWVER")).value);
    request.coreFirmwareVersion = truncateToInt32(coreFirmware);
    // Converted as bits, unlike the fields above, to fill an unsigned field.
    request.uniqueId = truncateToBits32(params.getParam(QStringLiteral("UID")).value);
    return request;
}
