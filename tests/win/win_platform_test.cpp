// The millisecond sleep and the window manager's entry points. Under wine the window manager's
// library is there, reports composition off and does not implement the colorization colour, so the
// program's fallbacks are the paths that run.
#include "win_tests.h"

#include "wintest_support.h"

#include "dwmfunctions.h"
#include "sleep_ms.h"
#include "wincheck.h"

void testSleep()
{
    uint64_t start = nowMs();
    sleep_ms(120);
    const uint64_t slept = nowMs() - start;
    WCHECK(slept >= 100 && slept < 1000);

    start = nowMs();
    sleep_ms(-1); // must not become an endless wait
    WCHECK(nowMs() - start < 100);
}

void testWindowManagerEntryPoints()
{
    WCHECK(loadDwmFunctions());
    WCHECK(pDwmIsCompositionEnabled != nullptr);
    WCHECK(pDwmExtendFrameIntoClientArea != nullptr);
    WCHECK(pDwmEnableBlurBehindWindow != nullptr);
    WCHECK(pDwmGetColorizationColor != nullptr);

    const DwmIsCompositionEnabledFn first = pDwmIsCompositionEnabled;
    WCHECK(loadDwmFunctions());
    WCHECK(pDwmIsCompositionEnabled == first);

    WCHECK(!dwmIsCompositionEnabled());
    DWORD argb = 0x12345678;
    WCHECK(!dwmColorizationColor(&argb));
}
