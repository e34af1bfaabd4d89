/*
 * Turns two sets of error bits into one HTML report. Each set is matched against its own table,
 * and the matching lines are translated and joined in table order. The host text opens the report,
 * the device lines follow, and the parameter comes last. No state is kept between calls.
 */
#include "buserrorreport.h"

#include "singleparam.h"

#include "jb_consts.h"

#include <QCoreApplication>

namespace {

// The inner struct takes the braced pair that QT_TRANSLATE_NOOP3 expands to. The tables hold
// source texts only; translation waits until a report is built, when the translators are
// installed.
struct ErrorLine
{
    unsigned bit;
    struct
    {
        const char *source;
        const char *comment;
    } text;
};

// Host bits in the order the report lists them (not bit order).
const ErrorLine hostErrorLines[] = {
    {JB_ERR_NODEVICE, QT_TRANSLATE_NOOP3("Connection", "* NoDevice (interface)<br>", "jarnbuserror")},
    {JB_ERR_INVALIDPARAMETER, QT_TRANSLATE_NOOP3("Connection", "* InvalidParameter (API)<br>", "jarnbuserror")},
    {JB_ERR_COMMUNICATION, QT_TRANSLATE_NOOP3("Connection", "* Communication (cheksum mismatch)<br>", "jarnbuserror")},
    {JB_ERR_DATALENGTH, QT_TRANSLATE_NOOP3("Connection", "* DataLegth (timeout or app error)<br>", "jarnbuserror")},
    {JB_ERR_BUSERROR, QT_TRANSLATE_NOOP3("Connection", "* BusError<br>", "jarnbuserror")},
};

const ErrorLine deviceErrorLines[] = {
    {JB_DEVERR_NACK, QT_TRANSLATE_NOOP3("Connection", "* Command fail (NACK)<br>", "jarnbuserror")},
    {JB_DEVERR_INVALID_PARAM_ADDR, QT_TRANSLATE_NOOP3("Connection", "* Invalid param address<br>", "jarnbuserror")},
    {JB_DEVERR_INVALID_PARAM_VALUE, QT_TRANSLATE_NOOP3("Connection", "* Invalid param value<br>", "jarnbuserror")},
    {JB_DEVERR_VALUE_TOO_HIGH, QT_TRANSLATE_NOOP3("Connection", "* Parameter value too high<br>", "jarnbuserror")},
    {JB_DEVERR_VALUE_TOO_LOW, QT_TRANSLATE_NOOP3("Connection", "* Parameter value too low<br>", "jarnbuserror")},
};

// The context and comment must equal those in the tables, or the lookup falls back to the source
// text. A bit without a table line adds nothing.
template<size_t N>
QString linesFor(unsigned bits, const ErrorLine (&lines)[N])
{
    QString text;
    for (const ErrorLine &line : lines)
        if (bits & line.bit)
            text += QCoreApplication::translate("Connection", line.text.source, line.text.comment);
    return text;
}

} // namespace

QString busErrorReportText(int busStatus, int deviceErrors, const SingleParam *param,
                           const std::function<QString()> &troubleshootingPage)
{
    // As unsigned, a negative status becomes a large number and so counts as a failure.
    if (unsigned(busStatus) <= JB_OK && deviceErrors == 0)
        return {};

    const QString hostErrors = linesFor(unsigned(busStatus), hostErrorLines);
    const QString deviceErrorText = linesFor(unsigned(deviceErrors), deviceErrorLines);

    QString report;
    // Device errors alone, or a status with no listed bit, get the general sentence without flags
    // or link.
    if (!hostErrors.isEmpty())
        report = QCoreApplication::translate("Connection", "Communication error flags: <br>") + hostErrors
                 + QCoreApplication::translate("Connection",
                                               "<br>Disconnected. See troubleshooting at <a href=\"%1\">%1</a>")
                       .arg(troubleshootingPage());
    else
        report = QCoreApplication::translate("Connection", "Communication error, disconnected.");
    // Tested on the text, not the bits, so unlisted device bits leave no empty heading.
    if (!deviceErrorText.isEmpty())
        report += QCoreApplication::translate("Connection", "<br>Device errors: <br>") + deviceErrorText;
    // One arg() call fills all four places in a single pass, so a "%2" inside a name stays as it
    // is. The HW value is converted from the GUI value here, not read back from the drive.
    if (param)
        report += QCoreApplication::translate(
                      "Connection", "Occurred while accessing parameter: name=%1, addr=%2, GUI value=%3, HW value=%4")
                      .arg(param->name, QString::number(param->addr), QString::number(param->value),
                           QString::number(param->convertToDeviceScale(param->value)));
    return report;
}
