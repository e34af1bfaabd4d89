// The entries of a drive settings text as the deployment loader finds them. Not part of the C
// interface.
#ifndef JARNBUS_DRC_TEXT_H
#define JARNBUS_DRC_TEXT_H

#include "devicedeployment.h"

enum class DrcEntry {
    Complete, // every key the loader reads was found
    Partial,  // the entry has lines, but not every key the loader reads (or one it cannot read)
    Absent,   // no line of the entry
};

// Finds entry `entry` (numbered from 1) and fills `parameter` with the keys found.
DrcEntry findDrcEntry(const char *text, uint32_t length, int entry, DrcParameter *parameter);

#endif
