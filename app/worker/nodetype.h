#pragma once

#include <QList>
#include <QMetaType>

// One node that answered a bus scan.
struct NodeType
{
    int address = 0;
    bool bootloaderMode = false; // the node runs its firmware-upgrade bootloader
    int hwType = 0;
};

Q_DECLARE_METATYPE(NodeType)
