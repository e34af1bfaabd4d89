/*
 * Loads INI-style text into a hash of raw values and hands these out as typed fields. The
 * constructor reads the bytes under a size limit and parse() stores each value with its line
 * number; the typed readers then give checked() a conversion function, and it looks the value up,
 * converts it and keeps the message of the first refusal. Faults of form and refused fields are
 * recorded apart, so neither hides the other. An absent field and a refused one both come back
 * unset; fieldFault() tells whether there was a refusal.
 */
#include "settingsfiletext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

enum class Reason { NotANumber, NotWhole, BeyondRange, NotAFlag };

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A sign, digits with or without a full stop and more digits (at least one digit in all), and an
// exponent: the decimal spellings of a number, and nothing else (no "0x10", "1,5", "inf" or "nan").
bool isDecimalNumber(const QByteArray &text)
{
    qsizetype i = 0;
    const auto sign = [&] {
        if (i < text.size() && (text.at(i) == '+' || text.at(i) == '-'))
            ++i;
    };
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < text.size() && isDigit(text.at(i)))
            ++i;
        return i - start;
    };
    sign();
    // Digits on both sides of the full stop are counted together, so "5." and ".5" pass and "."
    // alone does not.
    qsizetype mantissa = digits();
    if (i < text.size() && text.at(i) == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < text.size() && (text.at(i) == 'e' || text.at(i) == 'E')) {
        ++i;
        sign();
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

std::optional<double> readNumber(const QByteArray &text, Reason *reason)
{
    *reason = Reason::NotANumber;
    if (!isDecimalNumber(text))
        return std::nullopt;
    // from_chars takes no plus sign.
    const char *begin = text.constData() + (text.startsWith('+') ? 1 : 0);
    const char *end = text.constData() + text.size();
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    // The spelling has been checked already, so what fails here is the size, as with "1e999".
    if (result.ec != std::errc() || result.ptr != end) {
        *reason = Reason::BeyondRange;
        return std::nullopt;
    }
    return value;
}

std::optional<int> readWholeNumber(const QByteArray &text, Reason *reason)
{
    const std::optional<double> value = readNumber(text, reason);
    if (!value)
        return std::nullopt;
    // The value counts, not the spelling: "3.0" and "1e3" pass as whole, "2.5" does not.
    if (*value != std::trunc(*value)) {
        *reason = Reason::NotWhole;
        return std::nullopt;
    }
    // Tested before the cast, since converting a double outside the range of int is undefined
    // behaviour; 2147483648 is refused here.
    if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        *reason = Reason::BeyondRange;
        return std::nullopt;
    }
    return int(*value);
}

// As the settings class has always read a flag, but only in the spellings it writes or reads as
// plainly true or false.
std::optional<bool> readFlag(const QByteArray &text, Reason *reason)
{
    const QByteArray lower = text.toLower();
    if (lower.isEmpty() || lower == "0" || lower == "false")
        return false;
    if (lower == "1" || lower == "true")
        return true;
    *reason = Reason::NotAFlag;
    return std::nullopt;
}

std::optional<QString> readText(const QByteArray &text, Reason *)
{
    return QString::fromUtf8(text);
}

QString reasonText(Reason reason)
{
    switch (reason) {
    case Reason::NotANumber:
        return QCoreApplication::translate("settingsfile", R"(line %1: %2: "%3" is not a number)");
    case Reason::NotWhole:
        return QCoreApplication::translate("settingsfile", R"(line %1: %2: "%3" is not a whole number)");
    case Reason::BeyondRange:
        return QCoreApplication::translate("settingsfile", R"(line %1: %2: "%3" lies beyond the range of numbers)");
    case Reason::NotAFlag:
        break;
    }
    return QCoreApplication::translate("settingsfile", R"(line %1: %2: "%3" is neither true nor false)");
}

