#pragma once

#include <QImage>
#include <QString>

namespace GuiTest {

// Keeps a picture in the "artefacts" folder of the build, for a person to look at; false when it
// could not be written.
bool saveArtefact(const QImage &picture, const QString &fileName);

} // namespace GuiTest
