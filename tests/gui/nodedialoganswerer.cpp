/*
 * Polls every 10 ms for a modal dialog named selectBusNode, copies what it shows into seen, then
 * passes its list and buttons to the answer callback. The timer also fires inside the dialog's own
 * event loop, so an object created before the blocking call can answer it. It answers one dialog
 * only, and seen stays empty until then.
 */
#include "nodedialoganswerer.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

NodeDialogAnswerer::NodeDialogAnswerer(Answer answer)
    : answer(std::move(answer))
{
    connect(&timer, &QTimer::timeout, this, &NodeDialogAnswerer::poll);
    timer.start(10);
}

void NodeDialogAnswerer::open(QListWidget *, QDialogButtonBox *buttons)
{
    buttons->button(QDialogButtonBox::Open)->click();
}

void NodeDialogAnswerer::cancel(QListWidget *, QDialogButtonBox *buttons)
{
    buttons->button(QDialogButtonBox::Cancel)->click();
}

NodeDialogAnswerer::Answer NodeDialogAnswerer::choose(int row)
{
    return [row](QListWidget *nodes, QDialogButtonBox *buttons) {
        nodes->setCurrentRow(row);
        open(nodes, buttons);
    };
}

NodeDialogAnswerer::Answer NodeDialogAnswerer::chooseContaining(const QString &text)
{
    return [text](QListWidget *nodes, QDialogButtonBox *buttons) {
        // Without a match the current row stays as the dialog set it.
        for (int row = 0; row < nodes->count(); ++row) {
            if (nodes->item(row)->text().contains(text)) {
                nodes->setCurrentRow(row);
                break;
            }
        }
        open(nodes, buttons);
    };
}

void NodeDialogAnswerer::poll()
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    // The timer keeps running here, so the next tick looks again.
    if (!dialog || dialog->objectName() != QLatin1String("selectBusNode"))
        return;
    auto *nodes = dialog->findChild<QListWidget *>(QStringLiteral("nodeList"));
    Seen s;
    s.title = dialog->windowTitle();
    for (int row = 0; row < nodes->count(); ++row)
        s.items << nodes->item(row)->text();
    s.currentRow = nodes->currentRow();
    for (const QListWidgetItem *item : nodes->selectedItems())
        s.selected << item->text();
    // Recorded and stopped before answering, as the click may close the dialog and an event loop
    // run by the answer could otherwise poll again.
    seen = s;
    timer.stop();
    answer(nodes, dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")));
}