// The message's parts from the file go into rich text, so they are escaped.
QString escaped(const QByteArray &text)
{
    return QString::fromUtf8(text).toHtmlEscaped();
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

QString settingsFileNumber(double v)
{
    const QString text = QString::number(v, 'g', 15);
    Reason reason;
    // With 15 digits the largest double prints as 1.79769313486232e+308, rounded up past the
    // range, and would be refused on reading, so it gets 17 digits. Infinity and NaN skip the
    // test, since readNumber() refuses them at either length.
    if (std::isfinite(v) && !readNumber(text.toLatin1(), &reason))
        return QString::number(v, 'g', 17);
    return text;
}

SettingsFileText::SettingsFileText(const QString &fileName, qint64 maxBytes)
{
    // A pipe or a device (a link to /dev/zero) reports size 0 and may never end, and opening a pipe
    // waits for a writer: only a regular file is opened, and no more of it is read than may be taken.
    const QFileInfo info(fileName);
    // A missing file leaves whole true and the hash empty, unlike a pipe or an oversized file,
    // which clears whole.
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
    // One byte more than the file holds tells a file that grew meanwhile (or lies about its size).
    const qint64 expected = std::min(file.size(), maxBytes);
    const QByteArray bytes = file.read(expected + 1);
    // With maxBytes 100 and a file of 250 bytes, 101 are asked for and the file is turned down.
    // Nothing is parsed then, because a cut last line could pass for a complete one: "1500" might
    // read as "15".
    if (bytes.size() > expected) {
        whole = false;
        return;
    }
    parse(bytes);
}

void SettingsFileText::parse(const QByteArray &bytes)
{
    const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    const QByteArrayView text(bytes);
    // Trimming does not remove the mark, so left in place it would make a "[Header]" on the first
    // line count as a fault.
    qsizetype at = text.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    QByteArray section;
    for (int number = 1; at < text.size(); ++number) {
        qsizetype end = at;
        while (end < text.size() && text.at(end) != '\n' && text.at(end) != '\r')
            ++end;
        const QByteArrayView line = text.sliced(at, end - at).trimmed();
        // CR LF is stepped over as one end, otherwise line numbers would run double. After a last
        // line without an end, at becomes size + 1, which just ends the loop.
        at = end + (text.sliced(end).startsWith("\r\n") ? 2 : 1);

        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        // An opening and a closing bracket mean at least two characters, so the length below
        // cannot go negative; "[]" gives an empty section name.
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.sliced(1, line.size() - 2).trimmed().toByteArray();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        const QByteArrayView key = equals < 0 ? QByteArrayView() : line.first(equals).trimmed();
        // Holds for "abc" and for "=5" alike. Reading goes on, so later fields stay available.
        if (key.isEmpty()) {
            if (fault.isEmpty())
                fault = QCoreApplication::translate("settingsfile", R"(line %1: "%2" is no section, key or comment)")
                            .arg(QString::number(number), escaped(line.toByteArray()));
            continue;
        }
        const Field value{line.sliced(equals + 1).trimmed().toByteArray(), number};
        const QByteArray path = section + '/' + key.toByteArray();
        // The first value given for a key stays. A repeat is compared as text: "1" after "1"
        // passes, "1.0" after "1" is a fault.
        const auto given = fields.constFind(path);
        if (given == fields.cend())
            fields.insert(path, value);
        else if (given->text != value.text && fault.isEmpty())
            fault = QCoreApplication::translate("settingsfile", R"(line %1: %2: "%3" differs from "%4" on line %5)")
                        .arg(QString::number(number), escaped(key.toByteArray()), escaped(value.text),
                             escaped(given->text), QString::number(given->line));
    }
}

std::optional<SettingsFileText::Field> SettingsFileText::field(const char *section, const QString &key) const
{
    // Must build the path exactly as parse() does, as bytes with the same separator; the lookup is
    // case-sensitive.
    const auto it = fields.constFind(QByteArray(section) + '/' + key.toUtf8());
    return it == fields.cend() ? std::nullopt : std::optional<Field>(*it);
}

// Both types are deduced from the reader passed in; the reason type is a parameter because the
// header cannot name the enum local to this source file.
template<class T, class Why>
std::optional<T> SettingsFileText::checked(const char *section, const QString &key,
                                           std::optional<T> (*read)(const QByteArray &, Why *))
{
    const std::optional<Field> f = field(section, key);
    if (!f)
        return std::nullopt;
    Why reason = Why::NotANumber;
    const std::optional<T> value = read(f->text, &reason);
    if (!value && refusal.isEmpty())
        refusal = reasonText(reason).arg(QString::number(f->line), escaped(key), escaped(f->text));
    return value;
}

std::optional<QString> SettingsFileText::text(const char *section, const QString &key)
{
    return checked(section, key, readText);
}

std::optional<double> SettingsFileText::number(const char *section, const QString &key)
{
    return checked(section, key, readNumber);
}

std::optional<int> SettingsFileText::integer(const char *section, const QString &key)
{
    return checked(section, key, readWholeNumber);
}

std::optional<bool> SettingsFileText::flag(const char *section, const QString &key)
{
    return checked(section, key, readFlag);
}

// Does no comparison itself: the caller has to have found the difference. A field the file lacks
// records nothing.
void SettingsFileText::refuseOtherThan(const char *section, const QString &key, const QString &own)
{
    const std::optional<Field> f = field(section, key);
    if (!f || !refusal.isEmpty())
        return;
    refusal = QCoreApplication::translate("settingsfile", R"(line %1: %2: "%3" differs from the program's %4)")
                  .arg(QString::number(f->line), escaped(key), escaped(f->text), escaped(own));
}
