// Reading the header of a received letter: letters whose subject, sender or file name is about a
// megabyte of encoded words in charsets that change from word to word (as a long subject of many
// languages, or a mail bomb, writes them), a header of tens of thousands of fields, a type of a
// megabyte of parameters, trace fields whose continuations lost their indent, each parsed as the
// receive window parses a fetched message (and its header alone, as the list reads it), beside the
// same letter with a subject of a megabyte of plain words. Each should be read, its words decoded,
// within 100 ms.
//
//     bench_mail_letter_header [rounds]      (default 5)
#include "platform/mail/MailMime.h"

#include "BenchSetup.h"
#include "BenchTiming.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr qsizetype kMegabyte = 1000000;

// Encoded words of a few Chinese, Japanese, Korean, Russian and Western characters, each in
// another charset than the one before, to a megabyte, folded over lines.
QByteArray ChangingWords(const QByteArray& fold = "\r\n ")
{
    struct Word
    {
        const char* label;
        const char* hex; // the characters' bytes in that charset
    };
    static const Word kWords[] = {
        {"utf-8", "e68aa5e4bbb7e58d95"},             // 报价单
        {"gb2312", "b1a8bcdbb5a5"},                  // 报价单
        {"big5", "b3f8bbf9b3e6"},                    // 報價單
        {"shift_jis", "8ca990cf8f91"},               // 見積書
        {"iso-2022-jp", "1b2442382b40513d711b2842"}, // 見積書
        {"euc-kr", "b0dfc0fbbcad"},                  // 견적서
        {"koi8-r", "d3dec5d4"},                      // счет
        {"iso-8859-1", "4f6666657274652e"},          // Offerte.
        {"windows-1252", "80203132"},                // € 12
    };
    QByteArray out;
    for (int n = 0; out.size() < kMegabyte; ++n) {
        const Word& word = kWords[size_t(n) % std::size(kWords)];
        out += "=?" + QByteArray(word.label) + "?B?" + QByteArray::fromHex(word.hex).toBase64() + "?=" + fold;
    }
    out.chop(fold.size());
    return out;
}

QByteArray Letter(const QByteArray& subject, const QByteArray& from = "someone@pelto.test",
                  const QByteArray& name = "a.pdf", const QByteArray& fields = {},
                  const QByteArray& parameters = {})
{
    return "From: " + from + "\r\nSubject: " + subject + "\r\nDate: Fri, 01 Mar 2024 09:30:00 +0800\r\n" +
           fields + "MIME-Version: 1.0\r\nContent-Type: multipart/mixed;" + parameters +
           " boundary=\"W\"\r\n\r\n--W\r\nContent-Type: text/plain\r\n\r\nwords\r\n--W\r\n"
           "Content-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"" +
           name + "\"\r\n\r\n%PDF\r\n--W--\r\n";
}

// Trace fields as servers add them, to a megabyte.
QByteArray ManyFields()
{
    QByteArray out;
    for (int n = 0; out.size() < kMegabyte; ++n)
        out += "Received: from relay" + QByteArray::number(n) +
               ".pelto.test (relay.pelto.test [192.0.2.7])\r\n\tby mx.pelto.test with ESMTP id " +
               QByteArray::number(n) + "\r\n";
    return out;
}

// Trace fields of a gateway that dropped the indent of their continuations: one line that is no
// field after each.
QByteArray UnindentedTrace(int fields)
{
    QByteArray out;
    for (int n = 0; n < fields; ++n)
        out += "Received: from relay" + QByteArray::number(n) +
               ".pelto.test (relay.pelto.test [192.0.2.7])\r\nby "
               "mx.pelto.test with ESMTP id " +
               QByteArray::number(n) + "\r\n";
    return out;
}

// Parameters nobody reads, to a megabyte.
QByteArray ManyParameters()
{
    QByteArray out;
    for (int n = 0; out.size() < kMegabyte; ++n)
        out += " x-p" + QByteArray::number(n) + "=\"value; with a semicolon\";\r\n";
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = CountArgument(argc, argv, 1, kBenchRuns);
    struct Shape
    {
        const char* what;
        QByteArray raw;
    };
    const Shape shapes[] = {
        {"1 MB of plain words (parsing alone)", Letter(QByteArray("plain words ").repeated(kMegabyte / 12))},
        {"a subject of changing charsets", Letter(ChangingWords())},
        {"a subject of changing charsets, one line", Letter(ChangingWords(" "))},
        {"a sender of changing charsets", Letter("s", ChangingWords() + " <a@pelto.test>")},
        {"a file name of changing charsets", Letter("s", "a@pelto.test", ChangingWords("\r\n "))},
        {"20,000 trace fields", Letter("s", "a@pelto.test", "a.pdf", ManyFields())},
        {"20,000 trace fields, continuations unindented",
         Letter("s", "a@pelto.test", "a.pdf", UnindentedTrace(20000))},
        {"100,000 trace fields, continuations unindented",
         Letter("s", "a@pelto.test", "a.pdf", UnindentedTrace(100000))},
        {"a type of 1 MB of parameters", Letter("s", "a@pelto.test", "a.pdf", {}, ManyParameters())},
    };
    std::printf("per letter the median of %d runs, in ms: wall-clock, then the thread's CPU time; the whole "
                "letter, then its header alone (as the list reads it)\n",
                rounds);
    std::printf("%-44s %9s %9s %9s %9s %9s %11s\n", "letter", "bytes", "read", "(cpu)", "header", "(cpu)",
                "characters");
    for (const Shape& shape : shapes) {
        RunTimes parse;
        RunTimes header;
        qsizetype read = 0;
        const QByteArray head = shape.raw.left(shape.raw.indexOf("\r\n\r\n") + 4);
        for (int round = 0; round < rounds; ++round) {
            ParsedMail mail;
            parse.Run([&] { mail = ParseMailMessage(shape.raw); });
            read = mail.subject.size() + mail.from.size() +
                   (mail.parts.empty() ? 0 : mail.parts.back().fileName.size());
            header.Run([&] { mail = ParseMailMessage(head); });
        }
        std::printf("%-44s %9lld %9.1f %9.1f %9.1f %9.1f %11lld\n", shape.what,
                    static_cast<long long>(shape.raw.size()), parse.WallMs(), parse.CpuMs(), header.WallMs(),
                    header.CpuMs(), static_cast<long long>(read));
        std::fflush(stdout);
    }
    return 0;
}
