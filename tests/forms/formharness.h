#pragma once

#include <QStringList>

class QObject;
class QWidget;

// Helpers shared by the form tests.
namespace FormHarness {

// Records warnings that mean a form is broken: a slot bound by name that found no signal, a failed
// connection, a tab stop or resource that could not be resolved. Other messages pass through.
void installWarningTrap();
QStringList takeTrappedWarnings();

// Emits `signature` (a signal of `sender`, e.g. "valueChanged(int)") with a default value for its
// one argument, if any. Returns false when the sender has no such signal.
bool emitSignal(QObject *sender, const char *signature);

// Object names in keyboard focus order, starting at `start` and going once round the chain; only
// names listed in `wanted` are kept.
QStringList focusOrder(QWidget *start, const QStringList &wanted);

// "layout row column rowspan colspan" of the grid cell holding `object` (a widget or a layout)
// below `root`, or an empty string when no grid holds it.
QString gridCell(QObject *root, QObject *object);

} // namespace FormHarness
