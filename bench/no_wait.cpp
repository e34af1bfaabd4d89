// In place of the library's sleep: the firmware uploader's fixed waits for the drive (6.5 s in
// all: restart into the bootloader, erase, start) are not bus traffic, and the simulated drive
// needs none of them, so the benchmark skips them.
#include "sleep_ms.h"

extern "C" void sleep_ms(int)
{}
