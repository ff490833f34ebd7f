// The recorded readings: what the reader reads of every letter the tests hold and of the variants
// their sweeps read (RecordedReadings.h), kept beside the tests in tests/messaging/readings/*.tsv,
// one line a letter variant. The build's readings must be the record's: a change of reading is made
// with the record rewritten in the same commit, its message saying why each letter moved.
//
// To rewrite the record from the build (the readings, and the departures from Python's reading the
// judge finds, readings/departures.tsv):
//     scripts/record-mail-readings
// To see what moved between the record and the build, by kind (subject, sender, date, raw, part,
// 不完整, words, departure), with the letters that moved — what a commit message says:
//     scripts/record-mail-readings --moved
// (Both build test_messaging in build/test; PELTO_RECORD_READINGS=1 on this test writes the record,
// PELTO_READINGS_OUT=FOLDER writes the build's readings there.)
#include "LetterReading.h"
#include "MailFixture.h"
#include "RecordedReadings.h"

#include <QDir>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace recorded_readings;

namespace {

QString RecordFolder()
{
    return SourceDir() + u"/tests/messaging/readings"_s;
}

// The lines of `count` letters, `lines(i)` giving the i-th letter's, read on a few threads at once (as
// the receive window's workers read letters), in the letters' order.
template <typename Lines> QByteArray InParallel(size_t count, const Lines& lines)
{
    std::vector<QByteArray> out(count);
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::clamp(std::thread::hardware_concurrency(), 1u, 4u); ++t)
        threads.emplace_back([&] {
            for (size_t i = next++; i < count; i = next++)
                out[i] = lines(i);
        });
    for (std::thread& thread : threads)
        thread.join();
    QByteArray all;
    for (const QByteArray& one : out)
        all += one;
    return all;
}

// The lines of the letters' readings and their variants', sorted by the letters' keys; a run of
// cuts that read alike is one line.
QByteArray Readings(std::vector<Source> sources, const std::map<QString, QString>& departures)
{
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.key < b.key; });
    return InParallel(sources.size(), [&](size_t i) {
        const Source& source = sources[i];
        QByteArray out;
        qsizetype runFrom = -1;
        qsizetype runTo = -1;
        QString runReading;
        const auto endRun = [&] {
            if (runFrom < 0)
                return;
            const QString cuts =
                runFrom == runTo ? u"cut@%1"_s.arg(runFrom) : u"cut@%1-%2"_s.arg(runFrom).arg(runTo);
            out += (source.key + u' ' + cuts + u'\t' + runReading + u'\n').toUtf8();
            runFrom = -1;
        };
        for (const Variant& variant : VariantsOf(source.letter)) {
            const ParsedMail mail = ParseMailMessage(variant.letter);
            if (variant.cut < 0) {
                const auto found = departures.find(letter_reading::LetterKey(variant.letter));
                out += (source.key + u' ' + variant.what + u'\t' +
                        ReadingOf(mail, found == departures.end() ? QString() : found->second) + u'\n')
                           .toUtf8();
                continue;
            }
            const QString reading = ReadingOf(mail, QString(), true);
            if (runFrom >= 0 && variant.cut == runTo + 1 && reading == runReading) {
                runTo = variant.cut;
                continue;
            }
            endRun();
            runFrom = runTo = variant.cut;
            runReading = reading;
        }
        endRun();
        return out;
    });
}

QByteArray ChangedReadings(const std::vector<Changed>& changed, const std::map<QString, QString>& departures)
{
    return InParallel(changed.size(), [&](size_t i) {
        const Changed& letter = changed[i];
        const auto found = departures.find(letter_reading::LetterKey(letter.letter));
        return (u"changed:"_s + letter.what + u'\t' +
                ReadingOf(ParseMailMessage(letter.letter),
                          found == departures.end() ? QString() : found->second) +
                u'\n')
            .toUtf8();
    });
}

const char kHead[] =
    "# letter\tsubject\tsender\tdate\traw\twords\tdeparture\tfiles (name,type,sha256,不完整)\n";

class MailReadingsTest : public MailTest
{
};

TEST_F(MailReadingsTest, TheBuildReadsEveryLetterAsTheRecordSays)
{
    const std::vector<Source> table = TableSources();
    const std::vector<Source> python = PythonSources();
    ASSERT_GE(python.size(), 40u) << "Python's test letters are missing: scripts/deps installs them";
    const std::vector<Source> seeds = SeedSources(SourceDir());
    ASSERT_GE(seeds.size(), 20u) << "scripts/mail-letter-seeds wrote no seeds";
    std::vector<Source> judged = table;
    judged.insert(judged.end(), python.begin(), python.end());
    const std::map<QString, QString> departures =
        letter_reading::ReadDepartures(RecordFolder() + u"/departures.tsv"_s);

    const std::map<QString, QByteArray> files = {
        {u"table.tsv"_s, Readings(table, departures)},
        {u"python.tsv"_s, Readings(python, departures)},
        {u"seeds.tsv"_s, Readings(seeds, departures)},
        {u"changed.tsv"_s, ChangedReadings(ChangedLetters(judged, u"1"_s), departures)},
    };
    const bool record = qEnvironmentVariable("PELTO_RECORD_READINGS") == u"1"_s;
    QString out = qEnvironmentVariable("PELTO_READINGS_OUT");
    if (record)
        out = RecordFolder();
    else if (out.isEmpty())
        out = m_dir.filePath(u"readings"_s);
    ASSERT_TRUE(QDir().mkpath(out));
    qsizetype bytes = 0;
    for (const auto& [name, lines] : files) {
        ASSERT_TRUE(WriteAll(QDir(out).filePath(name), kHead + lines));
        bytes += lines.size();
    }
    std::printf("%zu files of readings, %lld bytes, written to %s\n", files.size(), qlonglong(bytes),
                record ? "the record" : qPrintable(out));
    if (record)
        return;

    QProcess compare;
    compare.start(u"/usr/bin/python3"_s,
                  {SourceDir() + u"/tests/support/mail_readings.py"_s, u"compare"_s, RecordFolder(), out});
    ASSERT_TRUE(compare.waitForFinished(300000));
    EXPECT_EQ(compare.exitCode(), 0)
        << "the build reads letters otherwise than the record says (scripts/record-mail-readings --moved "
           "summarises it; scripts/record-mail-readings rewrites the record):\n"
        << compare.readAllStandardOutput().toStdString() << compare.readAllStandardError().toStdString();
}

} // namespace
