/*
 * Lets form tests observe widgets from outside: messages are caught by a process-wide handler,
 * signals are raised from their signature text, and focus and grid positions are read back as
 * strings. Only the warning trap keeps state, a list and the handler it replaced, so
 * installWarningTrap() has to run before a form is set up for that form's warnings to be
 * collected.
 */
#include "formharness.h"

#include <QGridLayout>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QWidget>

namespace FormHarness {
namespace {

QStringList trapped;
QtMessageHandler previous = nullptr;

void trap(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const QRegularExpression broken(
        "No matching signal for|QObject::connect|setTabOrder|Cannot open|Cannot find|QPixmap|QIcon|resource",
        QRegularExpression::CaseInsensitiveOption);
    if (type != QtDebugMsg && type != QtInfoMsg && broken.match(message).hasMatch())
        trapped << message;
    // Forwarded whether trapped or not, so the usual output and the earlier handler's own checks
    // go on working.
    if (previous)
        previous(type, context, message);
}

} // namespace

void installWarningTrap()
{
    previous = qInstallMessageHandler(trap);
}

QStringList takeTrappedWarnings()
{
    QStringList out;
    // Swapping empties the list, so the next call returns only what came later.
    out.swap(trapped);
    return out;
}

bool emitSignal(QObject *sender, const char *signature)
{
    const QMetaObject *meta = sender->metaObject();
    const int index = meta->indexOfSignal(QMetaObject::normalizedSignature(signature).constData());
    if (index < 0)
        return false;
    const QMetaMethod signal = meta->method(index);
    if (signal.parameterCount() == 0)
        return signal.invoke(sender, Qt::DirectConnection);
    int i = 0;
    bool b = false;
    double d = 0.0;
    QString s;
    switch (signal.parameterType(0)) {
    case QMetaType::Int:
        return signal.invoke(sender, Qt::DirectConnection, Q_ARG(int, i));
    case QMetaType::Bool:
        return signal.invoke(sender, Qt::DirectConnection, Q_ARG(bool, b));
    case QMetaType::Double:
        return signal.invoke(sender, Qt::DirectConnection, Q_ARG(double, d));
    case QMetaType::QString:
        return signal.invoke(sender, Qt::DirectConnection, Q_ARG(QString, s));
    // A first parameter of another type gives false even though the signal exists.
    default:
        return false;
    }
}

QStringList focusOrder(QWidget *start, const QStringList &wanted)
{
    QStringList order;
    QWidget *w = start;
    // The test comes last because the walk begins at start, the very widget that ends it.
    do {
        if (wanted.contains(w->objectName()) && !order.contains(w->objectName()))
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != start);
    return order;
}

QString gridCell(QObject *root, QObject *object)
{
    for (QGridLayout *grid : root->findChildren<QGridLayout *>()) {
        for (int i = 0; i < grid->count(); ++i) {
            QLayoutItem *item = grid->itemAt(i);
            // A grid item is a widget, a layout or a spacer, and the accessors return null for the
            // kinds it is not.
            if (item->widget() != object && item->layout() != object)
                continue;
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            // A widget in row 2, column 0 of gridLayout that spans three columns gives "gridLayout
            // 2 0 1 3".
            return QStringLiteral("%1 %2 %3 %4 %5")
                .arg(grid->objectName())
                .arg(row)
                .arg(column)
                .arg(rowSpan)
                .arg(columnSpan);
        }
    }
    return {};
}

} // namespace FormHarness
