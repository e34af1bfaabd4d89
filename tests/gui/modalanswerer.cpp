/*
 * Checks every 10 ms for an active modal message box, records it in seen and uses up one answer on
 * it. A box that appears when no answers are left is neither recorded nor closed.
 */
#include "modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

ModalAnswerer::ModalAnswerer(QStringList answers)
    : answers(std::move(answers))
{
    connect(&timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    timer.start(10);
}

void ModalAnswerer::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || box == lastBox || answers.isEmpty())
        return;
    // Later ticks skip this box while it is open, so it takes one answer only. The QPointer turns
    // null when the box is destroyed, so a new box at the same address still counts as new.
    lastBox = box;

    SeenBox s;
    s.title = box->windowTitle();
    s.text = box->text();
    s.informativeText = box->informativeText();
    for (QAbstractButton *b : box->buttons())
        s.buttons << b->text();
    s.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
    s.hasWindowIcon = !box->windowIcon().pixmap(QSize(32, 32)).isNull();
    seen << s;

    const QString answer = answers.takeFirst();
    if (answer == Escape) {
        QTest::keyClick(box, Qt::Key_Escape);
    } else if (answer == CloseBox) {
        box->close();
    } else {
        // Texts must match exactly, the & of a mnemonic included: "Yes" does not find "&Yes".
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == answer) {
                b->click();
                return;
            }
        }
        qWarning("ModalAnswerer: no button \"%s\"", qPrintable(answer));
        // lastBox bars another try at this box, so without the reject it would stay open.
        box->reject();
    }
}
