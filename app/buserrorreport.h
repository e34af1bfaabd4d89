#pragma once

#include <QString>

class SingleParam;

// The HTML text that explains failed bus calls (busStatus, JbStatus bits) and the drive's error
// bits (deviceErrors); param, when given, names the parameter being accessed. Empty when neither
// shows an error. Translated in the context of the connection worker.
QString busErrorReportText(int busStatus, int deviceErrors, const SingleParam *param,
                           const QString &troubleshootingPage);
