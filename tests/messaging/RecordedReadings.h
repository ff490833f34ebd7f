#pragma once

// What the reader reads of every letter the tests hold, one line a letter, as the record beside
// the tests keeps it (tests/messaging/readings/*.tsv, MailReadingsTest.cpp): the letters (the
// reference table's, the letter fuzzer's seeds, Python's own test letters, and the changed
// letters the judge reads), their sweeps' variants, and the line of a reading.
//
// A line is the letter's identity ("python:msg_01.txt whole", "table:1a2b3c4d cut@120-135", a run
// of cuts that read alike being one line) and its reading, tab-separated:
//     s:<subject>  f:<sender>  d:<date>  raw:<0|1>  w:<words>:<digest>  dep:<rule>  p:<file>|<file>...
// subject and sender as the first 8 hex digits of the SHA-256 of their text ("-" for none), the date
// as ISO 8601 as read (its zone as read; "-" for none), raw whether the letter is shown raw, the
// number of words of the texts shown and a digest of them, the named departure from Python's reading
// its record names ("-" for none; tests/messaging/readings/departures.tsv), and each file part as
// <name digest>,<type>,<first 16 hex digits of the SHA-256 of its bytes>,<1 when 不完整> (of a cut
// letter, the words a blank or a mark ends, and "~" for the bytes of a file called 不完整). Nothing
// of a letter's own text is kept: digests only.

#include "LetterMutants.h"
#include "LetterReading.h"
#include "MailReferenceTable.h"

#include "platform/mail/MailMime.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>

#include <map>
#include <vector>

namespace recorded_readings {

// A letter the tests hold, under a key that stays when other letters join.
struct Source
{
    QString key; // "python:msg_15.txt", "table:" and the first 8 hex digits of the letter's SHA-1,
                 // "seed:<name>"
    QByteArray letter;
};

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline std::vector<Source> TableSources()
{
    std::vector<Source> letters;
    for (const QByteArray& letter : mailreader::TableLetters())
        letters.push_back(
            {QStringLiteral("table:") +
                 QString::fromLatin1(
                     QCryptographicHash::hash(letter, QCryptographicHash::Sha1).toHex().left(8)),
             letter});
    return letters;
}

// Python's own test letters, under their file names (never their folder's path).
inline std::vector<Source> PythonSources()
{
    std::vector<Source> letters;
    for (const QString& path : mailreader::PythonTestLetters())
        letters.push_back({QStringLiteral("python:") + QFileInfo(path).fileName(), ReadBytes(path)});
    return letters;
}

// The letter fuzzer's seed letters, as scripts/mail-letter-seeds writes them.
inline std::vector<Source> SeedSources(const QString& sourceDir)
{
    QTemporaryDir folder;
    QProcess script;
    script.start(QStringLiteral("/bin/bash"),
                 {sourceDir + QStringLiteral("/scripts/mail-letter-seeds"), folder.path()});
    std::vector<Source> letters;
    if (!script.waitForFinished(60000) || script.exitCode() != 0)
        return letters;
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files, QDir::Name))
        letters.push_back({QStringLiteral("seed:") + name, ReadBytes(QDir(folder.path()).filePath(name))});
    return letters;
}

// ---- the changed letters the judge reads (MailLetterJudgeTest) ----

// How many changed letters each letter gives, each from a seed of its own: the letter's key and the
// number of the change.
constexpr int kChangesPerLetter = 6;

inline uint32_t ChangeSeed(const QString& batch, const QString& key, int change)
{
    const QByteArray hash = QCryptographicHash::hash(
        (batch + u'/' + key + u'/' + QString::number(change)).toUtf8(), QCryptographicHash::Sha1);
    return qFromBigEndian<uint32_t>(hash.constData());
}

struct Changed
{
    QString what; // "table:1a2b3c4d/3: lines removed, line duplicated"
    QByteArray letter;
};

