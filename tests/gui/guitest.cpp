#include "guitest.h"

#include "startoptions.h"

#include <QSettings>

namespace GuiTest {

void prepareApplication()
{
    prepareWebEngine();
}

ScratchSettings::ScratchSettings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
}

}
