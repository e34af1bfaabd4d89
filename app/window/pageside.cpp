#include "pageside.h"

#include <QEvent>
#include <QHash>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

namespace {

// Follows the contents' layout requests, which come whenever their minimum may have changed.
class ContentsWidthFollower : public QObject
{
public:
    explicit ContentsWidthFollower(QScrollArea *area)
        : QObject(area),
          area(area)
    {
        area->widget()->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type first: the contents also report the removal of their children while the area
        // itself is being destroyed, when it is no scroll area any more.
        if (event->type() == QEvent::LayoutRequest && watched == area->widget())
            follow();
        return false;
    }

private:
    void follow()
    {
        area->setMinimumWidth(area->widget()->minimumSizeHint().width() + area->verticalScrollBar()->sizeHint().width()
                              + 2 * area->frameWidth());
    }

    QScrollArea *area;
};

// A stack's minimum size is the largest of its pages'; a page that is not shown asks for no room.
void sizeStackToItsCurrentPage(QStackedWidget *stack)
{
    QHash<QWidget *, QSizePolicy> ownPolicies;
    for (int i = 0; i < stack->count(); ++i)
        ownPolicies.insert(stack->widget(i), stack->widget(i)->sizePolicy());
    auto follow = [stack, ownPolicies](int current) {
        for (int i = 0; i < stack->count(); ++i) {
            QWidget *page = stack->widget(i);
            page->setSizePolicy(i == current ? ownPolicies.value(page)
                                             : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
        }
    };
    QObject::connect(stack, &QStackedWidget::currentChanged, stack, follow);
    follow(stack->currentIndex());
}

} // namespace

void keepWideEnoughForContents(QScrollArea *area)
{
    new ContentsWidthFollower(area);
}

void fitPageSideToScreen(QStackedWidget *pages)
{
    const QList<QScrollArea *> pageAreas = pages->findChildren<QScrollArea *>();
    for (QScrollArea *area : pageAreas)
        keepWideEnoughForContents(area);
    sizeStackToItsCurrentPage(pages);

    QWidget *column = pages->parentWidget();
    auto *scroller = new QScrollArea(column);
    scroller->setObjectName(QStringLiteral("pagesScrollArea"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    delete column->layout()->replaceWidget(pages, scroller);
    scroller->setWidget(pages);
    keepWideEnoughForContents(scroller);
}