// The letters changed as mail programs, servers and cut downloads change them (LetterMutants.h),
// kChangesPerLetter of each, from the batch's seed.
inline std::vector<Changed> ChangedLetters(const std::vector<Source>& sources, const QString& batch)
{
    std::vector<Changed> changed;
    for (const Source& source : sources) {
        for (int k = 0; k < kChangesPerLetter; ++k) {
            // (seeded by the key the batch was first made with: "msg_15.txt", "table-1a2b3c4d")
            QString seedKey = source.key;
            seedKey.replace(QStringLiteral("python:"), QString())
                .replace(QStringLiteral("table:"), QStringLiteral("table-"));
            letter_mutants::CMutator mutator(ChangeSeed(batch, seedKey, k));
            std::vector<letter_mutants::Change> changes;
            const QByteArray letter = mutator.Mutate(source.letter, 3, &changes);
            QString what = source.key + u'/' + QString::number(k) + u':';
            for (const letter_mutants::Change change : changes)
                what += u' ' + QString::fromLatin1(letter_mutants::ChangeName(change)) + u',';
            changed.push_back({what.chopped(1), letter});
        }
    }
    return changed;
}

// ---- the sweeps' variants ----

// The lines of a letter: where each begins and where its text ends (before its line end).
inline std::vector<std::pair<qsizetype, qsizetype>> LinesOf(const QByteArray& letter)
{
    std::vector<std::pair<qsizetype, qsizetype>> lines;
    for (qsizetype at = 0; at < letter.size();) {
        qsizetype end = at;
        while (end < letter.size() && letter[end] != '\n' && letter[end] != '\r')
            ++end;
        lines.emplace_back(at, end);
        at = end + (letter.mid(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

// Where the empty lines that end headers stand: after lines that are all header fields and their
// continuations, from the letter's beginning, a boundary line or an empty line on.
inline std::vector<qsizetype> HeaderBlankLines(const QByteArray& letter)
{
    static const QRegularExpression field(QStringLiteral("^[!-9;-~]+:"));
    std::vector<qsizetype> found;
    bool header = true;
    bool fields = false;
    for (const auto& [at, end] : LinesOf(letter)) {
        const QByteArray line = letter.mid(at, end - at);
        if (line.isEmpty()) {
            if (header && fields)
                found.push_back(at);
            header = true;
            fields = false;
        } else if (line.startsWith("--")) {
            header = true;
            fields = false;
        } else if (header && (field.match(QString::fromLatin1(line)).hasMatch() ||
                              (fields && (line[0] == ' ' || line[0] == '\t')))) {
            fields = true;
        } else {
            header = false;
        }
    }
    return found;
}

struct Variant
{
    QString what;       // "whole", "blank#2 removed", "word#1 spoiled", "cut@120"
    qsizetype cut = -1; // where a cut variant ends, for runs of cuts that read alike
    QByteArray letter;
};

// The letter as the sweeps change it: whole; each header's blank line removed, made of a space, made
// of a tab; each encoded word with a byte of its text set to 0xFF; cut short at every byte.
inline std::vector<Variant> VariantsOf(const QByteArray& letter)
{
    std::vector<Variant> variants;
    variants.push_back({QStringLiteral("whole"), -1, letter});
    const std::vector<qsizetype> blanks = HeaderBlankLines(letter);
    for (size_t i = 0; i < blanks.size(); ++i) {
        const qsizetype at = blanks[i];
        qsizetype next = at;
        while (next < letter.size() && letter[next] != '\n' && letter[next] != '\r')
            ++next;
        next += letter.mid(next, 2) == "\r\n" ? 2 : 1;
        const QByteArray end = letter.mid(at, next - at);
        const QString blank = QStringLiteral("blank#%1 ").arg(i + 1);
        variants.push_back({blank + QStringLiteral("removed"), -1, letter.left(at) + letter.mid(next)});
        variants.push_back(
            {blank + QStringLiteral("space"), -1, letter.left(at) + ' ' + end + letter.mid(next)});
        variants.push_back(
            {blank + QStringLiteral("tab"), -1, letter.left(at) + '\t' + end + letter.mid(next)});
    }
    static const QRegularExpression word(QStringLiteral("=\\?[^?\\s]+\\?[bBqQ]\\?([^?\\s]+)\\?="));
    int words = 0;
    for (auto it = word.globalMatch(QString::fromLatin1(letter)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QByteArray spoiled = letter;
        spoiled[match.capturedStart(1) + match.capturedLength(1) / 2] = '\xFF';
        variants.push_back({QStringLiteral("word#%1 spoiled").arg(++words), -1, spoiled});
    }
    for (qsizetype cut = 1; cut < letter.size(); ++cut)
        variants.push_back({QStringLiteral("cut@%1").arg(cut), cut, letter.left(cut)});
    return variants;
}

// ---- a reading ----

inline QString Digest(const QByteArray& bytes, int digits = 8)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(digits));
}

inline QString TextDigest(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : Digest(text.toUtf8());
}

// The words of the texts a letter shows (an HTML text's outside its tags): runs of letters and digits;
// with `whole`, only the words a blank or a mark ends (of a letter cut short, the last word of a
// text may be a piece of a word).
inline QStringList ShownWords(const ParsedMail& mail, bool whole = false)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList words;
    for (const MailPart& part : mail.parts) {
        if (part.kind == MailPart::Kind::File)
            continue;
        const QString text = part.kind == MailPart::Kind::Html
                                 ? QString(part.text).replace(tag, QStringLiteral(" "))
                                 : part.text;
        for (qsizetype at = 0; at < text.size();) {
            if (!text[at].isLetterOrNumber()) {
                ++at;
                continue;
            }
            qsizetype end = at + 1;
            while (end < text.size() && text[end].isLetterOrNumber())
                ++end;
            if (end < text.size() || !whole)
                words << text.sliced(at, end - at);
            at = end;
        }
    }
    return words;
}

// A part's type as the record keeps it: a MIME type's characters, anything else as "%XX".
inline QString TypeField(const QString& type)
{
    QString kept;
    for (const QChar c : type.left(60)) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '/' ||
            u == '.' || u == '+' || u == '-' || u == '_')
            kept += c;
        else
            kept += u'%' + QString::number(uint(u), 16).rightJustified(2, u'0');
    }
    return kept.isEmpty() ? QStringLiteral("-") : kept;
}

