#include "guitest.h"

#include "startoptions.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QRect>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace GuiTest {

void prepareApplication()
{
    prepareWebEngine();
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop pass;
        QTimer::singleShot(std::min<qint64>(20, deadline.remainingTime()), &pass, &QEventLoop::quit);
        pass.exec();
    }
    return true;
}

QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    // The answer may come after a time-out, when this function has returned.
    struct Answer
    {
        QVariant value;
        bool given = false;
        QEventLoop loop;
    };
    const auto answer = std::make_shared<Answer>();
    page->runJavaScript(script, [answer](const QVariant &value) {
        answer->value = value;
        answer->given = true;
        answer->loop.quit();
    });
    if (!answer->given) {
        QTimer::singleShot(10000, &answer->loop, &QEventLoop::quit);
        answer->loop.exec();
    }
    if (!answer->given)
        qWarning("script did not answer: %s", qPrintable(script));
    return answer->value;
}

namespace {

// A hand clicks what the screen shows: the page has drawn a frame since now (two animation frames
// begin, so the first was drawn), and the view's input widget is shown. A mouse event sent before
// then can reach a page that is not on the screen yet, and be lost.
bool waitForDrawnFrame(QWebEngineView *view)
{
    evaluate(view->page(), QStringLiteral("window.tuneloFrameDrawn = false;"
                                          " requestAnimationFrame(() => requestAnimationFrame(() =>"
                                          " window.tuneloFrameDrawn = true)); 0"));
    return waitUntil(
        [view] {
            return view->focusProxy() && view->focusProxy()->isVisible()
                   && evaluate(view->page(), QStringLiteral("window.tuneloFrameDrawn")).toBool();
        },
        10000);
}

} // namespace

QRect elementRect(QWebEngineView *view, const QString &selector)
{
    const QVariantList box =
        evaluate(view->page(),
                 QStringLiteral("(function() { var e = document.querySelector('%1'); if (!e) return [];"
                                " e.scrollIntoView({block: 'nearest'}); var r = e.getBoundingClientRect();"
                                " return [r.left, r.top, r.width, r.height]; })()")
                     .arg(selector))
            .toList();
    if (box.size() != 4 || !waitForDrawnFrame(view))
        return {};
    const double zoom = view->zoomFactor(); // CSS pixels to widget pixels
    return QRectF(box[0].toDouble() * zoom, box[1].toDouble() * zoom, box[2].toDouble() * zoom,
                  box[3].toDouble() * zoom)
        .toAlignedRect();
}

bool clickElement(QWebEngineView *view, const QString &selector)
{
    const QRect target = elementRect(view, selector);
    if (target.isEmpty() || !view->focusProxy())
        return false;
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, target.center());
    return true;
}

QPoint clickPoint(QWidget *widget)
{
    auto *box = qobject_cast<QCheckBox *>(widget);
    if (!box)
        return widget->rect().center();
    QStyleOptionButton option;
    option.initFrom(box);
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
}

void bringIntoView(QWidget *widget)
{
    for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(p))
            area->ensureWidgetVisible(widget);
    }
    QWidget *window = widget->window();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(widget->isVisible());
}

bool saveArtefact(QWidget *widget, const QString &fileName)
{
    return saveArtefact(widget->grab().toImage(), fileName);
}

int unusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

ScratchSettings::ScratchSettings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    // The window loads help from the maker's site: here a loopback port where nothing listens.
    QSettings(QStringLiteral("Brenvik Devices"), QStringLiteral("Tunelo"))
        .setValue(QStringLiteral("MakerSiteAddress"), unreachableSite);
    // A drive read asks the message server: the same unreachable loopback address.
    QSettings(QStringLiteral("Brenvik Devices"), QStringLiteral("Tunelo"))
        .setValue(QStringLiteral("MessageServerAddress"), unreachableSite);
}

} // namespace GuiTest
