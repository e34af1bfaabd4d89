#include "firmwarefile.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr quint32 magicBVFW = 'B' | 'V' << 8 | 'F' << 16 | quint32('W') << 24;
constexpr qint16 supportedFileVersion = 300;
constexpr quint32 noCoreImage = 0xFFFFFFFF;
constexpr qint64 headerSize = 16;
constexpr qint64 checksumSize = 4;

void readWords(QDataStream &in, quint32 byteLength, QList<quint16> &words)
{
    words.reserve(words.size() + byteLength / 2);
    for (quint32 i = 0; i < byteLength / 2; ++i) {
        quint16 word = 0;
        in >> word;
        words.append(word);
    }
}

// Byte sum of everything before the checksum field.
quint32 byteSum(QFile &file)
{
    file.seek(0);
    qint64 left = file.size() - checksumSize;
    quint32 sum = 0;
    while (left > 0) {
        const QByteArray block = file.read(qMin<qint64>(left, 64 * 1024));
        if (block.isEmpty())
            break;
        for (char c : block)
            sum += quint8(c);
        left -= block.size();
    }
    return sum;
}

} // namespace

FirmwareFile::FirmwareFile(QObject *parent)
    : QObject(parent)
{
}

QString FirmwareFile::loadFile(QString fileName, int hwType)
{
    // Opening a pipe waits for a writer, and a device may never end: only a regular file is read.
    if (!QFileInfo(fileName).isFile())
        return tr("Can't open file");
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return tr("Can't open file");
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);

    quint32 magic = 0;
    in >> magic;
    if (magic != magicBVFW)
        return tr("Unknown file type");
    in >> fileVersion >> deviceType >> primaryLength >> secondaryLength;
    if (fileVersion != supportedFileVersion)
        return tr("Unsupported FW file version");
    if (quint16(deviceType) / 1000 != hwType / 1000)
        return tr("Selected firmware file not meant for the connected device type");

    // The lengths must describe this very file before anything is read by them: a header claiming
    // gigabytes would otherwise make the reader collect that many words.
    const quint32 coreLength = secondaryLength == noCoreImage ? 0 : secondaryLength;
    if (in.status() != QDataStream::Ok || primaryLength % 2 != 0 || coreLength % 2 != 0
        || headerSize + primaryLength + coreLength + checksumSize != file.size())
        return tr("File corrupted");

    readWords(in, primaryLength, ioWords);
    readWords(in, coreLength, bkWords);
    quint32 checksum = 0;
    in >> checksum;
    if (in.status() != QDataStream::Ok || byteSum(file) != checksum)
        return tr("File corrupted");
    return {};
}

QList<quint16> FirmwareFile::getBKcontents(bool &ok) const
{
    ok = !bkWords.isEmpty();
    return bkWords;
}

QList<quint16> FirmwareFile::getHostFWcontents(bool &ok) const
{
    ok = !ioWords.isEmpty();
    return ioWords;
}
