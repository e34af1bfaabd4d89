/*
 * Wraps four window manager calls so that callers get a plain bool instead of an HRESULT. Each
 * wrapper first runs loadDwmFunctions, which fills the shared pointers, so no set-up call is
 * needed. All but the composition query then test their own pointer before calling through it.
 */
#include "dwmfunctions.h"

DwmIsCompositionEnabledFn pDwmIsCompositionEnabled = nullptr;
DwmExtendFrameIntoClientAreaFn pDwmExtendFrameIntoClientArea = nullptr;
DwmEnableBlurBehindWindowFn pDwmEnableBlurBehindWindow = nullptr;
DwmGetColorizationColorFn pDwmGetColorizationColor = nullptr;

namespace {

template<typename Fn>
void resolve(HMODULE library, const char *name, Fn &entryPoint)
{
    // GetProcAddress gives null for a missing name, and the casts keep it null.
    entryPoint = reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(library, name)));
}

} // namespace

bool loadDwmFunctions()
{
    // This one pointer doubles as the loaded flag, so the other three may be null even after a
    // true result.
    if (pDwmIsCompositionEnabled)
        return true;
    // Only the system's copy: a dwmapi.dll in the program's or the current folder is not loaded.
    HMODULE library = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library)
        return false;
    resolve(library, "DwmIsCompositionEnabled", pDwmIsCompositionEnabled);
    resolve(library, "DwmExtendFrameIntoClientArea", pDwmExtendFrameIntoClientArea);
    resolve(library, "DwmEnableBlurBehindWindow", pDwmEnableBlurBehindWindow);
    resolve(library, "DwmGetColorizationColor", pDwmGetColorizationColor);
    return pDwmIsCompositionEnabled != nullptr;
}

bool dwmIsCompositionEnabled()
{
    if (!loadDwmFunctions())
        return false;
    BOOL enabled = FALSE;
    if (FAILED(pDwmIsCompositionEnabled(&enabled)))
        return false;
    return enabled != FALSE;
}

bool dwmExtendFrameIntoClientArea(HWND window, int leftWidth, int rightWidth, int topHeight, int bottomHeight)
{
    if (!loadDwmFunctions() || !pDwmExtendFrameIntoClientArea)
        return false;
    // Filled by position: MARGINS runs left, right, top, bottom.
    const MARGINS margins{leftWidth, rightWidth, topHeight, bottomHeight};
    return SUCCEEDED(pDwmExtendFrameIntoClientArea(window, &margins));
}

bool dwmEnableBlurBehindWindow(HWND window, bool enable)
{
    if (!loadDwmFunctions() || !pDwmEnableBlurBehindWindow)
        return false;
    DWM_BLURBEHIND blurBehind{};
    // Only fEnable is marked as valid, so the zeroed region and transition fields are ignored.
    blurBehind.dwFlags = DWM_BB_ENABLE;
    blurBehind.fEnable = enable;
    return SUCCEEDED(pDwmEnableBlurBehindWindow(window, &blurBehind));
}

bool dwmColorizationColor(DWORD *argb)
{
    if (!loadDwmFunctions() || !pDwmGetColorizationColor)
        return false;
    // The call needs somewhere to write this, though the value is dropped.
    BOOL opaqueBlend = FALSE;
    return SUCCEEDED(pDwmGetColorizationColor(argb, &opaqueBlend));
}
