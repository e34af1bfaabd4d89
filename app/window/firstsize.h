#pragma once

class QWidget;

// The window's size when none is stored: 1300 x 730, or, where the screen's available area cannot
// hold that size in the window manager's frame, the available area, the frame included.
void giveFirstSize(QWidget *window);
