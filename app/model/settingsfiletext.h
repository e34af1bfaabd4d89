#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The form of a drive settings file, both ways. INI text: the section [BVT3Params] holds the entries'
// keys "<n>\<key>" (n from 1, no leading zeros) and "size", the section [Header] the format and
// program versions. Numbers are written as settingsFileNumber writes them, whole numbers in decimal,
// flags as "true" or "false", texts as they stand.

// The line end this build writes: the platform's own. The reader takes both.
#ifdef Q_OS_WIN
inline constexpr char settingsFileLineEnd[] = "\r\n";
#else
inline constexpr char settingsFileLineEnd[] = "\n";
#endif

inline constexpr char settingsEntriesSection[] = "BVT3Params";
inline constexpr char settingsHeaderSection[] = "Header";

// A number as the file holds it: 15 significant digits, as the program has always written them,
// unless those would read back beyond the range of numbers (the largest doubles): then as many as
// it takes to read back.
QString settingsFileNumber(double v);

// A settings file read strictly about values and tolerantly about layout. Every field goes through
// one of the typed readers below, which take any decimal spelling of a number (a whole one where a
// whole number is asked for) and refuse anything else, naming the line, the key and the reason.
// Layout carries no meaning: a byte order mark, LF, CR LF or CR line ends, blanks around sections,
// keys and values, blank and comment lines (";" or "#"), and sections and keys no one reads.
class SettingsFileText
{
public:
    // Reads at most maxBytes of a regular file. A missing or unreadable file reads as an empty text.
    SettingsFileText(const QString &fileName, qint64 maxBytes);

    // The file was taken whole: a regular file of at most maxBytes.
    bool takenWhole() const { return whole; }
    // The first line that is no section, key or comment, or that gives a key again with another
    // text, as the refusal names it; empty when there is none.
    const QString &formFault() const { return fault; }
    // The first field read so far that was refused, as the refusal names it; empty when none was.
    const QString &fieldFault() const { return refusal; }

    // A field by section and key ("Header", "DRCVersion"); unset when the file does not hold it, or
    // when its text is refused.
    std::optional<QString> text(const char *section, const QString &key);
    std::optional<double> number(const char *section, const QString &key);
    std::optional<int> integer(const char *section, const QString &key);
    std::optional<bool> flag(const char *section, const QString &key);

    // Refuses a field that differs from what the program holds for it (`own`), named as the typed
    // readers name the fields they refuse; the first refusal stays the one reported.
    void refuseOtherThan(const char *section, const QString &key, const QString &own);

private:
    struct Field
    {
        QByteArray text;
        int line = 0;
    };

    void parse(const QByteArray &bytes);
    std::optional<Field> field(const char *section, const QString &key) const;
    template<class T, class Reason>
    std::optional<T> checked(const char *section, const QString &key,
                             std::optional<T> (*read)(const QByteArray &, Reason *));

    QHash<QByteArray, Field> fields; // "section/key" to its value text and line
    bool whole = true;
    QString fault;
    QString refusal;
};
