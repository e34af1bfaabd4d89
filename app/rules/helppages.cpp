/*
 * Maps a page index to its help chapter, decides what a clicked help link does, and scales the
 * help view. isProgramPage draws the distinction that helpLinkAction takes as onProgramPage:
 * keyword actions come only from the program's own pages.
 */
#include "helppages.h"

#include <QCoreApplication>

#include <array>
#include <utility>

namespace {

// The row number is the page index, and pageEditsSettings relies on the same numbering, so moving
// or inserting a row also affects its range. The macros only mark the texts; the table holds them
// untranslated.
constexpr std::array<HelpChapter, 7> chapters = {{
    {QT_TRANSLATE_NOOP3("MW", "/wiki/Tunelo_user_guide", "help browser"),
     QT_TRANSLATE_NOOP3("MW", "/help/Tunelo.htm", "help browser")},
    {QT_TRANSLATE_NOOP3("MW", "/wiki/Tunelo_user_guide/Connect", "help browser"),
     QT_TRANSLATE_NOOP3("MW", "/help/Connect tab.htm", "help browser")},
    {QT_TRANSLATE_NOOP3("MW", "/wiki/Tunelo_user_guide/Goals", "help browser"),
     QT_TRANSLATE_NOOP3("MW", "/help/Goals tab.htm", "help browser")},
    {QT_TRANSLATE_NOOP3("MW", "/wiki/Tunelo_user_guide/Machine", "help browser"),
     QT_TRANSLATE_NOOP3("MW", "/help/Machine tab.htm", "help browser")},
    {QT_TRANSLATE_NOOP3("MW", "/wiki/Tunelo_user_guide/Tuning", "help browser"),
     QT_TRANSLATE_NOOP3("MW", "/help/Tuning tab.htm", "help browser")},
    {QT_TRANSLATE_NOOP3("MW", "/wiki/Tunelo_user_guide/Fault_limits", "help browser"),
     QT_TRANSLATE_NOOP3("MW", "/help/Fault limits tab.htm", "help browser")},
    {QT_TRANSLATE_NOOP3("MW", "/wiki/Tunelo_user_guide/Testing", "help browser"),
     QT_TRANSLATE_NOOP3("MW", "/help/Testing tab.htm", "help browser")},
}};

} // namespace

HelpChapter helpChapter(int pageIndex)
{
    // Row 0 is the fallback: -1 and 7 both give the first chapter.
    if (pageIndex < 1 || pageIndex >= int(chapters.size()))
        pageIndex = 0;
    return chapters[pageIndex];
}

bool pageEditsSettings(int pageIndex)
{
    return pageIndex >= 2 && pageIndex <= 5;
}

HelpLinkAction helpLinkAction(const QString &address, bool onProgramPage)
{
    if (!onProgramPage)
        return QUrl(address).scheme() == QLatin1String("bvext") ? HelpLinkAction::Ignore : HelpLinkAction::Follow;
    static const std::pair<const char *, HelpLinkAction> keywords[] = {
        {"exportpdf", HelpLinkAction::ExportPlot},
        {"exportlog", HelpLinkAction::ExportLog},
        {"reloadplots", HelpLinkAction::ReloadPlots},
        {"showhelp", HelpLinkAction::ShowHelp},
    };
    // An address containing both "exportlog" and "showhelp" gives ExportLog, because the earlier
    // row wins.
    for (const auto &[keyword, action] : keywords) {
        if (address.contains(QLatin1String(keyword), Qt::CaseSensitive))
            return action;
    }
    return HelpLinkAction::Follow;
}

bool isProgramPage(const QUrl &page)
{
    return page.isLocalFile() || page.scheme() == QLatin1String("data");
}

double helpZoomFactor(double logicalDpi)
{
    // 120 DPI gives 1.25; 100 DPI gives about 1.04, which becomes 1.0.
    const double ratio = logicalDpi / 96.0;
    if (ratio > 0.9 && ratio < 1.1)
        return 1.0;
    // The web engine accepts zoom factors from 0.25 to 5.
    return qBound(0.25, ratio, 5.0);
}
