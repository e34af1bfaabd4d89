#pragma once

#include <QString>

// Writes text to a new or truncated file as UTF-8 with the platform's line ends; false when the
// file cannot be opened or written in full.
bool writeUtf8TextFile(const QString &fileName, const QString &text);
