#pragma once

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

// One signal of the drive's scope: what it is, how to scale its raw samples and, after a download,
// its samples as (seconds from the first sample, value in unit) pairs.
struct CaptureData
{
    QList<QPair<double, double>> samples;
    QString label;
    QString id;
    QString unit;
    double scale = 1.0;
    QString group;
    bool selected = false;
    int channelMask = 0;
    bool unsignedSample = false;
};

Q_DECLARE_METATYPE(CaptureData)
