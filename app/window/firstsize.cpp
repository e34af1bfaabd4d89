#include "firstsize.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

constexpr QSize firstSize(1300, 730);

// A window manager frames a window before it first shows it on the screen; only then is the frame's
// size known. So the window is fitted when it is first exposed.
class FirstExposureFit : public QObject
{
public:
    explicit FirstExposureFit(QWidget *window)
        : QObject(window),
          window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The native window exists once the window is shown.
        if (watched == window && event->type() == QEvent::Show && window->windowHandle()) {
            window->windowHandle()->installEventFilter(this);
        } else if (watched == window->windowHandle() && event->type() == QEvent::Expose
                   && window->windowHandle()->isExposed()) {
            window->removeEventFilter(this);
            window->windowHandle()->removeEventFilter(this);
            fit();
            deleteLater();
        }
        return false;
    }

private:
    void fit()
    {
        // A size given since, by the program, the user or the window manager, stands.
        if (window->size() != firstSize)
            return;
        const QRect available = window->screen()->availableGeometry();
        const QMargins frame = window->windowHandle()->frameMargins();
        const QSize framed = firstSize.grownBy(frame);
        if (framed.width() <= available.width() && framed.height() <= available.height())
            return;
        window->resize(available.size().shrunkBy(frame));
        window->move(available.topLeft()); // where the frame's corner goes
    }

    QWidget *window;
};

} // namespace

void giveFirstSize(QWidget *window)
{
    window->resize(firstSize);
    new FirstExposureFit(window);
}
