#include "devicedeployment.h"

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

extern "C" int loadBinaryFile(const char *path, uint8_t **buffer, uint32_t *length)
{
    *length = 0;
    // Opening a pipe waits for a writer, and a device may never end: only a regular file is read.
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    FILE *file = std::fopen(path, "rb");
    if (!file)
        return 0;
    int loaded = 0;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    // A size the length cannot hold is refused rather than read in part.
    if (size >= 0 && static_cast<unsigned long>(size) <= UINT32_MAX && std::fseek(file, 0, SEEK_SET) == 0) {
        // At least one byte, so that an empty file gets a buffer the caller can free like any other.
        auto *data = static_cast<uint8_t *>(std::malloc(size > 0 ? static_cast<size_t>(size) : 1));
        if (data) {
            if (std::fread(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size)) {
                *buffer = data;
                *length = static_cast<uint32_t>(size);
                loaded = 1;
            } else {
                std::free(data);
            }
        }
    }
    std::fclose(file);
    return loaded;
}
