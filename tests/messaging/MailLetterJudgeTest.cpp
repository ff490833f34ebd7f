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

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The seed of the batch and how many changed letters each letter gives.
constexpr uint32_t kSeed = 1;
constexpr int kPerLetter = 3;

// Python's own test letters: test/test_email/data/msg_*.txt of the Python that /usr/bin/python3 is.
std::vector<QByteArray> PythonTestLetters()
{
    QProcess python;
    python.start(
        u"/usr/bin/python3"_s,
        {u"-c"_s,
         u"import os, test.test_email as t; print(os.path.join(os.path.dirname(t.__file__), 'data'))"_s});
    python.waitForFinished(60000);
    const QDir folder(QString::fromUtf8(python.readAllStandardOutput().trimmed()));
    std::vector<QByteArray> letters;
    for (const QString& name : folder.entryList({u"msg_*.txt"_s}, QDir::Files, QDir::Name))
        letters.push_back(ReadAll(folder.filePath(name)));
    return letters;
}

class MailLetterJudgeTest : public MailTest
{
};

TEST_F(MailLetterJudgeTest, ChangedLettersLoseNothingPythonReadsWhole)
{
    struct Source
    {
        const char* what;
        std::vector<QByteArray> letters;
    };
    const Source sources[] = {{"a letter of the table", mailreader::TableLetters()},
                              {"a test letter of Python", PythonTestLetters()}};
    ASSERT_GE(sources[1].letters.size(), 40u)
        << "Python's test letters are missing: scripts/deps installs them";

    letter_mutants::CMutator mutator(kSeed);
    struct Changed
    {
        QString what;
        QByteArray letter;
    };
    std::vector<Changed> changed;
    QByteArray records;
    const QString folder = m_dir.filePath(u"page"_s);
    for (const Source& source : sources) {
        for (size_t i = 0; i < source.letters.size(); ++i) {
            for (int k = 0; k < kPerLetter; ++k) {
                std::vector<letter_mutants::Change> changes;
                const QByteArray letter = mutator.Mutate(source.letters[i], 3, &changes);
                QString what = u"%1 (%2), changed:"_s.arg(QString::fromLatin1(source.what)).arg(i + 1);
                for (const letter_mutants::Change change : changes)
                    what += u' ' + QString::fromLatin1(letter_mutants::ChangeName(change)) + u',';
                const ParsedMail mail = ParseMailMessage(letter);
                std::vector<MailPart> listed;
                QString error;
                ASSERT_TRUE(WriteMessagePage(folder, mail, &listed, &error)) << error.toStdString();
                records += letter_reading::JudgeRecord(letter, mail, listed, folder);
                changed.push_back({what.chopped(1), letter});
            }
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
