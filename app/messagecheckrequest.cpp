#include "messagecheckrequest.h"

#include "int32conversion.h"

#include <algorithm>
#include <cmath>

namespace {

// The unique id is a 32-bit pattern: its whole-number value taken modulo 2^32, through a 64-bit
// integer, so an id above the signed range keeps its bits.
quint32 uniqueIdBits(double value)
{
    if (std::isnan(value))
        return 0;
    return quint32(quint64(qint64(std::clamp(std::trunc(value), -9.2e18, 9.2e18))));
}

} // namespace

std::optional<MessageCheckRequest> messageCheckRequestFor(const Parameters &params, const QString &programVersion)
{
    const double coreFirmware = params.getParam(QStringLiteral("BKFWVER")).value;
    if (!(coreFirmware > 0))
        return std::nullopt;
    MessageCheckRequest request;
    request.programVersion = programVersion;
    request.hwType = truncateToInt32(params.getParam(QStringLiteral("HWTYPE")).value);
    request.serialNumber = truncateToInt32(params.getParam(QStringLiteral("HWSERIAL")).value);
    request.firmwareVersion = truncateToInt32(params.getParam(QStringLiteral("FWVER")).value);
    request.coreFirmwareVersion = truncateToInt32(coreFirmware);
    request.uniqueId = uniqueIdBits(params.getParam(QStringLiteral("UID")).value);
    return request;
}
