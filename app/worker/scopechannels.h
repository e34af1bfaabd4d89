#pragma once

#include "capturedata.h"

#include <QList>

// The scope signals the program can capture, in the order in which the drive records them.
// currentScale: raw current counts per ampere.
QList<CaptureData> scopeChannelCatalogue(float currentScale);

// Index of the signal with that identifier, -1 when there is none.
int scopeChannelIndex(const QList<CaptureData> &channels, const QString &id);

// The channel mask of the signals whose flag is set (flags in catalogue order; extra flags on
// either side are ignored).
int scopeChannelMask(const QList<CaptureData> &channels, const QList<bool> &flags);

// One flag per signal: its bit is set in mask.
QList<bool> scopeChannelFlags(const QList<CaptureData> &channels, unsigned mask);

// Marks the signals of mask as selected (and the others not); returns how many are.
int selectScopeChannels(QList<CaptureData> &channels, unsigned mask);

// Sorts one downloaded sample into its signal. The drive records the selected signals in turn, in
// catalogue order, one round every samplePeriod seconds; raw is read unsigned for signals that
// say so. Nothing happens while no signal is selected.
void storeCaptureSample(QList<CaptureData> &channels, double samplePeriod, int sampleIndex, int raw);
