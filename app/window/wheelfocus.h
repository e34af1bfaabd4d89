#pragma once

class QWidget;

// Spin boxes and combo boxes under `root` (dialogs that are its children included) take the mouse
// wheel only while they have the keyboard focus, which a click or the Tab key gives them. A wheel
// turned to scroll a page must not change a drive setting that the pointer happens to rest on: over
// a box without focus the notch goes on to the box's parents, so the page scrolls instead.
void takeWheelOnlyWithFocus(QWidget *root);
