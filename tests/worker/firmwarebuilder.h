#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// Builds firmware container bytes: header, I/O-side and core images, byte-sum checksum. Fields left
// alone give a valid file for a Pexa (11000).
struct FirmwareBuilder
{
    QByteArray magic = "BVFW";
    quint16 version = 300;
    quint16 deviceType = 11000;
    QList<quint16> io;
    QList<quint16> core;
    bool hasCore = true;                  // false: secondary length 0xFFFFFFFF
    std::optional<quint32> primaryLength; // header value in place of the image's length

    QByteArray bytes() const
    {
        QByteArray b = magic;
        appendLE(b, version, 2);
        appendLE(b, deviceType, 2);
        appendLE(b, primaryLength.value_or(quint32(io.size() * 2)), 4);
        appendLE(b, hasCore ? quint32(core.size() * 2) : 0xFFFFFFFFu, 4);
        for (quint16 w : io)
            appendLE(b, w, 2);
        for (quint16 w : core)
            appendLE(b, w, 2);
        b.append(4, '\0');
        return resummed(b);
    }

    // The bytes with the checksum (the last four) made right again.
    static QByteArray resummed(QByteArray b)
    {
        quint32 sum = 0;
        for (qsizetype i = 0; i < b.size() - 4; ++i)
            sum += quint8(b[i]);
        b.chop(4);
        appendLE(b, sum, 4);
        return b;
    }

    // count words that differ from each other and from the padding word.
    static QList<quint16> words(int count, quint16 first = 0x1000)
    {
        QList<quint16> w;
        for (int i = 0; i < count; ++i)
            w << quint16(first + 3 * i);
        return w;
    }

private:
    static void appendLE(QByteArray &b, quint32 v, int size)
    {
        for (int i = 0; i < size; ++i)
            b.append(char(v >> (8 * i)));
    }
};
