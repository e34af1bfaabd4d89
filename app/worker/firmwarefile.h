#pragma once

#include <QList>
#include <QObject>
#include <QString>

// A drive firmware container (".bvf"): the image of the drive's I/O processor and, for drives with a
// separate motion-control core, the core's image, with the hardware family it is made for and a
// byte-sum checksum. Each load appends to the lists, so each file gets a fresh object.
class FirmwareFile : public QObject
{
    Q_OBJECT

public:
    explicit FirmwareFile(QObject *parent = nullptr);

    // Reads and checks the file for a drive of hardware type hwType. Empty on success, else the
    // translated reason; the lists are only meaningful after a success.
    QString loadFile(QString fileName, int hwType);

    // The core image and the I/O-side image as loaded; ok tells whether the section holds any word.
    QList<quint16> getBKcontents(bool &ok) const;
    QList<quint16> getHostFWcontents(bool &ok) const;

    QList<quint16> bkWords; // core image
    QList<quint16> ioWords; // I/O-side image
    qint16 fileVersion = 0;
    qint16 deviceType = 0;
    quint32 primaryLength = 0;
    quint32 secondaryLength = 0;
};
