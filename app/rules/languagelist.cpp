/*
 * Loads each translation file just long enough to ask it for its own language name, then puts the
 * built-in entries around the result unless a custom set was found.
 */
#include "languagelist.h"

#include <QDir>
#include <QTranslator>

#include <algorithm>

namespace {

// Each translation names its own language in its translation of this text.
const char *const languageNameSource = QT_TRANSLATE_NOOP("MW", "English");

} // namespace

LanguageList readLanguageList(const QString &folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Unsorted);
    // The directory listing comes unsorted, so this sort alone fixes the order of the items.
    std::sort(names.begin(), names.end());

    LanguageList list;
    for (const QString &name : std::as_const(names)) {
        const QString path = folder + QLatin1Char('/') + name;
        QTranslator translation;
        if (!translation.load(path))
            continue;
        if (path.endsWith(QLatin1String("custom.qm")))
            list.customSet = true;
        list.items.append(translation.translate("MW", languageNameSource));
        list.files.append(path);
    }

    // With two loaded files and no custom set, items holds four texts and files three paths, and
    // indexes 0 to 2 still match.
    if (!list.customSet) {
        list.items.prepend(QStringLiteral("English"));
        list.items.append(QStringLiteral("Add your language.."));
        list.files.prepend(defaultLanguageEntry);
    }
    return list;
}
