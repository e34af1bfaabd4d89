/*
 * Settles the final path of a save: an empty name or one with a suffix passes through, any other
 * gets the filter's ending, with a question if the longer name is taken.
 */
#include "savefilename.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

// ".drc" of "Drive settings (*.drc)": the ending of the filter's first pattern.
QString filterEnding(const QString &filter)
{
    // The ending stops at a space or bracket: "(*.drc *.txt)" gives ".drc", while "(*)" does not
    // match and gives an empty string.
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\*(\\.[^\\s)]+)"));
    return firstPattern.match(filter).captured(1);
}

} // namespace

QString completeSaveFileName(QWidget *parent, const QString &caption, const QString &name, const QString &chosenFilter)
{
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    const QString completed = name + filterEnding(chosenFilter);
    // Without an ending the name is unchanged, so there is nothing new to ask.
    if (completed == name || !QFileInfo::exists(completed))
        return completed;
    const QMessageBox::StandardButton answer =
        QMessageBox::question(parent, caption,
                              QCoreApplication::translate("MW", "%1 already exists.\nDo you want to replace it?")
                                  .arg(QDir::toNativeSeparators(completed)),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes ? completed : QString();
}
