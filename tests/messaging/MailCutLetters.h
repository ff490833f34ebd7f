#pragma once

// Letters of the cut tests, written as mail programs write them.
#include "MailReceiveFixture.h"

#include <QByteArray>

namespace mailcuts {

inline QByteArray Head(const QByteArray& type)
{
    return "From: a@pelto.test\nTo: box@pelto.test\nSubject: s\nDate: Fri, 1 Mar 2024 09:30:00 +0800\n"
           "MIME-Version: 1.0\nContent-Type: " +
           type + "\n";
}

inline QByteArray Base64Lines(const QByteArray& data)
{
    const QByteArray base64 = data.toBase64();
    QByteArray lines;
    for (qsizetype at = 0; at < base64.size(); at += 76)
        lines += base64.mid(at, 76) + "\n";
    return lines;
}

// Quoted-printable as mail programs write it: every byte above 126 and "=" escaped, lines broken
// softly before 76 characters.
inline QByteArray QuotedPrintable(const QByteArray& data)
{
    QByteArray out;
    qsizetype column = 0;
    for (const char c : data) {
        QByteArray piece;
        if (c == '\r')
            continue; // its line ends are the letter's
        if (c == '\n') {
            out += '\n';
            column = 0;
            continue;
        }
        if (uchar(c) > 126 || c == '=')
            piece = '=' + QByteArray(1, c).toHex().toUpper();
        else
            piece = QByteArray(1, c);
        if (column + piece.size() > 75) {
            out += "=\n";
            column = 0;
        }
        out += piece;
        column += piece.size();
    }
    return out;
}

// Uuencoded lines of 45 bytes, between "begin 644 <name>" and "end".
inline QByteArray Uuencoded(const QByteArray& data, const QByteArray& name)
{
    QByteArray out = "begin 644 " + name + "\n";
    for (qsizetype at = 0; at < data.size(); at += 45) {
        const QByteArray chunk = data.mid(at, 45);
        out += char(' ' + chunk.size());
        for (qsizetype i = 0; i < chunk.size(); i += 3) {
            const uint group = uint(uchar(chunk[i])) << 16 |
                               uint(i + 1 < chunk.size() ? uchar(chunk[i + 1]) : 0) << 8 |
                               uint(i + 2 < chunk.size() ? uchar(chunk[i + 2]) : 0);
            for (int shift = 18; shift >= 0; shift -= 6) {
                const uint value = group >> shift & 077;
                out += char(value == 0 ? '`' : ' ' + value);
            }
        }
        out += '\n';
    }
    return out + "`\nend\n";
}

// A file that is its own: a text of lines with CRLF ends, as a program wrote it.
inline QByteArray TextFile(qsizetype size)
{
    QByteArray text;
    for (int n = 1; text.size() < size; ++n)
        text += "line " + QByteArray::number(n) + " of the price list, w" + QByteArray::number(n) + "\r\n";
    text.truncate(size - 2);
    return text + "\r\n";
}

} // namespace mailcuts
