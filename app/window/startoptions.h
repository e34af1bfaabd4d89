#pragma once

#include <QStringList>

// True when the command line holds "-developermode" exactly (any position, case-sensitive).
bool hasDeveloperModeSwitch(const QStringList &arguments);

// What the web engine needs before the application object exists: a shared GL context, the
// scheme of the page action links, without which links clicked by page scripts are dropped, and,
// for root, its sandbox turned off (said once on standard error).
void prepareWebEngine();
