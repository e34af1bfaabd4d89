/*
 * Creates the artefacts folder on first use, then saves; the suffix of the file name picks the
 * image format.
 */
#include "artefact.h"

#include <QDir>

namespace GuiTest {

bool saveArtefact(const QImage &picture, const QString &fileName)
{
    const QDir folder(QStringLiteral(TUNELO_BUILD_DIR "/artefacts"));
    return folder.mkpath(QStringLiteral(".")) && picture.save(folder.filePath(fileName));
}

} // namespace GuiTest
