/*
 * Both waits run a local event loop that success or a single-shot time-out ends, and then report
 * which of the two it was. One polls a condition from a timer; the other keeps one script query
 * under way and starts the next from its answer.
 */
#include "eventloopwait.h"

#include <QEventLoop>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>

#include <memory>

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    // Bound to the loop, so a time-out still pending when the condition holds early goes with it.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return condition();
}

namespace {

// Shared with the script's callbacks, which may arrive after the wait has given up.
struct ScriptWait
{
    QEventLoop loop;
    bool met = false;
    bool over = false;
};

void askScript(QWebEnginePage *page, const QString &script, const std::shared_ptr<ScriptWait> &wait)
{
    page->runJavaScript(script, [page, script, wait](const QVariant &answer) {
        if (wait->over)
            return;
        if (answer.toBool()) {
            wait->met = true;
            wait->loop.quit();
        } else {
            askScript(page, script, wait);
        }
    });
}

} // namespace

bool waitForScript(QWebEnginePage *page, const QString &script, int timeoutMs)
{
    auto wait = std::make_shared<ScriptWait>();
    QTimer::singleShot(timeoutMs, &wait->loop, &QEventLoop::quit);
    askScript(page, script, wait);
    wait->loop.exec();
    // An answer still to come finds this set and asks no more.
    wait->over = true;
    return wait->met;
}
