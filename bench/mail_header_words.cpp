// Reading a received letter whose subject, or whose file's name, is about a megabyte of encoded
// words: in charsets nobody knows (each word a label of its own, GBK and UTF-8 bytes), in the
// charsets Windows programs write with a byte in every hundred that does not convert, and in
// words whose characters the words cut. Each letter is parsed as the receive window parses a
// fetched message, beside the same letter with a subject of a megabyte of plain words (what
// parsing such a header costs without words to decode). Each should be read, its words decoded,
// within 100 ms. And letters of a text part of 4 and 8 MB in the charsets Windows programs write,
// a byte in every hundred spoiled: its reading grows as its size.
//
//     bench_mail_header_words [rounds]      (default 5)
#include "platform/mail/MailMime.h"

#include "BenchSetup.h"
#include "BenchTiming.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr qsizetype kMegabyte = 1000000;

QByteArray Word(const QByteArray& label, const QByteArray& bytes)
{
    return "=?" + label + "?B?" + bytes.toBase64() + "?=";
}

// Words of the pieces, in turn, to a megabyte; each labelled by `label` (with the word's number
// when `numbered`).
QByteArray Words(const QByteArray& label, const std::vector<QByteArray>& pieces, bool numbered)
{
    QByteArray out;
    for (int n = 0; out.size() < kMegabyte; ++n) {
        const QByteArray name = numbered ? label + QByteArray::number(n) : label;
        out += Word(name, pieces[size_t(n) % pieces.size()]) + "\r\n ";
    }
    out.chop(3);
    return out;
}

// `bytes` with every hundredth one set to 0xFF.
QByteArray Spoiled(QByteArray bytes)
{
    for (qsizetype at = 50; at < bytes.size(); at += 100)
        bytes[at] = '\xFF';
    return bytes;
}

// A charset's text in pieces of about 45 bytes, each cut where `cut` says: whole characters, or
// anywhere.
std::vector<QByteArray> Pieces(const QByteArray& text, bool wholeCharacters)
{
    std::vector<QByteArray> pieces;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = std::min<qsizetype>(45, text.size() - at);
        if (wholeCharacters)
            length -= length % 2;
        pieces.push_back(text.mid(at, length));
        at += length;
    }
    return pieces;
}

// A letter of one text part: the bytes in the charset, base64.
QByteArray TextLetter(const QByteArray& charset, const QByteArray& bytes)
{
    QByteArray body = bytes.toBase64();
    QByteArray lines;
    lines.reserve(body.size() + body.size() / 38);
    for (qsizetype at = 0; at < body.size(); at += 76)
        lines += body.mid(at, 76) + "\r\n";
    return "From: someone@pelto.test\r\nSubject: x\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; "
           "charset=" +
           charset + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + lines;
}

QByteArray Letter(const QByteArray& subject, const QByteArray& name = "a.pdf")
{
    return "From: someone@pelto.test\r\nSubject: " + subject +
           "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"W\"\r\n\r\n--W\r\n"
           "Content-Type: text/plain\r\n\r\nwords\r\n--W\r\nContent-Type: application/pdf\r\n"
           "Content-Disposition: attachment; filename=\"" +
           name + "\"\r\n\r\n%PDF\r\n--W--\r\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = CountArgument(argc, argv, 1, kBenchRuns);
    // a long line of a Chinese text in GBK (two bytes a character) and in UTF-8 (three)
    const QByteArray gbk =
        QByteArray::fromHex("bbd8b7c3bcc6bbaea3a8c7ebb8f7cebbb2e9cad5a3a9b1a8bcdbb5a5").repeated(3);
    const QByteArray utf8 = QString::fromUtf8("回访计划（请各位查收）报价单").toUtf8().repeated(3);
    const QByteArray sjis = QByteArray::fromHex("89ef8b63874082cc82a8926d82e782b9").repeated(4);
    const QByteArray big5 = QByteArray::fromHex("b3f8bbf9b3e6bbfcc6a6c6a8c6aa95da9dcf").repeated(4);
    struct Shape
    {
        const char* what;
        QByteArray raw;
    };
    const Shape shapes[] = {
        {"1 MB of plain words (parsing alone)", Letter(QByteArray("plain words ").repeated(kMegabyte / 12))},
        {"unknown charset, GBK", Letter(Words("x-unknown", Pieces(gbk, true), false))},
        {"a label of its own each, GBK and UTF-8",
         Letter(Words("x-unknown-", {Pieces(gbk, true)[0], Pieces(utf8, true)[0]}, true))},
        {"unknown charset, a name of GBK words", Letter("x", Words("x-unknown", Pieces(gbk, true), false))},
        {"utf-8, cut inside characters, spoiled",
         Letter(Words("utf-8", Pieces(Spoiled(utf8), false), false))},
        {"gb2312, cut inside characters, spoiled",
         Letter(Words("gb2312", Pieces(Spoiled(gbk + "\x80"), false), false))},
        {"shift_jis as Windows writes it, spoiled",
         Letter(Words("shift_jis", Pieces(Spoiled(sjis), true), false))},
        {"big5 with Hong Kong characters, spoiled",
         Letter(Words("big5", Pieces(Spoiled(big5), true), false))},
        {"a text of 4 MB in gb2312, spoiled",
         TextLetter("gb2312", Spoiled(gbk.repeated(4 * kMegabyte / gbk.size())))},
        {"a text of 8 MB in gb2312, spoiled",
         TextLetter("gb2312", Spoiled(gbk.repeated(8 * kMegabyte / gbk.size())))},
        {"a text of 4 MB in utf-8, spoiled",
         TextLetter("utf-8", Spoiled(utf8.repeated(4 * kMegabyte / utf8.size())))},
        {"a text of 8 MB in utf-8, spoiled",
         TextLetter("utf-8", Spoiled(utf8.repeated(8 * kMegabyte / utf8.size())))},
        {"a text of 8 MB in shift_jis, spoiled",
         TextLetter("shift_jis", Spoiled(sjis.repeated(8 * kMegabyte / sjis.size())))},
    };
    std::printf("per letter the median of %d runs, in ms: wall-clock, then the thread's CPU time\n", rounds);
    std::printf("%-42s %9s %9s %9s %11s\n", "letter", "bytes", "read", "(cpu)", "characters");
    for (const Shape& shape : shapes) {
        RunTimes parse;
        qsizetype read = 0;
        for (int round = 0; round < rounds; ++round) {
            ParsedMail mail;
            parse.Run([&] { mail = ParseMailMessage(shape.raw); });
            read = mail.subject.size() + (mail.parts.empty() ? 0 : mail.parts.back().fileName.size()) +
                   (mail.parts.empty() ? 0 : mail.parts.front().text.size());
        }
        std::printf("%-42s %9lld %9.1f %9.1f %11lld\n", shape.what, static_cast<long long>(shape.raw.size()),
                    parse.WallMs(), parse.CpuMs(), static_cast<long long>(read));
        std::fflush(stdout);
    }
    return 0;
}
