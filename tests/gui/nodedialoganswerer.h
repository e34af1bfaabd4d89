#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QDialogButtonBox;
class QListWidget;

// Answers the next node dialog, which the window runs modally inside its slot, and records what it
// showed.
class NodeDialogAnswerer : public QObject
{
public:
    struct Seen
    {
        QString title;
        QStringList items;
        int currentRow = -1;
        QStringList selected;
    };
    using Answer = std::function<void(QListWidget *nodes, QDialogButtonBox *buttons)>;

    explicit NodeDialogAnswerer(Answer answer);

    static void open(QListWidget *, QDialogButtonBox *buttons);
    static void cancel(QListWidget *, QDialogButtonBox *buttons);
    static Answer choose(int row);
    // Chooses the first row whose text holds text (none: opens without a choice).
    static Answer chooseContaining(const QString &text);

    std::optional<Seen> seen;

private:
    void poll();

    Answer answer;
    QTimer timer;
};
