// What the mail module reads of letters, as JSON: the driver of scripts/compare-mail-readers, which
// compiles this one file against the mail module of two checkouts (an earlier build and today's) and
// compares what each reads. Not part of the build or of CI.
//
// Reads records from standard input, each the letter's length in decimal, a line end, then the
// letter's bytes, and prints one JSON line per record: the subject, the sender, the date (seconds
// since the epoch and as the letter's own time), and the parts in the letter's order, each with its
// kind (text, html, file), type, file name, size, SHA-1 of its bytes, whether it is attached, cut
// (不完整) or the raw letter shown, and a text's text. The page, not the module, reduces HTML to what
// a browser shows: the comparing script does that for both builds alike.
//     mail_reader_dump <records
// With file names as arguments, reads each file as one letter instead.

#include "platform/mailmodule/MailModuleParts.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

QString KindName(MailPart::Kind kind)
{
    switch (kind) {
    case MailPart::Kind::Text:
        return QStringLiteral("text");
    case MailPart::Kind::Html:
        return QStringLiteral("html");
    case MailPart::Kind::File:
        break;
    }
    return QStringLiteral("file");
}

QByteArray Dump(const QByteArray& raw)
{
    const ParsedMail mail = GMimeParseMessage(raw);
    QJsonObject out;
    out.insert(QStringLiteral("subject"), mail.subject);
    out.insert(QStringLiteral("from"), mail.from);
    if (mail.date.isValid()) {
        out.insert(QStringLiteral("date"), static_cast<double>(mail.date.toSecsSinceEpoch()));
        out.insert(QStringLiteral("dateText"), mail.date.toString(Qt::ISODate));
    }
    QJsonArray parts;
    for (const MailPart& part : mail.parts) {
        QJsonObject one;
        one.insert(QStringLiteral("kind"), KindName(part.kind));
        one.insert(QStringLiteral("type"), part.contentType);
        one.insert(QStringLiteral("name"), part.fileName);
        one.insert(QStringLiteral("size"), static_cast<double>(part.data.size()));
        one.insert(
            QStringLiteral("sha1"),
            QString::fromLatin1(QCryptographicHash::hash(part.data, QCryptographicHash::Sha1).toHex()));
        // as Python's reference reader counts a file: its line ends as LF
        one.insert(QStringLiteral("sha1lf"),
                   QString::fromLatin1(QCryptographicHash::hash(QByteArray(part.data).replace("\r\n", "\n"),
                                                                QCryptographicHash::Sha1)
                                           .toHex()));
        one.insert(QStringLiteral("attached"), part.attached);
        one.insert(QStringLiteral("cut"), part.cut);
        one.insert(QStringLiteral("raw"), part.note.contains(QStringLiteral("原始邮件.eml")));
        if (!part.note.isEmpty())
            one.insert(QStringLiteral("note"), part.note);
        if (part.kind != MailPart::Kind::File)
            one.insert(QStringLiteral("text"), part.text);
        parts.append(one);
    }
    out.insert(QStringLiteral("parts"), parts);
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            QFile file(QString::fromLocal8Bit(argv[i]));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 1;
            }
            const QByteArray line = Dump(file.readAll());
            std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
            std::fputc('\n', stdout);
        }
        return 0;
    }
    std::string length;
    while (std::getline(std::cin, length)) {
        const long long size = std::stoll(length);
        QByteArray raw(qsizetype(size), Qt::Uninitialized);
        if (size > 0 && !std::cin.read(raw.data(), std::streamsize(size)))
            return 1;
        const QByteArray line = Dump(raw);
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    return 0;
}
