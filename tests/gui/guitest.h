#pragma once

#include "artefact.h"

#include <QTemporaryDir>
#include <QVariant>

#include <functional>

class QPoint;
class QRect;
class QWebEnginePage;
class QWebEngineView;
class QWidget;

// Runs a window test class as a program: the web engine is prepared before the application exists,
// as the program's own start does.
#define TUNELO_GUI_TEST_MAIN(TestClass)                                                                                \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        GuiTest::prepareApplication();                                                                                 \
        QApplication app(argc, argv);                                                                                  \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

namespace GuiTest {

void prepareApplication();

// Runs the event loop until the condition holds, testing it after each pass; false when it still
// does not hold after timeoutMs. The loop runs freely, with no sleep between passes: the web engine
// works in the GUI thread's event loop, and every sleep there holds up its loads and scripts.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs);

// The result of a script run in the page, waited for in a free-running event loop (an invalid value
// after 10 s without an answer).
QVariant evaluate(QWebEnginePage *page, const QString &script);

// The first element that the CSS selector finds, scrolled into sight, in the view's widget
// coordinates once the page has drawn it; an empty rectangle when there is none or the page draws no
// frame within 10 s.
QRect elementRect(QWebEngineView *view, const QString &selector);

// Clicks that element with the left mouse button, as a person does: mouse events on the widget that
// takes the view's input.
bool clickElement(QWebEngineView *view, const QString &selector);

// Where a person clicks a widget: its centre, or the box of a check box, which takes clicks on its
// box and its text only.
QPoint clickPoint(QWidget *widget);

// The widget scrolled into view within its scroll areas and its window shown and made the active
// one, as a person has it before using the widget; fails the test when the widget is still hidden.
void bringIntoView(QWidget *widget);

// Keeps a picture of the widget as drawn now, as saveArtefact does with any picture.
bool saveArtefact(QWidget *widget, const QString &fileName);

// A web site address on 127.0.0.1 where nothing listens: loads from it fail at once.
inline const QString unreachableSite = QStringLiteral("http://127.0.0.1:1");

// A loopback port on which nothing listens.
int unusedPort();

// Points the window settings at a fresh folder for as long as the object lives; the maker's site in
// them is unreachableSite.
class ScratchSettings
{
public:
    ScratchSettings();
    QString folder() const { return dir.path(); }

private:
    QTemporaryDir dir;
};

} // namespace GuiTest
