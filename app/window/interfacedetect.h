#pragma once

#include "interfacelist.h"

// The USB bus adapters that the protocol library finds and the serial ports of the system, in the
// order the two report them. Touches no open bus, so it runs on the GUI thread beside the worker.
DetectedInterfaces detectSystemInterfaces();
