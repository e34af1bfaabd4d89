#pragma once

#include <QString>

#include <functional>

class SingleParam;

// The HTML text that explains failed bus calls (busStatus, JbStatus bits) and the drive's error
// bits (deviceErrors); param, when given, names the parameter being accessed. Empty when neither
// shows an error. Translated in the context of the connection worker. troubleshootingPage gives the
// address of the troubleshooting page; it is asked once, and only when a failed bus call is listed
// (finding the address reads the program's settings).
QString busErrorReportText(int busStatus, int deviceErrors, const SingleParam *param,
                           const std::function<QString()> &troubleshootingPage);
