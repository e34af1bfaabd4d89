/* The library's headers must stay usable from C. */
#include "bufferedmotion.h"
#include "busdevice.h"
#include "jarnbus.h"
#include "jb_consts.h"
#include "devicedeployment.h"
#include "sleep_ms.h"
