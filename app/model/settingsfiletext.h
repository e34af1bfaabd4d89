#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The form of a drive settings file, both ways. INI text: the section [BVT3Params] holds the entries'
// keys "<n>\<key>" (n from 1, no leading zeros) and "size", the section [Header] the format and
// program versions. Numbers are written as QString::number(v, 'g', 15) writes them, whole numbers in
// decimal, flags as "true" or "false", texts as they stand.

// The line end this build writes: the platform's own. The reader takes both.
#ifdef Q_OS_WIN
inline constexpr char settingsFileLineEnd[] = "\r\n";
#else
inline constexpr char settingsFileLineEnd[] = "\n";
#endif

inline constexpr char settingsEntriesSection[] = "BVT3Params";
inline constexpr char settingsHeaderSection[] = "Header";

QString settingsFileNumber(double v);

// A settings file read strictly: every field goes through one of the typed readers below, which take
// exactly the forms the writer writes. A field present in any other form marks the file as refused,
// so a field added later is checked without anyone remembering to.
class SettingsFileText
{
public:
    // Reads at most maxBytes of a regular file. A missing or unreadable file reads as an empty text.
    SettingsFileText(const QString &fileName, qint64 maxBytes);

    // The file was taken whole: a regular file of at most maxBytes.
    bool takenWhole() const { return whole; }
    // Every line is empty, a section the writer writes, or a key the writer writes in that section,
    // each key once.
    bool wellFormed() const { return formed; }
    // A field read so far was present in a form the writer never writes.
    bool fieldRefused() const { return refused; }

    // A field by section and key ("Header", "DRCVersion"); unset when the file does not hold it, or
    // when its text is refused.
    std::optional<QString> text(const char *section, const QString &key);
    std::optional<double> number(const char *section, const QString &key);
    std::optional<int> integer(const char *section, const QString &key);
    std::optional<bool> flag(const char *section, const QString &key);

private:
    void parse(const QByteArray &bytes);
    std::optional<QByteArray> field(const char *section, const QString &key) const;
    template<class T>
    std::optional<T> checked(std::optional<QByteArray> text, std::optional<T> (*read)(const QByteArray &));

    QHash<QByteArray, QByteArray> fields; // "section/key" to its value text
    bool whole = true;
    bool formed = true;
    bool refused = false;
};
