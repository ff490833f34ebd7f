// Reading a letter of one text of 10 MB, as the receive window reads a fetched message on its
// worker: words in ASCII labelled UTF-8, an HTML text, Chinese in UTF-8 without a label, Chinese in
// GBK under its label, Chinese in UTF-8 under a GB2312 label, and ASCII with LF line ends, in one
// line, in base64, in quoted-printable and without a header. Reading a letter of one text should
// cost a few times what reading its bytes once does, and no more than twice what the reader of
// commit 45c32f9 took (built from that commit with this file, on the same machine). "faults" are
// the pages the reading touched first: where memory the allocator kept is reused there are none,
// and a figure tells the reading's own cost; new pages cost as much again as the reading
// (PELTO_BENCH_COLD=1 leaves the allocator as the program starts).
//
//     bench_mail_text_body [rounds] [letter]      (default 5 rounds, every letter; letters from 1)
#include "platform/TextCodec.h"
#include "platform/mail/MailMime.h"

#include "BenchSetup.h"
#include "BenchTiming.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <cstdio>

#include <sys/resource.h>

namespace {

constexpr qsizetype kSize = 10000000;

// The page faults of the calling thread so far (each a page of memory the reading touched first).
long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

QByteArray Letter(const QByteArray& contentType, const QByteArray& line)
{
    return "From: someone@pelto.test\r\nSubject: bench\r\nMIME-Version: 1.0\r\nContent-Type: " + contentType +
           "\r\n\r\n" + line.repeated(kSize / line.size());
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessTold();
    QCoreApplication app(argc, argv);
    const int rounds = CountArgument(argc, argv, 1, kBenchRuns);
    const int only = CountArgument(argc, argv, 2, 0);
    // The allocator as a program finds it that has read a big letter before: a block of 30 MB
    // freed raises the size up to which glibc serves blocks from its heap and keeps them there, so
    // that a figure tells what the reading costs, not whether the pages it writes are new (else
    // the figures of both builds depend on which letters were read before). PELTO_BENCH_COLD=1
    // leaves it as it starts.
    if (qEnvironmentVariableIsEmpty("PELTO_BENCH_COLD")) {
        void* volatile block = std::malloc(30 << 20);
        std::free(block);
    }
    const QByteArray words = "words and more words of a long letter, line after line of them\r\n";
    const QByteArray chinese = QString::fromUtf8("一封长信的文字，附件是本周的报价单，请查收。\r\n").toUtf8();
    const QByteArray gbk = ToGbk(QString::fromUtf8(chinese));
    struct Shape
    {
        const char* what;
        QByteArray raw;
    };
    const Shape shapes[] = {
        {"ASCII, utf-8", Letter("text/plain; charset=utf-8", words)},
        {"HTML, utf-8", Letter("text/html; charset=utf-8", "<p>" + words.chopped(2) + "</p>\r\n")},
        {"unlabelled, Chinese UTF-8", Letter("text/plain", chinese)},
        {"GBK, Chinese", Letter("text/plain; charset=gbk", gbk)},
        {"UTF-8 under gb2312", Letter("text/plain; charset=gb2312", chinese)},
        {"ASCII, LF line ends", Letter("text/plain; charset=utf-8", words).replace("\r\n", "\n")},
        {"ASCII, one line", Letter("text/plain; charset=utf-8", QByteArray(words).replace("\r\n", " "))},
        {"ASCII, base64",
         Letter(
             "text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64",
             QByteArray(words).repeated(kSize / words.size() * 3 / 4).toBase64(QByteArray::Base64Encoding) +
                 "\r\n")},
        {"ASCII, quoted-printable",
         Letter("text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable", words)},
        {"ASCII, no header", QByteArray("\r\n") + words.repeated(kSize / words.size())},
    };
    std::printf("per letter the median of %d, in ms: wall-clock, then the thread's CPU time; "
                "\"copy\" is one copy of its bytes\n",
                rounds);
    std::printf("%-28s %9s %9s %9s %9s %9s %9s\n", "letter", "bytes", "parse", "(cpu)", "faults", "copy",
                "chars");
    int number = 0;
    for (const Shape& shape : shapes) {
        if (++number != only && only != 0)
            continue;
        RunTimes parse;
        RunTimes copy;
        qsizetype characters = 0;
        std::vector<long> faults;
        for (int round = 0; round < rounds; ++round) {
            ParsedMail mail;
            const long before = PageFaults();
            parse.Run([&] { mail = ParseMailMessage(shape.raw); });
            faults.push_back(PageFaults() - before);
            characters = mail.parts.empty() ? -1 : mail.parts.front().text.size();
            QByteArray copied;
            copy.Run([&] {
                copied = shape.raw;
                copied.detach();
            });
        }
        std::nth_element(faults.begin(), faults.begin() + std::ptrdiff_t(faults.size() / 2), faults.end());
        std::printf("%-28s %9lld %9.1f %9.1f %9ld %9.1f %9lld\n", shape.what,
                    static_cast<long long>(shape.raw.size()), parse.WallMs(), parse.CpuMs(),
                    faults[faults.size() / 2], copy.WallMs(), static_cast<long long>(characters));
        std::fflush(stdout);
    }
    return 0;
}
