#pragma once

#include <QStringList>

#include <memory>

class MW;

// The program's start once the application object exists: the main window for the command line's
// options (the start-up notice runs inside its construction unless in developer mode, which also
// turns the program's traces on), the application style or, on Windows, the window glass, and the
// window shown.
std::unique_ptr<MW> startMainWindow(const QStringList &arguments);
