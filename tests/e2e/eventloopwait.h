#pragma once

#include <QString>

#include <functional>

class QWebEnginePage;

// Waits that let the event loop run freely, so that what the window does in the meantime is not
// held up by the wait itself (QTest::qWaitFor sleeps between its passes, and a nested one per pass
// adds its own sleeps): the time taken around them is the time the user waits.

// Until condition holds, checked every millisecond, or until timeoutMs have passed; whether it holds.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs);

// Until script, run in page, gives true (it runs again as soon as each answer arrives), or until
// timeoutMs have passed; whether it gave true.
bool waitForScript(QWebEnginePage *page, const QString &script, int timeoutMs);
