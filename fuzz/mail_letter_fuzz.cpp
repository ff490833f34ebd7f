// libFuzzer harness of the reading of a received letter, judged by Python's email package: any
// bytes, read as a fetched message is read (the mail module's GMimeParseMessage), are written as
// the letter's page (messaging/mail/MailPage.cpp), and our reading goes to Python beside the letter
// (tests/support/mail_letter_judge.py). Python is the judge of what is lost: every word it reads of
// a text it reads whole is on the page or in a listed text, every file it reads whole is listed or
// placed byte for byte, every letter it forwards whole is listed, or the letter is shown raw and
// listed whole as it came. Our own rules are checked here only where they are ours alone: nothing
// crashes, the texts of the page keep the bounds of one page (tests/common/BoundedPageChecks.h), no
// script reaches the viewer, every part the page does not list is a text it shows or a picture it
// places, a raw text shows the letter's beginning, a forwarded letter is the bytes it stood in the
// letter as.
//
// The judge is one long-lived /usr/bin/python3 reading records from a pipe, so that libFuzzer
// keeps its speed: by default (MAIL_LETTER_JUDGE=async) a thread of ours writes each letter and our
// reading of it to the judge while libFuzzer goes on; when the judge falls behind by more than a
// queue holds, letters are left unjudged (counted), never waited for. The judge writes each letter
// it fails into the folder of its kind (MAIL_LETTER_FINDS, "finds" by default). With
// MAIL_LETTER_JUDGE=sync each letter waits for its verdict and a failed one aborts, as a crash does:
// to replay a find, and for libFuzzer's -minimize_crash (with MAIL_LETTER_KIND naming the kind of
// failure that counts, so that the letter made smaller keeps failing for the same reason).
// MAIL_LETTER_JUDGE=off judges nothing; MAIL_LETTER_SHOW=1 prints the parts we read. The judge
// reads Python as it is; where our reading departs from it by a named departure of our reader
// (the judge's RULES), a letter of the tests passes only where its record names the departure, and
// a random letter here, which has none, passes on it counted apart ("departure <rules>" among the
// counts, its letter kept in the finds folder of that name), never silently.
//
// The mutator changes letters as mail programs, servers and cut downloads change them
// (tests/messaging/LetterMutants.h), one time in four leaving it to libFuzzer's own byte changes.
// Not part of the build: see scripts/fuzz-mail-letter.
#include "messaging/mail/MailPage.h"
#include "platform/mailmodule/MailModuleParts.h"

#include "BoundedPageChecks.h"
#include "LetterMutants.h"
#include "LetterReading.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

#ifndef MAIL_LETTER_JUDGE_SCRIPT
#define MAIL_LETTER_JUDGE_SCRIPT "tests/support/mail_letter_judge.py"
#endif

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

bool IsListed(const std::vector<MailPart>& listed, const MailPart& part)
{
    return std::any_of(listed.begin(), listed.end(),
                       [&part](const MailPart& other) { return letter_reading::SameData(part, other); });
}

// The words the seeds write ("w1", "w23"), as a text holds them.
QSet<QString> Words(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("\\bw[0-9]{1,6}\\b"));
    QSet<QString> words;
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();)
        words.insert(it.next().captured(0));
    return words;
}

constexpr qsizetype kRawShownAtLeast = 256 * 1024 - 64 * 1024 - 4;

// The judge: one Python process, fed through a pipe.
class CJudge
{
public:
    enum class Mode
    {
        Async,
        Sync,
        Off
    };

    static CJudge& Get()
    {
        static CJudge* judge = new CJudge; // ends at exit, by Finish
        return *judge;
    }

    Mode GetMode() const { return m_mode; }

    // Async: queues the record, or leaves it unjudged when the queue is full.
    void Queue(QByteArray record)
    {
        std::unique_lock lock(m_mutex);
        if (m_queuedBytes + record.size() > kQueueBytes || m_queue.size() >= kQueueRecords) {
            ++m_dropped;
            return;
        }
        m_queuedBytes += record.size();
        m_queue.push_back(std::move(record));
        m_wake.notify_one();
    }

