// The answer of the maker's message server to the message check.

#include "mw.h"

#include "tracecategories.h"

#include <QErrorMessage>

void MW::handleUpdateCheckerMessage(QString html, bool mustDisconnect)
{
    errorDialog->showMessage(html); // shows nothing for an empty text
    qCDebug(lcWindow) << "mustdisconnect" << mustDisconnect;
    // Straight to the worker: the server's demand skips the Disconnect button's prompts.
    if (mustDisconnect)
        connection.command(Connection::TaskDisconnect, true);
}
