// Whether the values the window shows are the drive's: a read of all parameters cut short leaves
// the entries it did not reach with the values they had before, and the window says so until a
// complete read.

#include "mw.h"

#include <QLabel>
#include <QMessageBox>

void MW::parametersReadEnded(bool complete, QString stoppedAt, int stoppedAtAddress)
{
    if (complete)
        readStop.reset();
    else
        readStop = ReadStop{stoppedAt, stoppedAtAddress};
    showReadState();
}

void MW::showReadState()
{
    partialReadLabel->setVisible(readStop.has_value());
    if (readStop)
        partialReadLabel->setText(tr("Values not all read from the drive: the read stopped at %1 (address %2)")
                                      .arg(readStop->name)
                                      .arg(readStop->address));
}

// A file saved now would pass the earlier values for the drive's.
bool MW::saveOfPartialReadConfirmed()
{
    if (!readStop)
        return true;
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setText(tr("Not all values were read from the drive: the read stopped at %1 (address %2). That entry and "
                   "the ones after it show earlier values, not the drive's.")
                    .arg(readStop->name)
                    .arg(readStop->address));
    box.setInformativeText(tr("Save the values shown to the file anyway?"));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Save;
}
