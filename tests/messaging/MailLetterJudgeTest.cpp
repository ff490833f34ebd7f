// A short, fixed batch of what the letter fuzzer does (fuzz/mail_letter_fuzz.cpp): letters of the
// reference table and Python's own test letters, changed as mail programs, servers and cut
// downloads change them (LetterMutants.h, from one seed), each read by our reader and shown as its
// page, then judged by Python's email package as it is beside our reading
// (tests/support/mail_letter_judge.py): every word Python reads of a text it reads whole is on the
// page or in a listed text, every file it reads whole is listed or placed byte for byte under
// Python's name and called 不完整 only where the letter's end cuts it, every letter it forwards whole
// is listed, the subject, sender and date are Python's, or the letter Python finds a defect in is
// shown raw and listed whole as it came. Where our reading departs from Python's by a named rule of
// our reader, the letter's record (readings/departures.tsv) names the rule, or the letter fails;
// scripts/record-mail-readings rewrites the record.
#include "LetterMutants.h"
#include "LetterReading.h"
#include "MailFixture.h"
#include "MailReferenceTable.h"
#include "RecordedReadings.h"

#include "messaging/mail/MailPage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>

#include <algorithm>
#include <functional>
#include <map>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The batch's seed; MAIL_LETTER_SEED gives another (to judge other changes of the same letters; the
// record names the departures of the batch of seed 1 alone).
QString BatchSeed()
{
    const QString seed = qEnvironmentVariable("MAIL_LETTER_SEED");
    return seed.isEmpty() ? u"1"_s : seed;
}

class MailLetterJudgeTest : public MailTest
{
};

