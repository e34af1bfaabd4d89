#pragma once

#include <QString>
#include <QUrl>

// The help chapter of each page of the window, in the order of the page selector. Any index outside
// the table stands for the Welcome page.
// Both texts are translatable (context "MW", disambiguation "help browser"), so that a translation
// can point its language at other pages.
struct HelpChapter
{
    struct Text
    {
        const char *source;
        const char *disambiguation;
    };
    Text onlinePath;  // below the maker's site address
    Text offlineFile; // below the application folder
};
HelpChapter helpChapter(int pageIndex);

// The pages that edit drive settings show the Apply controls.
bool pageEditsSettings(int pageIndex);

// What a link clicked in the help view asks for. On the program's own pages the keywords are
// looked for anywhere in the address, in this order, and the first found decides. A page from the
// web runs no action: its links are followed, its action links ("bvext") ignored.
enum class HelpLinkAction { ExportPlot, ExportLog, ReloadPlots, ShowHelp, Follow, Ignore };
HelpLinkAction helpLinkAction(const QString &address, bool onProgramPage);

// Whether a page shown in the help view is one of the program's own: the plot and log pages, which
// it sets as text, and local files such as the offline help. A page from the web is not.
bool isProgramPage(const QUrl &page);

// Zoom of the help view for a screen's logical DPI: pages are laid out for 96 DPI, and screens
// within ten percent of that keep the pages' own size.
double helpZoomFactor(double logicalDpi);
