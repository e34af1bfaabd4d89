#pragma once

#include "capability.h"
#include "parameters.h"

#include <QHash>
#include <QList>
#include <QString>

// What the worker knows when it loads a settings file into its parameter table.
struct SettingsFileLoad
{
    // A drive is connected; its model name and capabilities tell which entries it has.
    bool connected = false;
    QString deviceModelName;
    QList<Capability> capabilities;
    // For each parameter whose value picks one of the window's choices by its number, how many
    // choices the window offers.
    QHash<QString, int> choices;
};

// Loads a settings file into the worker's table. While a drive is connected its limits stay: a
// number beyond them is named with the value its widget takes in its place, and a choice beyond
// them keeps the drive's own, named too (a choice is a category: the nearest limit is another
// one). A choice that none of the window's items shows is taken as the file holds it and named.
// Returns the message for the user: empty, a text beginning "Warning: " after which the file is
// loaded, or an error, after which the table is as it was.
QString loadSettingsFile(Parameters &table, const QString &fileName, const SettingsFileLoad &load);

// Whether a load with this message took the file.
bool settingsFileLoaded(const QString &message);
