// A port driver whose line delivers bytes taken from a fuzz input, for the fuzz targets of the
// protocol library. The input is cut into exchanges: a length byte followed by that many bytes,
// which the line delivers during one exchange; once they are used up the line is silent until the
// next exchange begins. Writes are always taken in full.
#pragma once

#include <cstddef>
#include <cstdint>

#include "jarnbus.h"

namespace ScriptedLine {

// Takes the input for the next bus; the bytes must outlive the bus.
void load(const uint8_t *data, size_t size);
// Moves the line on to the next exchange's bytes (silence once the input is used up).
void nextExchange();
// Opens a bus on the line; -1 when that fails.
JbBusHandle openBus();

} // namespace ScriptedLine
