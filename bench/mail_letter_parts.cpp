// Reading a received letter of many parts, as the receive window reads a fetched message on its
// worker: the message parsed, and its page written with the pictures its HTML places beside it and
// the rest listed. Letters of 999 and 9,999 pictures, each named by the HTML, with and without
// 2 MB of text before them (words, or Chinese, whose fewer characters the page would take as
// sent), a letter of 10 MB whose structure cannot be placed, 2,000 forwarded letters, letters
// forwarded 300 deep, a header of 50,000 stray lines, multiparts 1,000 deep and a header of 90,000
// encoded words that never end. Reading should grow with the letter's size: 9,999 pictures within
// 15 times 999, and the text with the pictures within twice the two read apart. Only the pictures
// the page places are written: "files" equals "placed".
//
//     bench_mail_letter_parts [rounds]      (default 3)
#include "messaging/mail/MailPage.h"

#include "BenchSetup.h"
#include "BenchTiming.h"
#include "MailBench.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// multipart/related: the HTML (`textBytes` of words or of Chinese, then an <img> naming each
// picture), then the pictures.
QByteArray Letter(int pictures, qsizetype textBytes, bool chinese = false)
{
    const QByteArray line = chinese ? QString::fromUtf8("一封长信的文字和更多的文字\r\n").toUtf8()
                                    : QByteArray("words and more words of a long letter\r\n");
    QByteArray html = "<p>" + line.repeated(textBytes / line.size()) + "</p>";
    QByteArray parts;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray picture = PngBytes(image).toBase64();
    for (int n = 0; n < pictures; ++n) {
        const QByteArray id = "p" + QByteArray::number(n) + "@pelto.test";
        html += "<img src=\"cid:" + id + "\">\r\n";
        parts += "--R\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\nContent-ID: <" + id +
                 ">\r\n\r\n" + picture + "\r\n";
    }
    return "From: someone@pelto.test\r\nSubject: bench\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/related; boundary=\"R\"\r\n\r\n--R\r\n"
           "Content-Type: text/html; charset=utf-8\r\n\r\n" +
           html + "\r\n" + parts + "--R--\r\n";
}

// multipart/mixed: a text, then `count` forwarded letters of a text each, every one saved as it
// stood in the letter.
QByteArray Forwarding(int count)
{
    QByteArray out =
        "From: someone@pelto.test\r\nSubject: bench\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"F\"\r\n\r\n--F\r\nContent-Type: text/plain\r\n\r\n"
        "words\r\n";
    const QByteArray inner = "From other@pelto.test  Fri Mar  1 09:30:00 2024\r\nFrom: other@pelto.test\r\n"
                             "Subject: forwarded\r\nX Mailer: bench\r\nContent-Type: text/plain\r\n\r\n" +
                             QByteArray("a forwarded letter's words\r\n").repeated(60);
    for (int n = 0; n < count; ++n)
        out += "--F\r\nContent-Type: message/rfc822\r\n\r\n" + inner;
    return out + "--F--\r\n";
}

// Letters forwarded inside one another `depth` deep, 2 MB of text in the innermost.
QByteArray ForwardedDeep(int depth)
{
    QByteArray out = "Subject: innermost\r\nContent-Type: text/plain\r\n\r\n" +
                     QByteArray("words and more words of a long letter\r\n").repeated(2000000 / 39);
    for (int level = 0; level < depth; ++level) {
        const QByteArray boundary = "L" + QByteArray::number(level);
        out = "Subject: level\r\nContent-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n--" +
              boundary + "\r\nContent-Type: text/plain\r\n\r\nwords\r\n--" + boundary +
              "\r\nContent-Type: message/rfc822\r\n\r\n" + out + "\r\n--" + boundary + "--\r\n";
    }
    return "From: someone@pelto.test\r\n" + out;
}

// Multiparts inside one another, `depth` deep, a text in the innermost.
QByteArray NestedMultiparts(int depth)
{
    QByteArray out = "From: someone@pelto.test\r\nSubject: bench\r\nMIME-Version: 1.0\r\n";
    for (int level = 0; level < depth; ++level)
        out += "Content-Type: multipart/mixed; boundary=\"n" + QByteArray::number(level) + "\"\r\n\r\n--n" +
               QByteArray::number(level) + "\r\n";
    out += "Content-Type: text/plain\r\n\r\nwords\r\n";
    for (int level = depth - 1; level >= 0; --level)
        out += "--n" + QByteArray::number(level) + "--\r\n";
    return out;
}

