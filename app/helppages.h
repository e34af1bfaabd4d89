#pragma once

#include <QString>

// The help chapter of each page of the window, in the order of the page selector. Any index outside
// the table stands for the Welcome page.
// Both texts are translatable (context "MW", disambiguation "help browser"), so that a translation
// can point its language at other pages.
struct HelpChapter
{
    struct Text
    {
        const char* source;
        const char* disambiguation;
    };
    Text onlinePath;  // below the maker's site address
    Text offlineFile; // below the application folder
};
HelpChapter helpChapter(int pageIndex);

// The pages that edit drive settings show the Apply controls.
bool pageEditsSettings(int pageIndex);

// What a link clicked in the help view asks for. The keywords are looked for anywhere in the
// address, in this order; the first found decides.
enum class HelpLinkAction { ExportPlot, ExportLog, ReloadPlots, ShowHelp, Follow };
HelpLinkAction helpLinkAction(const QString& address);

// Zoom of the help view for a screen's logical DPI: pages are laid out for 96 DPI, and screens
// within ten percent of that keep the pages' own size.
double helpZoomFactor(double logicalDpi);