TEST_F(MailLetterJudgeTest, ChangedLettersLoseNothingPythonReadsWhole)
{
    std::vector<recorded_readings::Source> sources = recorded_readings::TableSources();
    const std::vector<recorded_readings::Source> python = recorded_readings::PythonSources();
    ASSERT_GE(python.size(), 40u) << "Python's test letters are missing: scripts/deps installs them";
    sources.insert(sources.end(), python.begin(), python.end());
    std::vector<recorded_readings::Changed> letters = recorded_readings::ChangedLetters(sources, BatchSeed());
    // MAIL_LETTER_REPLAY names a folder of letters (the fuzzer's finds) to judge as they are, in
    // place of the batch
    const QString replay = qEnvironmentVariable("MAIL_LETTER_REPLAY");
    if (!replay.isEmpty()) {
        letters.clear();
        for (const QString& name : QDir(replay).entryList({u"*.eml"_s}, QDir::Files, QDir::Name))
            letters.push_back({name, ReadAll(QDir(replay).filePath(name))});
    }
    // MAIL_LETTER_FAILED names a folder to write each letter that fails into, with what failed and
    // our reading of it beside it (.txt)
    const QString failedFolder = qEnvironmentVariable("MAIL_LETTER_FAILED");

    struct Changed
    {
        QString what;
        QByteArray letter;
        QString ours; // what our reader made of it, for a letter that fails
    };
    std::vector<Changed> changed;
    QByteArray records;
    const QString folder = m_dir.filePath(u"page"_s);
    for (const recorded_readings::Changed& letter : letters) {
        const ParsedMail mail = ParseMailMessage(letter.letter);
        std::vector<MailPart> listed;
        QString error;
        ASSERT_TRUE(WriteMessagePage(folder, mail, &listed, &error)) << error.toStdString();
        records +=
            letter_reading::JudgeRecord(letter.letter, mail, listed, folder, u"changed:"_s + letter.what);
        QString ours = u"subject: %1\nsender: %2\ndate: %3\n"_s.arg(mail.subject, mail.from,
                                                                    mail.date.toString(Qt::ISODate));
        for (const MailPart& part : mail.parts)
            ours += u"%1 %2 \"%3\" %4 bytes%5%6: %7\n"_s
                        .arg(part.kind == MailPart::Kind::File   ? u"file"_s
                             : part.kind == MailPart::Kind::Html ? u"html"_s
                                                                 : u"text"_s,
                             part.contentType, part.fileName)
                        .arg(part.data.size())
                        .arg(part.cut ? u" cut"_s : QString(), part.attached ? u" attached"_s : QString(),
                             part.kind == MailPart::Kind::File
                                 ? QString::fromLatin1(part.data.left(300).toPercentEncoding(" \n:/=-.;\"<>"))
                                 : part.text.left(300));
        ours += u"page: "_s + letter_reading::PageText(letter_reading::ReadFile(MessagePageFile(folder)));
        changed.push_back({letter.what, letter.letter, ours});
    }

    const QString file = m_dir.filePath(u"records"_s);
    ASSERT_TRUE(WriteAll(file, records));
    QProcess judge;
    judge.setStandardInputFile(file);
    judge.start(u"/usr/bin/python3"_s, {SourceDir() + u"/tests/support/mail_letter_judge.py"_s});
    ASSERT_TRUE(judge.waitForFinished(300000));
    const QList<QByteArray> verdicts = judge.readAllStandardOutput().split('\n');
    ASSERT_GE(verdicts.size(), qsizetype(changed.size())) << judge.readAllStandardError().toStdString();
    int failed = 0;
    int raw = 0;
    std::map<QString, int> departures; // by the named departures the record names
    for (size_t i = 0; i < changed.size(); ++i) {
        const QJsonObject verdict = QJsonDocument::fromJson(verdicts[qsizetype(i)]).object();
        raw += verdict.value(u"raw"_s).toBool();
        EXPECT_FALSE(verdict.contains(u"error"_s)) << verdict.value(u"detail"_s).toString().toStdString();
        if (verdict.value(u"ok"_s).toBool()) {
            if (verdict.contains(u"departure"_s))
                ++departures[verdict.value(u"departure"_s).toString()];
            continue;
        }
        if (!failedFolder.isEmpty()) {
            const QString name =
                failedFolder + u'/' +
                changed[i].what.section(u": "_s, 0, 0).replace(u'/', u'-').replace(u':', u'-');
            WriteAll(name + u".eml"_s, changed[i].letter);
            WriteAll(name + u".txt"_s, (changed[i].what + u'\n' + verdict.value(u"detail"_s).toString() +
                                        u"\n\nours:\n"_s + changed[i].ours)
                                           .toUtf8());
        }
        if (++failed <= 10)
            ADD_FAILURE() << changed[i].what.toStdString() << "\n"
                          << verdict.value(u"detail"_s).toString().toStdString() << "\n"
                          << changed[i].letter.left(1500).toStdString();
    }
    EXPECT_EQ(failed, 0) << "of " << changed.size() << " changed letters";
    std::printf("%zu changed letters judged by Python, %d shown raw, %d failed\n", changed.size(), raw,
                failed);
    for (const auto& [rules, count] : departures)
        std::printf("  %d read otherwise by the departures their record names: %s\n", count,
                    qPrintable(rules));
}

