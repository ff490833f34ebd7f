/*
 * Reads and edits INI files by turning the whole text into a list of lines, each kept as written
 * beside the section or key name found in it. A lookup finds the section's range of lines first
 * and then scans that range for the key. A change alters the list and writes all of it back, so
 * comments, blank lines and unknown lines survive. Nothing is cached between calls: each one reads
 * the file again. The integer functions are thin layers over the string ones.
 */
#include "platform/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <limits>

namespace {

// One line of the file. Only raw is ever written back; the other fields serve the searches, so a
// changed line must have its new text in raw.
struct IniLine
{
    QString raw;
    QString section; // for a section header: its name
    QString key;     // for a key line: its name
    bool isSection = false;
    bool isKey = false;
};

// A file that cannot be opened gives an empty list, the same as an empty file, and so the getters
// fall back to their defaults.
QList<IniLine> ReadLines(const QString& file)
{
    QList<IniLine> lines;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (int i = 0; i < raw.size(); ++i) {
        QString r = raw[i];
        // Splitting at the line feed alone takes both kinds of line ending; the carriage return of
        // a Windows ending is removed here.
        if (r.endsWith(QLatin1Char('\r')))
            r.chop(1);
        // "a=1\r\n" splits into "a=1\r" and an empty piece. Kept, that piece would add a blank
        // line to the file at every write.
        if (i == raw.size() - 1 && r.isEmpty())
            break; // the file's final newline
        IniLine line;
        line.raw = r;
        const QString t = r.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            const int close = t.indexOf(QLatin1Char(']'));
            line.isSection = true;
            // "[ Main ] x" has its bracket at 7, so six characters are taken and trimmed to
            // "Main". Without a closing bracket the rest of the line is the name.
            line.section = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        } else if (!t.isEmpty() && !t.startsWith(QLatin1Char(';'))) {
            const int eq = t.indexOf(QLatin1Char('='));
            // A line that starts with the equals sign has no name and is no key; it is still kept
            // as text.
            if (eq > 0) {
                line.isKey = true;
                line.key = t.left(eq).trimmed();
            }
        }
        lines.append(line);
    }
    return lines;
}

// Ends every line with CR LF, whatever ending it was read with.
bool WriteLines(const QString& file, const QList<IniLine>& lines)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (const IniLine& l : lines) {
        out += l.raw.toUtf8();
        out += "\r\n";
    }
    f.write(out);
    // The new text takes the file's place only here; commit also reports a write that failed
    // before it, so the result of write needs no check of its own.
    return f.commit();
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Expects the text of a key line. Only the first equals sign divides it: url="a=b" gives a=b.
QString ValueOf(const QString& raw)
{
    const int eq = raw.indexOf(QLatin1Char('='));
    QString v = raw.mid(eq + 1).trimmed();
    // The size check keeps a value that is one lone quote from counting as a pair.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v;
}

// Index range [begin, end) of the lines inside the section (after its header); begin = -1 when
// the section does not exist.
std::pair<int, int> FindSection(const QList<IniLine>& lines, const QString& section)
{
    // The first section of that name wins; a later one with the same name is not looked at.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isSection && SameName(lines[i].section, section)) {
            int end = i + 1;
            while (end < lines.size() && !lines[end].isSection)
                ++end;
            return {i + 1, end};
        }
    }
    return {-1, -1};
}

} // namespace

QString GetProfileString(const QString& file, const QString& section, const QString& key,
                         const QString& defaultValue)
{
    const QList<IniLine> lines = ReadLines(file);
    const auto [begin, end] = FindSection(lines, section);
    if (begin < 0)
        return defaultValue;
    for (int i = begin; i < end; ++i) {
        if (lines[i].isKey && SameName(lines[i].key, key))
            return ValueOf(lines[i].raw);
    }
    return defaultValue;
}

