// The desktop window manager's entry points, loaded by name at run time so that the program also
// starts where the library does not exist. Plain Win32; the window glass is built on top of it.
#pragma once

#include <windows.h>

#include <dwmapi.h>

using DwmIsCompositionEnabledFn = HRESULT(WINAPI *)(BOOL *enabled);
using DwmExtendFrameIntoClientAreaFn = HRESULT(WINAPI *)(HWND window, const MARGINS *margins);
using DwmEnableBlurBehindWindowFn = HRESULT(WINAPI *)(HWND window, const DWM_BLURBEHIND *blurBehind);
using DwmGetColorizationColorFn = HRESULT(WINAPI *)(DWORD *colorization, BOOL *opaqueBlend);

// Null until the library is loaded, and for an entry point it lacks; never reset.
extern DwmIsCompositionEnabledFn pDwmIsCompositionEnabled;
extern DwmExtendFrameIntoClientAreaFn pDwmExtendFrameIntoClientArea;
extern DwmEnableBlurBehindWindowFn pDwmEnableBlurBehindWindow;
extern DwmGetColorizationColorFn pDwmGetColorizationColor;

// Loads the library once; true when DwmIsCompositionEnabled is available. While it is not, every
// call tries again.
bool loadDwmFunctions();

// Each of these is false when the library or its entry point is missing or the call fails.
bool dwmIsCompositionEnabled();
bool dwmExtendFrameIntoClientArea(HWND window, int leftWidth, int rightWidth, int topHeight, int bottomHeight);
bool dwmEnableBlurBehindWindow(HWND window, bool enable);
// The colorization colour as 0xAARRGGBB.
bool dwmColorizationColor(DWORD *argb);
