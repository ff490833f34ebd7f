// libFuzzer harness of the reading of a letter's header words (platform/mailmodule/
// MailHeaderWords.cpp, MailCharsets.cpp). Any bytes, read as a subject and as a
// Content-Disposition value, read without a crash, on one line. And a text written as mail
// programs write it, its UTF-8 or GB18030 bytes cut anywhere into encoded words (inside a
// character too, padded or not, B or Q, folded with a space or a tab) or into RFC 2231 pieces,
// reads back as the text; with one of its UTF-8 bytes spoiled (0xFF), it reads back but for the
// character that byte was in, which shows as U+FFFD. Not part of the build: see
// scripts/fuzz-mail-header-words.
#include "platform/TextCodec.h"
#include "platform/mailmodule/MailHeaderWords.h"

#include <QList>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, const QByteArray& input, const QString& got)
{
    std::fprintf(stderr, "%s\ninput: %s\ngot: %s\n", what, input.toHex().constData(), qPrintable(got));
    std::abort();
}

// Cuts `bytes` at the points the fuzzer's bytes give.
QList<QByteArray> Pieces(const QByteArray& bytes, const QByteArray& cuts)
{
    QList<QByteArray> pieces;
    qsizetype at = 0;
    for (qsizetype i = 0; at < bytes.size(); ++i) {
        const qsizetype length = i < cuts.size() ? 1 + uchar(cuts[i]) % 12 : bytes.size() - at;
        pieces << bytes.mid(at, length);
        at += length;
    }
    return pieces;
}

QByteArray QEncoded(const QByteArray& bytes)
{
    QByteArray out;
    for (const char c : bytes) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
        else
            out += '=' + QByteArray(1, c).toHex().toUpper();
    }
    return out;
}

// The pieces as encoded words, each written as the fuzzer's bytes say.
QByteArray Words(const QList<QByteArray>& pieces, const QByteArray& cuts, const char* charset)
{
    QByteArray words;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const char how = i < cuts.size() ? cuts[i] : 0;
        words += (i == 0      ? " "
                  : (how & 1) ? "\r\n\t"
                              : "\r\n ") +
                 QByteArray("=?") + charset + "?" +
                 ((how & 2) ? "Q?" + QEncoded(pieces[i]) : "B?" + pieces[i].toBase64()) + "?=";
    }
    return words;
}

// The pieces as an RFC 2231 value in as many pieces.
QByteArray Parameter(const QList<QByteArray>& pieces, const char* charset)
{
    QByteArray parameter = "attachment";
    for (qsizetype i = 0; i < pieces.size(); ++i)
        parameter += ";\r\n filename*" + QByteArray::number(i) +
                     "*=" + (i == 0 ? charset + QByteArray("''") : "") + pieces[i].toPercentEncoding();
    return parameter;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        g_mime_init();
        return true;
    }();
    (void)ready;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString subject = HeaderWordsText(input);
    if (subject.contains(QLatin1Char('\t')) || subject.contains(QLatin1Char('\n')) ||
        subject.contains(QLatin1Char('\r')) || subject.startsWith(QLatin1Char(' ')) ||
        subject.endsWith(QLatin1Char(' ')))
        Fail("a subject is not one line", input, subject);
    (void)HeaderParameter(input, "filename");

    // the first line is the text, the rest says where to cut it and how to write each piece
    const qsizetype lineEnd = input.indexOf('\n');
    if (lineEnd < 1)
        return 0;
    const QByteArray textBytes = input.left(lineEnd);
    const QByteArray cuts = input.mid(lineEnd + 1);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(textBytes);
    if (decoder.hasError() || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\t')) ||
        text.contains(QChar(0)))
        return 0;
    QString expected = text;
    while (expected.startsWith(QLatin1Char(' ')))
        expected.remove(0, 1);
    while (expected.endsWith(QLatin1Char(' ')))
        expected.chop(1);
    const char how = cuts.isEmpty() ? 0 : cuts[0];
    const char* const charset = (how & 4) ? "gb18030" : "utf-8";
    // GB18030 holds every character but a lone surrogate's half
    const QByteArray bytes = (how & 4) ? ToGb18030(text) : textBytes;
    if ((how & 4) && !text.isValidUtf16())
        return 0;
    const QList<QByteArray> pieces = Pieces(bytes, cuts);
    if (const QString read = HeaderWordsText(Words(pieces, cuts, charset)); read != expected)
        Fail("encoded words do not read back", input, read);
    if (const std::optional<QString> read = HeaderParameter(Parameter(pieces, charset), "filename");
        read != text)
        Fail("RFC 2231 pieces do not read back", input, read.value_or(QStringLiteral("(none)")));

    // one UTF-8 byte spoiled: the characters before and after the one it was in read back
    if (cuts.size() < 2 || text != expected)
        return 0;
    const qsizetype spoiled = uchar(cuts[1]) % textBytes.size();
    qsizetype begin = spoiled;
    while (begin > 0 && (uchar(textBytes[begin]) & 0xC0) == 0x80)
        --begin;
    qsizetype end = spoiled + 1;
    while (end < textBytes.size() && (uchar(textBytes[end]) & 0xC0) == 0x80)
        ++end;
    QByteArray spoilt = textBytes;
    spoilt[spoiled] = '\xFF';
    const QString before =
        QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)(textBytes.left(begin));
    const QString after = QString::fromUtf8(textBytes.mid(end));
    const QString read = HeaderWordsText(Words(Pieces(spoilt, cuts), cuts, "utf-8"));
    const QString middle = read.mid(before.size(), read.size() - before.size() - after.size());
    if (!read.startsWith(before) || !read.endsWith(after) || read.size() <= before.size() + after.size() ||
        middle.count(QChar(QChar::ReplacementCharacter)) != middle.size())
        Fail("a spoiled byte costs more than its character", input, read);
    return 0;
}
