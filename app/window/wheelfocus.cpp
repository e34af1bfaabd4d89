#include "wheelfocus.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {

class WheelOnlyWithFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget *>(watched)->hasFocus())
            return false;
        event->ignore(); // not taken: the application hands it on to the parents
        return true;
    }
};

} // namespace

void takeWheelOnlyWithFocus(QWidget *root)
{
    auto *filter = new WheelOnlyWithFocus(root);
    const auto guard = [filter](QWidget *box) {
        // The toolkit's default focus policy of these boxes lets the wheel itself give the focus.
        box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(filter);
    };
    for (QAbstractSpinBox *box : root->findChildren<QAbstractSpinBox *>())
        guard(box);
    for (QComboBox *box : root->findChildren<QComboBox *>())
        guard(box);
}
