// Captures the library's debug stream in memory for the length of a test.
#ifndef DEBUG_CAPTURE_H
#define DEBUG_CAPTURE_H

#include <QByteArray>
#include <cstdio>
#include <cstdlib>

#include "jarnbus.h"

// While an instance lives, the library writes its debug stream into a growing memory buffer.
class DebugCapture
{
public:
    explicit DebugCapture(uint32_t threshold)
    {
        stream = open_memstream(&buffer, &size);
        jbSetDebugOutput(threshold, stream);
    }
    ~DebugCapture()
    {
        // The library lets go of the stream before it is closed, and the buffer, which the caller
        // of open_memstream owns, is freed last.
        jbSetDebugOutput(4, nullptr);
        fclose(stream);
        free(buffer);
    }
    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;

    QByteArray text()
    {
        // Buffer and size are only brought up to date by a flush or a close.
        fflush(stream);
        return QByteArray(buffer, static_cast<qsizetype>(size));
    }

private:
    char *buffer = nullptr;
    size_t size = 0;
    FILE *stream = nullptr;
};

#endif
