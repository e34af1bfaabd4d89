#pragma once

#include <QString>
#include <QStringList>

// The interface languages offered by the Welcome page's dropdown, read from the translation files
// (".qm") of one folder. The window shows the items and keeps the files.
struct LanguageList
{
    QStringList items;      // the dropdown's item texts, in order
    QStringList files;      // per language item, in item order: a file's full path or defaultLanguageEntry
    bool customSet = false; // a "custom.qm" file loaded: no English item and no "Add your language.."
};

// The entry of `LanguageList::files` that stands for the program's built-in English texts.
inline const QString defaultLanguageEntry = QStringLiteral("default_language");

// Every loadable "*.qm" file of `folder` (case ignored in the suffix), in case-sensitive name order,
// becomes an item named by its own translation of "English"; files that do not load are left out.
// Without a custom set the English item comes first and "Add your language.." last; that last item
// has no file. A missing folder gives just those two items.
LanguageList readLanguageList(const QString &folder);
