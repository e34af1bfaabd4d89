#pragma once

#include <QString>

class QWidget;

// The name a save dialog gave, with the ending of the filter chosen there when the name has none
// ("settings" under "Drive settings (*.drc)" becomes "settings.drc"). The dialog asked about
// replacing the name as typed only, so an existing file of the completed name is asked about here.
// The question bears the dialog's caption. Empty when the user keeps that file, as when the dialog
// was cancelled.
QString completeSaveFileName(QWidget *parent, const QString &caption, const QString &name, const QString &chosenFilter);
