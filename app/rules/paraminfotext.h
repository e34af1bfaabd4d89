#pragma once

#include <QString>

// The text that an information label of the Connect page shows for a parameter's value: serial
// number, firmware versions and build revision. A value of 0 or less means the drive has not been
// read yet (a settings file carries -1).
QString parameterInfoText(const QString &name, double value);
