#include "sleep_ms.h"

#include <unistd.h>

void sleep_ms(int ms)
{
    // usleep takes an unsigned count: a negative wait would become a wait of over an hour.
    if (ms > 0)
        usleep(useconds_t(ms) * 1000);
}