// A header with lines no header holds: `stray` of them among its lines, then a part whose header
// runs into 10 MB of base64 lines.
QByteArray StrayLines(int stray)
{
    QByteArray out = "From: someone@pelto.test\r\nSubject: bench\r\nMIME-Version: 1.0\r\n";
    for (int n = 0; n < stray; ++n)
        out += "Received: from relay" + QByteArray::number(n) + " by mx\r\nstray word\r\n";
    const QByteArray line = QByteArray(57, 'b').toBase64() + "\r\n";
    return out +
           "Content-Type: multipart/mixed; boundary=\"S\"\r\n\r\n--S\r\nContent-Type: text/plain\r\n\r\n"
           "words\r\n--S\r\nContent-Type: application/pdf; name=a.pdf\r\nContent-Transfer-Encoding: "
           "base64\r\n" +
           line.repeated(10000000 / line.size()) + "--S--\r\n";
}

// A subject, a sender's name and a file name, each of `count` encoded words none of which ends.
QByteArray UnfinishedWords(int count)
{
    const QByteArray words = QByteArray("=?utf-8?B?5Lit ").repeated(count);
    return "From: " + words + "<someone@pelto.test>\r\nSubject: " + words +
           "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"U\"\r\n\r\n--U\r\n"
           "Content-Type: text/plain\r\n\r\nwords\r\n--U\r\nContent-Type: application/pdf\r\n"
           "Content-Disposition: attachment; filename=\"" +
           words + "\"\r\n\r\n%PDF\r\n--U--\r\n";
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int rounds = CountArgument(argc, argv, 1, 3);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    struct Shape
    {
        const char* what;
        QByteArray raw;
        double ms = 0;
    };
    Shape shapes[] = {
        {"999 pictures", Letter(999, 0)},
        {"9,999 pictures", Letter(9999, 0)},
        {"2 MB of text", Letter(0, 2000000)},
        {"2 MB of text, 999 pictures", Letter(999, 2000000)},
        {"2 MB of text, 9,999 pictures", Letter(9999, 2000000)},
        {"2 MB of Chinese", Letter(0, 2000000, true)},
        {"2 MB of Chinese, 9,999 pictures", Letter(9999, 2000000, true)},
        // read as its raw text: the boundary announced is not the one its parts use
        {"10 MB, a boundary not its own", Letter(2000, 10000000).replace("boundary=\"R\"", "boundary=\"Q\"")},
        // read as themselves: forwarded letters saved as they stood, header lines skipped
        {"2,000 forwarded letters", Forwarding(2000)},
        {"forwarded 300 deep, 2 MB", ForwardedDeep(300)},
        {"50,000 stray lines, 10 MB run on", StrayLines(50000)},
        {"multiparts 1,000 deep", NestedMultiparts(1000)},
        {"90,000 unfinished encoded words", UnfinishedWords(30000)},
    };
    std::printf("per letter the median of %d, in ms: wall-clock, then the thread's CPU time\n", rounds);
    std::printf("%-32s %9s %9s %9s %9s %9s %7s %7s %7s\n", "letter", "bytes", "parse", "page", "read",
                "(cpu)", "placed", "files", "listed");
    for (Shape& shape : shapes) {
        RunTimes parse;
        RunTimes page;
        RunTimes read;
        size_t listedCount = 0;
        qsizetype placedCount = 0;
        qsizetype filesCount = 0;
        for (int round = 0; round < rounds; ++round) {
            ParsedMail mail;
            std::vector<MailPart> listed;
            QString error;
            read.Run([&] {
                parse.Run([&] { mail = ParseMailMessage(shape.raw); });
                page.Run([&] {
                    if (!WriteMessagePage(folder.path(), mail, &listed, &error))
                        std::fprintf(stderr, "%s\n", qPrintable(error));
                });
            });
            listedCount = listed.size();
            QFile written(MessagePageFile(folder.path()));
            placedCount = written.open(QIODevice::ReadOnly) ? written.readAll().count("<img src=\"cid-") : -1;
            filesCount = QDir(folder.path()).entryList({QStringLiteral("cid-*")}, QDir::Files).size();
        }
        shape.ms = read.WallMs();
        std::printf("%-32s %9lld %9.1f %9.1f %9.1f %9.1f %7lld %7lld %7zu\n", shape.what,
                    static_cast<long long>(shape.raw.size()), parse.WallMs(), page.WallMs(), read.WallMs(),
                    read.CpuMs(), static_cast<long long>(placedCount), static_cast<long long>(filesCount),
                    listedCount);
        std::fflush(stdout);
    }
    std::printf("9,999 pictures / 999: %.1f (within 15)\n", shapes[1].ms / shapes[0].ms);
    std::printf("2 MB of text with 9,999 pictures / the two apart: %.2f (within 2)\n",
                shapes[4].ms / (shapes[2].ms + shapes[1].ms));
    return 0;
}