inline bool IsRawReading(const ParsedMail& mail)
{
    for (const MailPart& part : mail.parts) {
        if (part.note.contains(QStringLiteral("原始邮件.eml")))
            return true;
    }
    return false;
}

// The reading of a letter as the record keeps it (after its identity), the departure its record names.
// Of a letter cut short (`cut`), the words a blank or a mark ends, and of a file called 不完整 not
// its bytes ("~"): what the cut left of a word or a file's bytes moves with every byte, its reading
// does not.
inline QString ReadingOf(const ParsedMail& mail, const QString& departure = QString(), bool cut = false)
{
    const QStringList words = ShownWords(mail, cut);
    QStringList files;
    for (const MailPart& part : mail.parts) {
        if (part.kind != MailPart::Kind::File)
            continue;
        files << QStringLiteral("%1,%2,%3,%4")
                     .arg(TextDigest(part.fileName), TypeField(part.contentType),
                          cut && part.cut ? QStringLiteral("~") : Digest(part.data, 16),
                          part.cut ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return QStringLiteral("s:%1\tf:%2\td:%3\traw:%4\tw:%5:%6\tdep:%7\tp:%8")
        .arg(TextDigest(mail.subject), TextDigest(mail.from),
             mail.date.isValid() ? mail.date.toString(Qt::ISODate) : QStringLiteral("-"),
             IsRawReading(mail) ? QStringLiteral("1") : QStringLiteral("0"))
        .arg(words.size())
        .arg(words.isEmpty() ? QStringLiteral("-") : Digest(words.join(u' ').toUtf8()),
             departure.isEmpty() ? QStringLiteral("-") : departure,
             files.isEmpty() ? QStringLiteral("-") : files.join(u'|'));
}

} // namespace recorded_readings