    // Sync: the verdict on the record.
    QJsonObject Verdict(const QByteArray& record)
    {
        if (!WriteAll(record))
            Fail("the judge is gone");
        const std::string line = ReadLine();
        if (line.empty())
            Fail("the judge is gone");
        const QJsonObject verdict = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        Count(verdict);
        return verdict;
    }

private:
    static constexpr qsizetype kQueueBytes = 64 << 20;
    static constexpr size_t kQueueRecords = 2000;

    CJudge()
    {
        const QByteArray mode = qgetenv("MAIL_LETTER_JUDGE");
        m_mode = mode == "sync" ? Mode::Sync : mode == "off" ? Mode::Off : Mode::Async;
        if (m_mode == Mode::Off)
            return;
        ::signal(SIGPIPE, SIG_IGN);
        // the letters the judge fails are kept in a run, not when one is replayed
        QByteArray finds = qgetenv("MAIL_LETTER_FINDS");
        if (finds.isEmpty() && m_mode == Mode::Async)
            finds = "finds";
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            Fail("no pipe for the judge");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        for (const int fd : {in[0], in[1], out[0], out[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        const char* script = std::getenv("MAIL_LETTER_JUDGE_SCRIPT");
        std::string path = script ? script : MAIL_LETTER_JUDGE_SCRIPT;
        std::string python = "/usr/bin/python3";
        std::string findsOption = "--finds";
        std::string findsFolder = finds.toStdString();
        // a random letter has no record of the departures from Python's reading it takes: the judge
        // passes such a letter on them, counted apart ("departure <rules>") and kept, never silently
        std::string apart = "--departures-apart";
        std::vector<char*> argv = {python.data(), path.data(), apart.data()};
        if (!finds.isEmpty())
            argv.insert(argv.end(), {findsOption.data(), findsFolder.data()});
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, python.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            Fail("the judge does not start");
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
        std::fprintf(stderr, "judge: %s (pid %d), finds in %s\n", path.c_str(), int(m_pid),
                     findsFolder.c_str());
        if (m_mode == Mode::Async) {
            m_writer = std::thread([this] { Write(); });
            m_reader = std::thread([this] { Read(); });
        }
        std::atexit([] { Get().Finish(); });
    }

    bool WriteAll(const QByteArray& bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_in, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

    std::string ReadLine()
    {
        while (true) {
            const size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            char chunk[65536];
            const ssize_t n = ::read(m_out, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return {};
            m_buffer.append(chunk, size_t(n));
        }
    }

    void Write()
    {
        while (true) {
            QByteArray record;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_queue.empty() || m_closing; });
                if (m_queue.empty())
                    break;
                record = std::move(m_queue.front());
                m_queue.pop_front();
                m_queuedBytes -= record.size();
            }
            if (!WriteAll(record))
                break;
        }
        ::close(m_in);
    }

    void Read()
    {
        while (true) {
            const std::string line = ReadLine();
            if (line.empty())
                break;
            Count(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
        }
    }

    void Count(const QJsonObject& verdict)
    {
        std::unique_lock lock(m_countMutex);
        ++m_judged;
        m_raw += verdict.value(QStringLiteral("raw")).toBool();
        m_errors += verdict.contains(QStringLiteral("error"));
        for (const QJsonValue& kind : verdict.value(QStringLiteral("kinds")).toArray())
            ++m_kinds[kind.toString().toStdString()];
        if (verdict.value(QStringLiteral("recorded")) == QJsonValue(false))
            ++m_kinds["departure " + verdict.value(QStringLiteral("departure")).toString().toStdString()];
        const auto now = std::chrono::steady_clock::now();
        if (now - m_printed > std::chrono::seconds(60)) {
            m_printed = now;
            Print("judge");
        }
    }

    void Print(const char* what)
    {
        std::string kinds;
        for (const auto& [kind, n] : m_kinds)
            kinds += " " + kind + ":" + std::to_string(n);
        std::fprintf(stderr, "%s: %lld judged, %lld raw, %lld left unjudged, %lld judge errors;%s\n", what,
                     m_judged, m_raw, m_dropped.load(), m_errors,
                     kinds.empty() ? " nothing failed" : kinds.c_str());
    }

    void Finish()
    {
        if (m_mode == Mode::Async) {
            {
                std::unique_lock lock(m_mutex);
                m_closing = true;
                m_wake.notify_one();
            }
            m_writer.join();
            m_reader.join();
        } else {
            ::close(m_in);
        }
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        std::unique_lock lock(m_countMutex);
        Print("judge at the end");
    }

    Mode m_mode = Mode::Async;
    pid_t m_pid = 0;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
    std::thread m_writer;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_queue;
    qsizetype m_queuedBytes = 0;
    bool m_closing = false;
    std::atomic<long long> m_dropped{0};
    std::mutex m_countMutex;
    long long m_judged = 0;
    long long m_raw = 0;
    long long m_errors = 0;
    std::map<std::string, long long> m_kinds;
    std::chrono::steady_clock::time_point m_printed = std::chrono::steady_clock::now();
};

} // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    letter_mutants::CMutator mutator(seed);
    if (mutator.OneIn(4))
        return LLVMFuzzerMutate(data, size, maxSize);
    QByteArray mutant = mutator.Mutate(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), 2);
    if (size_t(mutant.size()) > maxSize)
        mutant.truncate(qsizetype(maxSize));
    std::memcpy(data, mutant.constData(), size_t(mutant.size()));
    return size_t(mutant.size());
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data1, size_t size1, const uint8_t* data2,
                                            size_t size2, uint8_t* out, size_t maxOutSize, unsigned int seed)
{
    letter_mutants::CMutator mutator(seed);
    QByteArray mutant = mutator.Splice(QByteArray(reinterpret_cast<const char*>(data1), qsizetype(size1)),
                                       QByteArray(reinterpret_cast<const char*>(data2), qsizetype(size2)));
    if (size_t(mutant.size()) > maxOutSize)
        mutant.truncate(qsizetype(maxOutSize));
    std::memcpy(out, mutant.constData(), size_t(mutant.size()));
    return size_t(mutant.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        return 0;
    CJudge& judge = CJudge::Get();
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    const ParsedMail mail = GMimeParseMessage(raw);
    std::vector<MailPart> listed;
    QString error;
    if (!WriteMessagePage(folder.path(), mail, &listed, &error))
        Fail("the page was not written:", error);
    const QByteArray bytes = letter_reading::ReadFile(MessagePageFile(folder.path()));
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        Fail("the page does not begin with its byte-order mark");
    const QString page = QString::fromUtf8(bytes.mid(3));

    // the texts after the page's first line (a paragraph of its own, whatever its style, whose
    // text has its "<" escaped) and the notes of the bounds
    const qsizetype firstLine = page.indexOf(QLatin1StringView("</p>"));
    if (!page.startsWith(QLatin1StringView("<p")) || firstLine < 0)
        Fail("the page does not begin with its line");
    QString texts = page.mid(firstLine + 4);
    if (texts.startsWith(QLatin1StringView("\r\n")))
        texts.remove(0, 2);
    static const QRegularExpression note(QStringLiteral("<p[^<>]*>（[^<>]*）</p>(\r\n)?"));
    texts.remove(note);
    const QString broken = BoundsBroken(texts, MailHtmlBounds{});
    if (!broken.isEmpty())
        Fail("the texts together break the bounds:", broken);
    if (texts.contains(QLatin1StringView("<script")))
        Fail("a script reaches the viewer");

    // every part the page does not list is a text or a picture it shows
    std::vector<QByteArray> shown;
    static const QRegularExpression source(QStringLiteral("<img src=\"(cid-[^\"/]+)\""));
    for (QRegularExpressionMatchIterator it = source.globalMatch(texts); it.hasNext();)
        shown.push_back(letter_reading::ReadFile(folder.path() + u'/' + it.next().captured(1)));
    qsizetype notes = 0;
    const MailPart* rawText = nullptr;
    for (const MailPart& part : mail.parts) {
        if (part.kind != MailPart::Kind::File && !part.fileName.isEmpty())
            Fail("a shown text carries a file's name:", part.fileName);
        if (part.note.contains(QStringLiteral("原始邮件.eml"))) {
            ++notes;
            rawText = &part;
        }
    }
    if (notes > 1)
        Fail("more than one raw text");
    const bool listedWhole = std::any_of(listed.begin(), listed.end(), [&raw](const MailPart& part) {
        return part.fileName == QStringLiteral("原始邮件.eml") && part.data == raw;
    });
    if (rawText && !listedWhole)
        Fail("a raw text is shown without its letter listed whole");
    if (rawText && (!raw.startsWith(rawText->data) ||
                    rawText->data.size() < std::min<qsizetype>(raw.size(), kRawShownAtLeast)))
        Fail("a raw text does not show the letter's beginning");
    for (const MailPart& part : mail.parts) {
        if (IsListed(listed, part) || part.kind != MailPart::Kind::File)
            continue;
        if (part.attached)
            Fail("an attachment is not listed:", part.fileName);
        if (std::find(shown.begin(), shown.end(), part.data) == shown.end())
            Fail("a part is lost:", part.contentType + u' ' + part.contentId);
    }

    // a forwarded letter is saved as it stood in the letter (one sent encoded, decoded)
    static const QRegularExpression encoded(
        QStringLiteral("content-transfer-encoding\\s*:(?!\\s*[78]bit\\s)"),
        QRegularExpression::CaseInsensitiveOption);
    const bool encodedParts = encoded.match(QString::fromLatin1(raw)).hasMatch();
    for (const MailPart& part : mail.parts) {
        if (encodedParts)
            break;
        if (part.kind == MailPart::Kind::File && part.contentType == QStringLiteral("message/rfc822") &&
            !raw.contains(part.data))
            Fail("a forwarded letter is not saved as it stood");
    }

    // the words of every plain text shown whole are on the page
    const QString pageText = QString(texts).remove(QChar(u'\u200B'));
    const QSet<QString> onPage = Words(pageText);
    for (const MailPart& part : mail.parts) {
        if (part.kind != MailPart::Kind::Text || IsListed(listed, part))
            continue;
        const QSet<QString> lost = Words(part.text) - onPage;
        if (!lost.isEmpty())
            Fail("the words of a text are not on the page:", QStringList(lost.values()).join(u' '));
    }

    // with MAIL_LETTER_SHOW set, what we read of it
    static const bool show = !qgetenv("MAIL_LETTER_SHOW").isEmpty();
    for (size_t i = 0; show && i < mail.parts.size(); ++i) {
        const MailPart& part = mail.parts[i];
        std::fprintf(
            stderr, "part %zu: %s %s%s%s%s, %lld bytes%s%s: %s\n", i + 1,
            part.kind == MailPart::Kind::File   ? "file"
            : part.kind == MailPart::Kind::Html ? "html"
                                                : "text",
            qPrintable(part.contentType), part.attached ? ", attached" : "",
            IsListed(listed, part) ? ", listed" : "", part.cut ? ", cut" : "",
            static_cast<long long>(part.data.size()), part.fileName.isEmpty() ? "" : ", named ",
            qPrintable(part.fileName),
            qPrintable((part.kind == MailPart::Kind::File
                            ? QString::fromLatin1(part.data.left(80).toPercentEncoding(" :/;=<>@\"'"))
                            : part.note + part.text.left(120))
                           .replace(u'\n', QStringLiteral("\\n"))));
    }

    // what Python reads of it
    if (judge.GetMode() == CJudge::Mode::Off)
        return 0;
    QByteArray record = letter_reading::JudgeRecord(raw, mail, listed, folder.path());
    if (judge.GetMode() == CJudge::Mode::Async) {
        judge.Queue(std::move(record));
        return 0;
    }
    const QJsonObject verdict = judge.Verdict(record);
    QStringList kinds;
    for (const QJsonValue& kind : verdict.value(QStringLiteral("kinds")).toArray())
        kinds << kind.toString();
    // with MAIL_LETTER_KIND set, only a failure of that kind counts, and with MAIL_LETTER_LOST only
    // one that loses that word (to make a letter smaller that keeps failing for the same reason)
    static const QString only = QString::fromLocal8Bit(qgetenv("MAIL_LETTER_KIND"));
    static const QString word = QString::fromLocal8Bit(qgetenv("MAIL_LETTER_LOST"));
    const QString detail = verdict.value(QStringLiteral("detail")).toString();
    const bool losesWord =
        word.isEmpty() ||
        QRegularExpression(
            QStringLiteral("lost: ([^\\n]* )?%1( |\\n|$)").arg(QRegularExpression::escape(word)))
            .match(detail)
            .hasMatch();
    if (!kinds.isEmpty() && (only.isEmpty() || kinds.contains(only)) && losesWord) {
        Fail("Python reads what we lose:",
             kinds.join(u' ') + u'\n' + verdict.value(QStringLiteral("detail")).toString());
    }
    return 0;
}