// The judge reads Python as it is: a reading that departs from it by a named rule of ours passes
// only where the letter's record names the rule, and a subject, sender or date other than Python's,
// a whole file called 不完整, a file under another name and a letter Python reads whole shown raw
// all fail.
TEST_F(MailLetterJudgeTest, TheJudgeFailsWhatDepartsFromPythonUnrecordedAndEveryFieldOrNameOtherThanPythons)
{
    const QByteArray body = "Date: Tue, 15 Dec 2026 10:00:00 +0800\r\n"
                            "Content-Type: multipart/mixed; boundary=B\r\n\r\n--B\r\n"
                            "Content-Type: text/plain\r\n\r\nw1 the text\r\n--B\r\n"
                            "Content-Type: application/pdf; name=offer.pdf\r\n"
                            "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQgb2ZmZXI=\r\n--B--\r\n";
    const QByteArray letter = "From: Wang <wang@pelto.test>\r\nSubject: offer w1\r\n" + body;
    struct Case
    {
        const char* what;
        QByteArray letter;
        std::function<void(ParsedMail*)> change; // what our reading is made to say otherwise
        QString kind;                            // of the verdict; empty: it passes
    };
    const auto file = [](ParsedMail* mail) -> MailPart& {
        return *std::find_if(mail->parts.begin(), mail->parts.end(),
                             [](const MailPart& part) { return part.kind == MailPart::Kind::File; });
    };
    const Case cases[] = {
        {"as Python reads it", letter, [](ParsedMail*) {}, QString()},
        {"a blank before the subject's colon, no record of it",
         "From: Wang <wang@pelto.test>\r\nSubject : offer w1\r\n" + body, [](ParsedMail*) {},
         u"departure-not-recorded"_s},
        {"another subject", letter, [](ParsedMail* mail) { mail->subject = u"offer"_s; },
         u"subject-differs"_s},
        {"no sender", letter, [](ParsedMail* mail) { mail->from.clear(); }, u"sender-lost"_s},
        {"the date eight hours late", letter,
         [](ParsedMail* mail) { mail->date = mail->date.addSecs(8 * 3600); }, u"date-differs"_s},
        {"the whole file called 不完整", letter, [&](ParsedMail* mail) { file(mail).cut = true; },
         u"whole-file-called-cut"_s},
        {"the file under another name", letter, [&](ParsedMail* mail) { file(mail).fileName = u"offer"_s; },
         u"file-renamed"_s},
        {"shown raw", letter,
         [&letter](ParsedMail* mail) {
             MailPart text;
             text.kind = MailPart::Kind::Text;
             text.text = QString::fromLatin1(letter);
             text.note = u"无法解析邮件结构，显示原始内容（原始邮件.eml）"_s;
             MailPart raw;
             raw.fileName = u"原始邮件.eml"_s;
             raw.contentType = u"message/rfc822"_s;
             raw.data = letter;
             raw.attached = true;
             mail->parts = {text, raw};
         },
         u"raw-but-python-reads-whole"_s},
    };
    QByteArray records;
    const QString folder = m_dir.filePath(u"page"_s);
    for (const Case& c : cases) {
        ParsedMail mail = ParseMailMessage(c.letter);
        c.change(&mail);
        std::vector<MailPart> listed;
        QString error;
        ASSERT_TRUE(WriteMessagePage(folder, mail, &listed, &error)) << error.toStdString();
        records += letter_reading::JudgeRecord(c.letter, mail, listed, folder, QString::fromUtf8(c.what));
    }
    const QString input = m_dir.filePath(u"records"_s);
    ASSERT_TRUE(WriteAll(input, records));
    QProcess judge;
    judge.setStandardInputFile(input);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"PELTO_DEPARTURES_OUT"_s); // (not while the record is rewritten either)
    judge.setProcessEnvironment(environment);
    judge.start(u"/usr/bin/python3"_s, {SourceDir() + u"/tests/support/mail_letter_judge.py"_s});
    ASSERT_TRUE(judge.waitForFinished(120000));
    const QList<QByteArray> verdicts = judge.readAllStandardOutput().split('\n');
    ASSERT_GE(verdicts.size(), qsizetype(std::size(cases))) << judge.readAllStandardError().toStdString();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QJsonObject verdict = QJsonDocument::fromJson(verdicts[qsizetype(i)]).object();
        EXPECT_EQ(verdict.value(u"ok"_s).toBool(), cases[i].kind.isEmpty())
            << verdicts[qsizetype(i)].toStdString();
        if (!cases[i].kind.isEmpty()) {
            EXPECT_TRUE(verdict.value(u"kinds"_s).toArray().contains(cases[i].kind))
                << verdicts[qsizetype(i)].toStdString();
        }
    }
    EXPECT_EQ(QJsonDocument::fromJson(verdicts[1]).object().value(u"departure"_s).toString(),
              u"blank-before-colon"_s);
}

} // namespace
