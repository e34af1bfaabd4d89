#pragma once

class QScrollArea;
class QStackedWidget;

// The page side of the window on a laptop's screen. The stacked pages go into a scroll area of
// their own and take the room of the page shown, not of the tallest page, so showing a page (or
// the Apply controls below it) never makes the window taller than it is: a page that does not fit
// scrolls. Every scroll area of the page side, that one included, keeps itself wide enough for its
// contents beside its vertical scroll bar, so no page needs a horizontal scroll bar.
void fitPageSideToScreen(QStackedWidget *pages);

// Keeps the area at least as wide as its contents' minimum and its vertical scroll bar, as the
// contents change.
void keepWideEnoughForContents(QScrollArea *area);
