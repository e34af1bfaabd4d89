#include "settingsfiletext.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace {

constexpr const char *entryKeys[] = {"addr", "max", "min", "name", "offset", "readonly", "scaling", "value"};
constexpr const char *headerKeys[] = {"DRCVersion", "TuneloVersion", "TuneloVersionInt"};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "-", digits, a full stop and digits, "e", a sign and digits, each part but the first digits
// optional: the forms QString::number(v, 'g', 15) writes. A whole number is "-" and digits.
bool isDecimalNumber(const QByteArray &text, bool whole)
{
    qsizetype i = text.startsWith('-') ? 1 : 0;
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < text.size() && isDigit(text.at(i)))
            ++i;
        return i > start;
    };
    const auto next = [&](const char *chars) {
        if (i >= text.size() || !std::strchr(chars, text.at(i)))
            return false;
        ++i;
        return true;
    };
    if (!digits())
        return false;
    if (!whole) {
        if (next(".") && !digits())
            return false;
        if (next("e") && !(next("+-") && digits()))
            return false;
    }
    return i == text.size();
}

// A number beyond its type's range (1e400) is no number the writer wrote.
template<class T>
std::optional<T> readNumber(const QByteArray &text)
{
    if (!isDecimalNumber(text, std::is_integral_v<T>))
        return std::nullopt;
    T value{};
    const char *end = text.constData() + text.size();
    const auto result = std::from_chars(text.constData(), end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::optional<bool> readFlag(const QByteArray &text)
{
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return std::nullopt;
}

std::optional<QString> readText(const QByteArray &text)
{
    return QString::fromUtf8(text);
}

bool isEntryKey(const QByteArray &key)
{
    const qsizetype backslash = key.indexOf('\\');
    if (backslash < 1 || key.at(0) == '0'
        || !std::all_of(key.cbegin(), key.cbegin() + backslash, [](char c) { return isDigit(c); }))
        return false;
    const QByteArray name = key.mid(backslash + 1);
    return std::any_of(std::cbegin(entryKeys), std::cend(entryKeys), [&](const char *k) { return name == k; });
}

bool isKnownKey(const QByteArray &section, const QByteArray &key)
{
    if (section == settingsEntriesSection)
        return key == "size" || isEntryKey(key);
    if (section == settingsHeaderSection)
        return std::any_of(std::cbegin(headerKeys), std::cend(headerKeys), [&](const char *k) { return key == k; });
    return false;
}

} // namespace

QString settingsFileNumber(double v)
{
    return QString::number(v, 'g', 15);
}

SettingsFileText::SettingsFileText(const QString &fileName, qint64 maxBytes)
{
    // A pipe or a device (a link to /dev/zero) reports size 0 and may never end, and opening a pipe
    // waits for a writer: only a regular file is opened, and no more of it is read than may be taken.
    const QFileInfo info(fileName);
    if (!info.exists())
        return;
    if (!info.isFile()) {
        whole = false;
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Replaced by something else since the look above.
    if (file.isSequential()) {
        whole = false;
        return;
    }
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        whole = false;
        return;
    }
    parse(bytes);
}

void SettingsFileText::parse(const QByteArray &bytes)
{
    QByteArray section;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2);
            formed = formed && (section == settingsEntriesSection || section == settingsHeaderSection);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        const QByteArray path = section + '/' + key;
        if (equals < 0 || !isKnownKey(section, key) || fields.contains(path)) {
            formed = false;
            continue;
        }
        fields.insert(path, line.mid(equals + 1));
    }
}

std::optional<QByteArray> SettingsFileText::field(const char *section, const QString &key) const
{
    const auto it = fields.constFind(QByteArray(section) + '/' + key.toUtf8());
    return it == fields.cend() ? std::nullopt : std::optional<QByteArray>(*it);
}

template<class T>
std::optional<T> SettingsFileText::checked(std::optional<QByteArray> text, std::optional<T> (*read)(const QByteArray &))
{
    if (!text)
        return std::nullopt;
    const std::optional<T> value = read(*text);
    refused = refused || !value;
    return value;
}

std::optional<QString> SettingsFileText::text(const char *section, const QString &key)
{
    return checked(field(section, key), readText);
}

std::optional<double> SettingsFileText::number(const char *section, const QString &key)
{
    return checked(field(section, key), readNumber<double>);
}

std::optional<int> SettingsFileText::integer(const char *section, const QString &key)
{
    return checked(field(section, key), readNumber<int>);
}

std::optional<bool> SettingsFileText::flag(const char *section, const QString &key)
{
    return checked(field(section, key), readFlag);
}
