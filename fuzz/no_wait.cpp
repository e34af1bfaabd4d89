// Linked into a fuzz target in place of the library's sleep: the waits of the deployment tools
// return at once (the simulated drive needs no time to restart).
#include "sleep_ms.h"

extern "C" void sleep_ms(int)
{}