int GetProfileInt(const QString& file, const QString& section, const QString& key, int defaultValue)
{
    // A marker stands for "not found", so that a key with an empty value gives 0 and not the
    // default.
    static const QString missing = QStringLiteral("\x01missing\x01");
    const QString v = GetProfileString(file, section, key, missing);
    if (v == missing)
        return defaultValue;
    int i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == QLatin1Char('-') || v[i] == QLatin1Char('+'))) {
        negative = v[i] == QLatin1Char('-');
        ++i;
    }
    qint64 n = 0;
    // Stops at the first character that is no ASCII digit: "-12px" gives -12. isDigit alone would
    // also accept the digits of other scripts.
    for (; i < v.size() && v[i].isDigit() && v[i].unicode() < 128; ++i) {
        n = n * 10 + (v[i].unicode() - '0');
        // Leaving the loop as soon as the int range is passed keeps n itself from overflowing on a
        // long run of digits; "9999999999" becomes 2147483647 below.
        if (n > std::numeric_limits<int>::max())
            break;
    }
    n = std::min<qint64>(n, std::numeric_limits<int>::max());
    return static_cast<int>(negative ? -n : n);
}

bool WriteProfileString(const QString& file, const QString& section, const QString& key, const QString& value)
{
    QList<IniLine> lines = ReadLines(file);
    IniLine kv;
    kv.raw = key + QLatin1Char('=') + value;
    kv.isKey = true;
    kv.key = key;
    auto [begin, end] = FindSection(lines, section);
    if (begin < 0) {
        IniLine header;
        header.raw = QLatin1Char('[') + section + QLatin1Char(']');
        header.isSection = true;
        header.section = section;
        lines.append(header);
        lines.append(kv);
        return WriteLines(file, lines);
    }
    for (int i = begin; i < end; ++i) {
        if (lines[i].isKey && SameName(lines[i].key, key)) {
            kv.raw = lines[i].key + QLatin1Char('=') + value; // keep the key's spelling
            lines[i] = kv;
            return WriteLines(file, lines);
        }
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    int at = end;
    // With the header at 0, a key at 1, a blank at 2 and the next header at 3, at goes from 3 to
    // 2. It never passes begin, so the key stays below its header.
    while (at > begin && lines[at - 1].raw.trimmed().isEmpty())
        --at;
    lines.insert(at, kv);
    return WriteLines(file, lines);
}

bool WriteProfileInt(const QString& file, const QString& section, const QString& key, int value)
{
    return WriteProfileString(file, section, key, QString::number(value));
}

bool DeleteProfileKey(const QString& file, const QString& section, const QString& key)
{
    QList<IniLine> lines = ReadLines(file);
    const auto [begin, end] = FindSection(lines, section);
    // A section or key that is not there counts as deleted, and the file is left unwritten.
    if (begin < 0)
        return true;
    for (int i = begin; i < end; ++i) {
        if (lines[i].isKey && SameName(lines[i].key, key)) {
            lines.removeAt(i);
            return WriteLines(file, lines);
        }
    }
    return true;
}

bool DeleteProfileSection(const QString& file, const QString& section)
{
    QList<IniLine> lines = ReadLines(file);
    const auto [begin, end] = FindSection(lines, section);
    if (begin < 0)
        return true;
    lines.erase(lines.begin() + (begin - 1), lines.begin() + end);
    return WriteLines(file, lines);
}

QStringList GetProfileKeys(const QString& file, const QString& section)
{
    QStringList keys;
    const QList<IniLine> lines = ReadLines(file);
    const auto [begin, end] = FindSection(lines, section);
    // A missing section has begin -1 and gives an empty list.
    for (int i = begin; begin >= 0 && i < end; ++i) {
        if (lines[i].isKey)
            keys.append(lines[i].key);
    }
    return keys;
}

QStringList GetProfileSections(const QString& file)
{
    QStringList sections;
    for (const IniLine& l : ReadLines(file)) {
        if (l.isSection)
            sections.append(l.section);
    }
    return sections;
}
