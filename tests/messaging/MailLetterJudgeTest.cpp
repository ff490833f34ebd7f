// A short, fixed batch of what the letter fuzzer does (fuzz/mail_letter_fuzz.cpp): letters of the
// reference table and Python's own test letters, changed as mail programs, servers and cut
// downloads change them (LetterMutants.h, from one seed), each read by our reader and shown as its
// page, then judged by Python's email package beside our reading
// (tests/support/mail_letter_judge.py): every word Python reads of a text it reads whole is on the
// page or in a listed text, every file it reads whole is listed or placed byte for byte, every
// letter it forwards whole is listed, or the letter is shown raw and listed whole as it came.
#include "LetterMutants.h"
#include "LetterReading.h"
#include "MailFixture.h"
#include "MailReferenceTable.h"

#include "messaging/mail/MailPage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>

#include <algorithm>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// How many changed letters each letter gives, each from a seed of its own: the letter's key and
// the number of the change (LetterSeed).
constexpr int kPerLetter = 6;

// A letter to change, under a key that stays when other letters join the batch.
struct Source
{
    QString key; // Python's file name ("msg_15.txt"), or "table-" and the first 8 hex digits of the letter's
                 // SHA-1
    QByteArray letter;
};

// The batch's seed; MAIL_LETTER_SEED gives another (to judge other changes of the same letters).
QString BatchSeed()
{
    const QString seed = qEnvironmentVariable("MAIL_LETTER_SEED");
    return seed.isEmpty() ? u"1"_s : seed;
}

uint32_t LetterSeed(const QString& key, int change)
{
    const QByteArray hash = QCryptographicHash::hash(
        (BatchSeed() + u'/' + key + u'/' + QString::number(change)).toUtf8(), QCryptographicHash::Sha1);
    return qFromBigEndian<uint32_t>(hash.constData());
}

// Python's own test letters, under their file names.
std::vector<Source> PythonTestLetters()
{
    std::vector<Source> letters;
    for (const QString& path : mailreader::PythonTestLetters())
        letters.push_back({QFileInfo(path).fileName(), ReadAll(path)});
    return letters;
}

std::vector<Source> TableLetters()
{
    std::vector<Source> letters;
    for (const QByteArray& letter : mailreader::TableLetters())
        letters.push_back(
            {u"table-"_s + QString::fromLatin1(
                               QCryptographicHash::hash(letter, QCryptographicHash::Sha1).toHex().left(8)),
             letter});
    return letters;
}

class MailLetterJudgeTest : public MailTest
{
};

TEST_F(MailLetterJudgeTest, ChangedLettersLoseNothingPythonReadsWhole)
{
    std::vector<Source> sources = TableLetters();
    const std::vector<Source> python = PythonTestLetters();
    ASSERT_GE(python.size(), 40u) << "Python's test letters are missing: scripts/deps installs them";
    sources.insert(sources.end(), python.begin(), python.end());
    // MAIL_LETTER_REPLAY names a folder of letters (the fuzzer's finds) to judge as they are, in
    // place of the batch
    const QString replay = qEnvironmentVariable("MAIL_LETTER_REPLAY");
    if (!replay.isEmpty()) {
        sources.clear();
        for (const QString& name : QDir(replay).entryList({u"*.eml"_s}, QDir::Files, QDir::Name))
            sources.push_back({name, ReadAll(QDir(replay).filePath(name))});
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
    for (const Source& source : sources) {
        for (int k = 0; k < (replay.isEmpty() ? kPerLetter : 1); ++k) {
            letter_mutants::CMutator mutator(LetterSeed(source.key, k));
            std::vector<letter_mutants::Change> changes;
            const QByteArray letter =
                replay.isEmpty() ? mutator.Mutate(source.letter, 3, &changes) : source.letter;
            QString what = u"%1/%2:"_s.arg(source.key).arg(k);
            for (const letter_mutants::Change change : changes)
                what += u' ' + QString::fromLatin1(letter_mutants::ChangeName(change)) + u',';
            const ParsedMail mail = ParseMailMessage(letter);
            std::vector<MailPart> listed;
            QString error;
            ASSERT_TRUE(WriteMessagePage(folder, mail, &listed, &error)) << error.toStdString();
            records += letter_reading::JudgeRecord(letter, mail, listed, folder);
            QString ours;
            for (const MailPart& part : mail.parts)
                ours +=
                    u"%1 %2 \"%3\" %4 bytes%5%6: %7\n"_s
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
            changed.push_back({what.chopped(1), letter, ours});
        }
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
    for (size_t i = 0; i < changed.size(); ++i) {
        const QJsonObject verdict = QJsonDocument::fromJson(verdicts[qsizetype(i)]).object();
        raw += verdict.value(u"raw"_s).toBool();
        EXPECT_FALSE(verdict.contains(u"error"_s)) << verdict.value(u"detail"_s).toString().toStdString();
        if (verdict.value(u"ok"_s).toBool())
            continue;
        if (!failedFolder.isEmpty()) {
            const QString name =
                failedFolder + u'/' + changed[i].what.section(u':', 0, 0).replace(u'/', u'-');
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
}

} // namespace
