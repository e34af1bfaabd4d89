/*
 * Polls every 10 ms for an active modal file dialog, because timers keep firing in the event loop
 * that a modal dialog runs. The first tick that finds one records what it offers. The answer is
 * then typed in and accepted, or the dialog is rejected.
 */
#include "filedialoganswerer.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

FileDialogAnswerer::FileDialogAnswerer(QString answer)
    : answer(std::move(answer))
{
    connect(&timer, &QTimer::timeout, this, [this] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Recorded once: at a later tick, a dialog still open already holds the typed name.
        if (!answered) {
            answered = true;
            caption = dialog->windowTitle();
            filters = dialog->nameFilters();
            startFolder = dialog->directory().absolutePath();
            startName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        }
        if (this->answer.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed as a person types it: selectFile() races with the dialog reading its folder.
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameEdit);
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        nameEdit->setText(this->answer);
        // accept() is protected in QFileDialog; called through QDialog, where it is public, the
        // virtual call still reaches it.
        static_cast<QDialog *>(dialog)->accept(); // the file dialog's own checks run
    });
    timer.start(10);
}
