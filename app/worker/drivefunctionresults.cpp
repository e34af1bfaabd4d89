/*
 * Maps the final state code of the commutation sensor autodetection to one or two translated log
 * lines, each with the class that tells the log how to show it. Small helpers pair a text with its
 * class, and the switch picks the texts by code, filling in currents or the code where the text
 * has placeholders.
 */
#include "drivefunctionresults.h"

#include <QCoreApplication>

namespace {

QString text(const char *source)
{
    // The context has to match the one in the QT_TRANSLATE_NOOP marks, or the lookup finds no
    // translation and returns the source text.
    return QCoreApplication::translate("Connection", source);
}

LogLine error(const char *source)
{
    return {text(source), QStringLiteral("error")};
}

LogLine logline(const char *source)
{
    return {text(source), QStringLiteral("logline")};
}

LogLine featureDisabled()
{
    return logline(QT_TRANSLATE_NOOP("Connection", "Commutation sensor feature has been disabled"));
}

} // namespace

QList<LogLine> commutationDetectionResult(int state, int targetMa, int drivenMa)
{
    switch (state) {
    case 400100:
        // Unlike the other listed failures, this one does not add the featureDisabled() line.
        return {error(QT_TRANSLATE_NOOP("Connection",
                                        "Configuration failed beceause drive is not in Initialized & running state")),
                logline(QT_TRANSLATE_NOOP("Connection", "Commutation sensor parameters are intact"))};
    case 400200:
        // Each arg() fills the lowest-numbered placeholder left, so the driven current must come
        // first: 350 driven of 2000 reads "Current of 350 mA" and "target was 2000 mA".
        return {{text(QT_TRANSLATE_NOOP(
                          "Connection",
                          "Configuration failed beceause drive was unable to drive sufficient curren to coils. Check "
                          "device status (drive must have Run status flag on) & motor wiring. Current of %1 mA were "
                          "driven while target was %2 mA."))
                     .arg(drivenMa)
                     .arg(targetMa),
                 QStringLiteral("error")},
                featureDisabled()};
    case 400210:
        return {error(QT_TRANSLATE_NOOP(
                    "Connection",
                    "Missing Hall sensor states detected. Possibly noisy Hall sensor signal or one or more Hall "
                    "sensor wires disconnected.")),
                featureDisabled()};
    case 400220:
        return {error(QT_TRANSLATE_NOOP(
                    "Connection",
                    "Invalid Hall sensor sequence occurred (all Hall U,V,W phases either 000 or 111). Is Hall "
                    "sensor connected? If not, then this is expected behavior.")),
                featureDisabled()};
    case 400400:
        return {
            error(QT_TRANSLATE_NOOP(
                "Connection", "Too high variation in Hall sensor step sizes detected. Try increasing motor continuous "
                              "current & Apply and try again.")),
            featureDisabled()};
    case 400999:
        return {
            {text(QT_TRANSLATE_NOOP("Connection", "Configuration complete, FCS and FCO have been set and activated")),
             QStringLiteral("finish")}};
    // commutationDetectionRunning (400000) has no case and would land here, so call this only once
    // the state has moved on.
    default:
        return {{text(QT_TRANSLATE_NOOP("Connection", "Unknown state occurred (code %1).")).arg(state),
                 QStringLiteral("finish")}};
    }
}
