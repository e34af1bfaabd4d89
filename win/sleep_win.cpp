// Millisecond sleep of the Windows build.
#include "sleep_ms.h"

#include <windows.h>

void sleep_ms(int ms)
{
    // Sleep takes an unsigned count: a negative wait would become INFINITE.
    if (ms > 0)
        Sleep(DWORD(ms));
}
