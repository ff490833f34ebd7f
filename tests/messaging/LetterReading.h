#pragma once

// Our reading of a letter as the judge (tests/support/mail_letter_judge.py) takes it beside
// Python's: the text of the page the letter's page shows after its first line, every part our
// reader made with whether the page lists or places it, and whether the letter is shown raw and
// listed whole as it came. Shared by the letter fuzzer (fuzz/mail_letter_fuzz.cpp) and the short
// batch of the tests.

#include "messaging/mail/MailPage.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <map>
#include <vector>

#ifdef PELTO_SOURCE_DIR_FALLBACK
#include <gtest/gtest.h>
#endif

namespace letter_reading {

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of a page as the viewer shows it after the page's first line: every tag a break between
// words (a word the bounds split by a tag would be two words for a reader of the letter's own HTML
// too), the references the bounds write read back, the marks they add to let long words break, and
// the isolates around fields, left out.
inline QString PageText(const QByteArray& page)
{
    QString html = QString::fromUtf8(page.startsWith("\xEF\xBB\xBF") ? page.mid(3) : page);
    const qsizetype firstLine = html.indexOf(QLatin1StringView("</p>"));
    html = firstLine < 0 ? QString() : html.mid(firstLine + 4);
    static const QRegularExpression style(QStringLiteral("<style>[^<]*</style>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.replace(style, QStringLiteral(" "));
    html.replace(tag, QStringLiteral(" "));
    html.replace(QLatin1StringView("&lt;"), QLatin1StringView("<"));
    html.replace(QLatin1StringView("&gt;"), QLatin1StringView(">"));
    html.replace(QLatin1StringView("&quot;"), QLatin1StringView("\""));
    html.replace(QLatin1StringView("&amp;"), QLatin1StringView("&"));
    static const QRegularExpression marks(QStringLiteral("[\\x{200B}\\x{2065}\\x{2066}-\\x{2069}\\x{00AD}]"));
    html.remove(marks);
    return html;
}

inline bool SameData(const MailPart& a, const MailPart& b)
{
    return a.data.constData() == b.data.constData() && a.data.size() == b.data.size() &&
           a.contentId == b.contentId && a.kind == b.kind;
}

// The key of a letter in the record of departures (tests/messaging/readings/departures.tsv): the
// first 16 hex digits of the SHA-256 of its bytes.
inline QString LetterKey(const QByteArray& letter)
{
    return QString::fromLatin1(QCryptographicHash::hash(letter, QCryptographicHash::Sha256).toHex().left(16));
}

// The departures from Python's reading a record names, by letter key (the rules of one letter
// joined by "+"): lines of the key, the rules and the letter's identity, tab-separated.
inline std::map<QString, QString> ReadDepartures(const QString& file)
{
    std::map<QString, QString> departures;
    for (const QByteArray& line : ReadFile(file).split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 2)
            departures[QString::fromLatin1(fields[0])] = QString::fromLatin1(fields[1]);
    }
    return departures;
}

// The departures the tests' record names (none in a build without the tests' sources: the fuzzer).
inline const std::map<QString, QString>& RecordedDepartures()
{
#ifdef PELTO_SOURCE_DIR_FALLBACK
    static const std::map<QString, QString> departures = [] {
        const QByteArray dir = qgetenv("PELTO_SOURCE_DIR");
        return ReadDepartures(
            (dir.isEmpty() ? QStringLiteral(PELTO_SOURCE_DIR_FALLBACK) : QString::fromLocal8Bit(dir)) +
            QStringLiteral("/tests/messaging/readings/departures.tsv"));
    }();
#else
    static const std::map<QString, QString> departures;
#endif
    return departures;
}

// A letter's identity where its test names none: the test's name and the letter's number in it.
inline QString DefaultLetterName()
{
#ifdef PELTO_SOURCE_DIR_FALLBACK
    static QString test;
    static int number = 0;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString now =
        info ? QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name())
             : QString();
    number = now == test ? number + 1 : 1;
    test = now;
    return QStringLiteral("%1 #%2").arg(now).arg(number);
#else
    return QString();
#endif
}

inline QString RecordedDeparture(const QByteArray& letter)
{
    const auto& departures = RecordedDepartures();
    const auto found = departures.find(LetterKey(letter));
    return found == departures.end() ? QString() : found->second;
}

// The judge's record of a letter, its page written into `folder` with the parts listed in
// `listed` (WriteMessagePage); `name` the letter's identity, which the judge writes beside a
// departure it finds when the record is being rewritten. The summary carries the departures the
// tests' record names of the letter (the judge accepts a difference from Python only by them).
inline QByteArray JudgeRecord(const QByteArray& letter, const ParsedMail& mail,
                              const std::vector<MailPart>& listed, const QString& folder,
                              const QString& name = QString())
{
    const QByteArray page = ReadFile(MessagePageFile(folder));
    // the pictures the page places, as the files written beside it
    std::vector<QByteArray> placed;
    static const QRegularExpression source(QStringLiteral("<img src=\"(cid-[^\"/]+)\""));
    for (QRegularExpressionMatchIterator it = source.globalMatch(QString::fromUtf8(page)); it.hasNext();)
        placed.push_back(ReadFile(folder + u'/' + it.next().captured(1)));
    QJsonObject summary;
    const bool raw = std::any_of(mail.parts.begin(), mail.parts.end(), [](const MailPart& part) {
        return part.note.contains(QStringLiteral("原始邮件.eml"));
    });
    summary[QStringLiteral("raw")] = raw;
    summary[QStringLiteral("rawWhole")] =
        std::any_of(listed.begin(), listed.end(), [&letter](const MailPart& part) {
            return part.fileName == QStringLiteral("原始邮件.eml") && part.data == letter;
        });
    summary[QStringLiteral("page")] = PageText(page);
    summary[QStringLiteral("name")] = name.isEmpty() ? DefaultLetterName() : name;
    summary[QStringLiteral("key")] = LetterKey(letter);
    summary[QStringLiteral("departure")] = RecordedDeparture(letter);
    summary[QStringLiteral("subject")] = mail.subject;
    summary[QStringLiteral("from")] = mail.from;
    if (mail.date.isValid())
        summary[QStringLiteral("date")] = mail.date.toString(Qt::ISODate);
    QJsonArray parts;
    QByteArray data;
    for (const MailPart& part : mail.parts) {
        QJsonObject entry;
        const bool isListed = std::any_of(listed.begin(), listed.end(),
                                          [&part](const MailPart& other) { return SameData(part, other); });
        entry[QStringLiteral("kind")] = part.kind == MailPart::Kind::File   ? QStringLiteral("file")
                                        : part.kind == MailPart::Kind::Html ? QStringLiteral("html")
                                                                            : QStringLiteral("text");
        entry[QStringLiteral("type")] = part.contentType;
        entry[QStringLiteral("listed")] = isListed;
        entry[QStringLiteral("cut")] = part.cut;
        entry[QStringLiteral("name")] = part.fileName;
        if (part.kind == MailPart::Kind::File)
            entry[QStringLiteral("placed")] =
                std::find(placed.begin(), placed.end(), part.data) != placed.end();
        else
            entry[QStringLiteral("text")] = part.text;
        entry[QStringLiteral("at")] = data.size();
        entry[QStringLiteral("size")] = part.data.size();
        data += part.data;
        parts.append(entry);
    }
    summary[QStringLiteral("parts")] = parts;
    const QByteArray json = QJsonDocument(summary).toJson(QJsonDocument::Compact);
    return "J " + QByteArray::number(letter.size()) + ' ' + QByteArray::number(json.size()) + ' ' +
           QByteArray::number(data.size()) + '\n' + letter + json + data;
}

} // namespace letter_reading
