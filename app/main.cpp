/*
 * Prepares the web engine before QApplication exists, then keeps the window until the event loop
 * ends.
 */
#include "mw.h"
#include "programstart.h"
#include "startoptions.h"

#include <QApplication>

int main(int argc, char **argv)
{
    prepareWebEngine();

    QApplication app(argc, argv);
    const std::unique_ptr<MW> window = startMainWindow(QApplication::arguments());
    return app.exec();
}
