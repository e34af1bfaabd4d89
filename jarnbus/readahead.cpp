/*
 * Gives each open port a record from a fixed table: claim resets a free one, so no old bytes
 * remain, and release merely marks it free, ignoring unknown ports.
 */
#include "readahead.h"

ReadAhead *ReadAheadTable::claim(JbPortHandle port)
{
    for (ReadAhead &r : records_) {
        if (!r.inUse) {
            r = ReadAhead{};
            r.port = port;
            r.inUse = true;
            return &r;
        }
    }
    return nullptr;
}

ReadAhead *ReadAheadTable::find(JbPortHandle port)
{
    for (ReadAhead &r : records_)
        if (r.inUse && r.port == port)
            return &r;
    return nullptr;
}

void ReadAheadTable::release(JbPortHandle port)
{
    if (ReadAhead *r = find(port))
        r->inUse = false;
}
