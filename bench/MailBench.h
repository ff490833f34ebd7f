#pragma once

// What the mail page benchmarks share: pieces of a page, and the ordinary letter each shape is
// measured beside.

#include "platform/mail/MailMime.h"

#include <QBuffer>
#include <QImage>
#include <QString>

inline QString Repeated(const char* piece, int n)
{
    return QString::fromUtf8(piece).repeated(n);
}

// A picture as a mail carries it: PNG bytes.
inline QByteArray PngBytes(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A quotation of 40 rows in a table, as a customer sends one.
inline QString Letter()
{
    QString html = QStringLiteral("<html><body><h2>报价单</h2><table border=1>");
    for (int row = 0; row < 40; ++row)
        html += QStringLiteral("<tr><td>产品%1</td><td>%2.00</td><td><b>现货</b></td></tr>")
                    .arg(row)
                    .arg(row * 13);
    return html + QStringLiteral("</table><p>此致<br>敬礼</p></body></html>");
}

// The mail each shape is shown in: `body` as its HTML or plain text.
inline ParsedMail BenchMail(const QString& body, bool html)
{
    ParsedMail mail;
    mail.subject = QStringLiteral("bench");
    mail.from = QStringLiteral("someone@pelto.test");
    MailPart text;
    text.kind = html ? MailPart::Kind::Html : MailPart::Kind::Text;
    text.contentType = html ? QStringLiteral("text/html") : QStringLiteral("text/plain");
    text.text = body;
    mail.parts.push_back(text);
    return mail;
}
