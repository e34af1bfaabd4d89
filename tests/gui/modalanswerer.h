#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QMessageBox;

// Answers the modal message boxes that the window runs, in the order they appear, so tests run
// without a person. Each answer is the text of the button to click, or Escape / CloseBox.
class ModalAnswerer : public QObject
{
    Q_OBJECT

public:
    static inline const QString Escape = QStringLiteral("<Escape>");
    static inline const QString CloseBox = QStringLiteral("<Close>");

    struct SeenBox
    {
        QString title;
        QString text;
        QString informativeText;
        QStringList buttons; // in the order the box lays them out
        QString defaultButton;
        bool hasWindowIcon = false; // an icon of the box's own for its title bar
    };

    explicit ModalAnswerer(QStringList answers);

    QList<SeenBox> seen;
    QStringList unanswered() const { return answers; }

private:
    void poll();

    QStringList answers;
    QPointer<QMessageBox> lastBox;
    QTimer timer;
};
