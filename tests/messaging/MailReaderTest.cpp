// A received letter is read as itself: letters in the shapes mail programs write, each also with
// one header line spoiled as mail programs and servers spoil them, read by Python's email package
// (the reference reader) and by ours, directly and through the real Dovecot of the tests.
#include "MailReceiveFixture.h"
#include "MailReferenceTable.h"

#include "messaging/mail/MailPage.h"
#include "messaging/mail/MailPageBrowser.h"
#include "platform/TextCodec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QTextDocument>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <map>

using namespace Qt::StringLiterals;

namespace mailreader {

// ---- letters as mail programs write them ----

// One MIME entity: its header lines and its content.
struct Entity
{
    std::vector<QByteArray> headers; // each a whole line, continuation lines and all, with "\n"
    QByteArray content;
};

QByteArray Serialized(const Entity& entity)
{
    QByteArray out;
    for (const QByteArray& line : entity.headers)
        out += line;
    return out + "\n" + entity.content;
}

QByteArray Base64Lines(const QByteArray& data)
{
    const QByteArray base64 = data.toBase64();
    QByteArray lines;
    for (qsizetype at = 0; at < base64.size(); at += 76)
        lines += base64.mid(at, 76) + "\n";
    return lines;
}

QByteArray QuotedPrintable(const QByteArray& data)
{
    QByteArray out;
    int column = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const uchar c = uchar(data[i]);
        if (c == '\r')
            continue;
        if (c == '\n') {
            out += "\n";
            column = 0;
            continue;
        }
        const bool lineEnds = i + 1 == data.size() || data[i + 1] == '\n' || data[i + 1] == '\r';
        const QByteArray encoded = (c >= 33 && c <= 126 && c != '=') || (c == ' ' && !lineEnds)
                                       ? QByteArray(1, char(c))
                                       : "=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        if (column + encoded.size() > 75) {
            out += "=\n";
            column = 0;
        }
        out += encoded;
        column += int(encoded.size());
    }
    return out + "\n";
}

enum class Transfer
{
    EightBit,
    Base64,
    Quoted
};

QByteArray Charset(const QString& text, const QByteArray& charset)
{
    return charset.startsWith("gb") ? ToGb18030(text) : text.toUtf8();
}

Entity Text(const QByteArray& type, const QString& text, const QByteArray& charset, Transfer transfer,
            std::vector<QByteArray> extra = {})
{
    const QByteArray bytes = Charset(text, charset);
    Entity entity;
    entity.headers.push_back("Content-Type: " + type + "; charset=\"" + charset + "\"\n");
    switch (transfer) {
    case Transfer::EightBit:
        entity.headers.push_back("Content-Transfer-Encoding: 8bit\n");
        entity.content = bytes + "\n";
        break;
    case Transfer::Base64:
        entity.headers.push_back("Content-Transfer-Encoding: base64\n");
        entity.content = Base64Lines(bytes);
        break;
    case Transfer::Quoted:
        entity.headers.push_back("Content-Transfer-Encoding: quoted-printable\n");
        // soft line breaks where mail programs put them: before a style's properties, inside one
        entity.content = QuotedPrintable(bytes)
                             .replace("style=3D\"", "style=3D\"=\n")
                             .replace(";font-size", ";fon=\nt-size")
                             .replace("<br>laughing", "<br>=\nlaughing");
        break;
    }
    entity.headers.insert(entity.headers.end(), extra.begin(), extra.end());
    return entity;
}

Entity File(const QByteArray& type, const QByteArray& data, std::vector<QByteArray> extra)
{
    Entity entity;
    entity.headers.push_back("Content-Type: " + type + "\n");
    entity.headers.insert(entity.headers.end(), extra.begin(), extra.end());
    entity.headers.push_back("Content-Transfer-Encoding: base64\n");
    entity.content = Base64Lines(data);
    return entity;
}

Entity Multipart(const QByteArray& type, const QByteArray& boundary, const std::vector<Entity>& parts,
                 const QByteArray& params = {}, const QByteArray& prologue = {})
{
    Entity entity;
    entity.headers.push_back("Content-Type: multipart/" + type + ";" + params + "\n\tboundary=\"" + boundary +
                             "\"\n");
    entity.content = prologue;
    for (const Entity& part : parts)
        entity.content += "--" + boundary + "\n" + Serialized(part);
    entity.content += "--" + boundary + "--\n";
    return entity;
}

Entity Forward(const QByteArray& inner, std::vector<QByteArray> extra = {})
{
    Entity entity;
    entity.headers.push_back("Content-Type: message/rfc822\n");
    entity.headers.insert(entity.headers.end(), extra.begin(), extra.end());
    entity.content = inner;
    return entity;
}

// A picture of its own colour.
QByteArray Picture(int n)
{
    return PngBytes(QColor::fromHsv((n * 53) % 360, 200, 100 + n % 120));
}

// Where a letter's trace headers end in its header lines: a spoiled line goes there or last.
struct Letter
{
    QString name;
    std::vector<QByteArray> trace; // Received, Return-Path, DKIM...: the lines servers add
    std::vector<QByteArray> own;   // From, To, Subject... as the program wrote them
    Entity body;
    QStringList planted;                    // the words of its texts, outside the letters it forwards
    std::vector<QByteArray> forwarded = {}; // the letters it forwards, as they stand in it
    bool crlf = true;
};

QByteArray Bytes(const Letter& letter, const QByteArray& first = {})
{
    QByteArray out = first;
    for (const QByteArray& line : letter.trace)
        out += line;
    for (const QByteArray& line : letter.own)
        out += line;
    out += Serialized(letter.body);
    return letter.crlf ? Crlf(out) : out;
}

// A forwarded letter as it stands in its part: without the line end that belongs to the boundary.
QByteArray AsForwarded(QByteArray inner)
{
    if (inner.endsWith("\r\n"))
        inner.chop(2);
    else if (inner.endsWith('\n'))
        inner.chop(1);
    return inner;
}

// Texts of a letter: Chinese sentences with words of their own ("w<n>"), the same in each
// rendering, with lines shaped like header fields (a reply's subject, a telephone number, an
// address, a style sheet's properties where quoted-printable breaks its lines).
class CWords
{
public:
    QString Next() { return u"w%1"_s.arg(++m_word); }
    // A paragraph: its plain text and its HTML, and its words.
    std::pair<QString, QString> Paragraph(QStringList* planted)
    {
        const QString a = Next(), b = Next(), c = Next();
        *planted << a << b << c;
        const QString plain = a +
                              u" 您好，关于下周的报价单请查收。\nRE: 报价单\nTel: 0755-8888-1234\n"
                              u"https://pelto.test/offer?id=7\n"_s +
                              b + u" 附件是第一季度的合同草稿 "_s + c + u"\n\n此致\n敬礼"_s;
        const QString html = u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                             u"charset=utf-8\"><style>p{margin:0}</style></head><body><div>"_s +
                             a +
                             u" 您好，关于下周的<b>报价单</b>请查收。<br>RE: 报价单<br><span "
                             u"style=\"color:#1F497D;font-size:12pt\">Tel: 0755-8888-1234</span><br>"
                             u"https://pelto.test/offer?id=7<br>laughing:&nbsp;ok</div><div>"_s +
                             b + u" 附件是第一季度的合同草稿 "_s + c +
                             u"</div><div><br></div><div>此致<br>敬礼</div></body></html>"_s;
        *planted << u"此"_s << u"致"_s << u"敬"_s << u"礼"_s;
        return {plain, html};
    }

private:
    int m_word = 0;
};

std::vector<QByteArray> Trace(int n)
{
    return {"Return-Path: <sender" + QByteArray::number(n) + "@mail.pelto.test>\n",
            "Received: from mail.pelto.test (mail.pelto.test [192.0.2.7])\n\tby mx.pelto.test (Postfix) with "
            "ESMTPS id 4Tq" +
                QByteArray::number(n) + "x\n\tfor <box@pelto.test>; Fri,  1 Mar 2024 09:30:02 +0800 (CST)\n",
            "Received: from [10.0.0.5] (unknown [198.51.100.9])\n\tby mail.pelto.test with ESMTPSA id "
            "AB12\n\tfor <box@pelto.test>; Fri, 1 Mar 2024 09:30:01 +0800\n"};
}

std::vector<QByteArray> Own(const QByteArray& subject, const std::vector<QByteArray>& more)
{
    std::vector<QByteArray> lines = {"From: =?utf-8?B?" + u"王经理"_s.toUtf8().toBase64() +
                                         "?= <wang@pelto.test>\n",
                                     "To: box@pelto.test\n",
                                     "Subject: " + subject + "\n",
                                     "Date: Fri, 1 Mar 2024 09:30:00 +0800\n",
                                     "Message-ID: <" + subject.toHex().left(16) + "@pelto.test>\n",
                                     "MIME-Version: 1.0\n"};
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

std::vector<Letter> Programs()
{
    CWords words;
    std::vector<Letter> letters;
    int n = 0;
    const QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";
    const QByteArray docx = "PK\x03\x04\x14\x00\x06\x00 word/document.xml";

    // a desktop program of an office suite: an alternative of a GB2312 text in base64 and its HTML
    // in quoted-printable, a document named in encoded words
    {
        QStringList planted;
        const auto [plain, html] = words.Paragraph(&planted);
        const QByteArray name = "=?gb2312?B?" + ToGb18030(u"合同草稿.docx"_s).toBase64() + "?=";
        letters.push_back(
            {u"office desktop"_s, Trace(++n),
             Own("office desktop",
                 {"Thread-Topic: =?gb2312?B?" + ToGb18030(u"报价"_s).toBase64() + "?=\n",
                  "Thread-Index: AdpraWxxZmRsYXNqZGZsa2FzamRmbGthcw==\n", "Content-Language: zh-CN\n",
                  "X-MS-Has-Attach: yes\n", "X-Mailer: Microsoft Outlook 16.0\n"}),
             Multipart(
                 "mixed", "_004_HK0PR01MB1234abcd_",
                 {Multipart("alternative", "_000_HK0PR01MB1234abcd_",
                            {Text("text/plain", plain, "gb2312", Transfer::Base64),
                             Text("text/html", html, "gb2312", Transfer::Quoted)}),
                  File("application/vnd.openxmlformats-officedocument.wordprocessingml.document; name=\"" +
                           name + "\"",
                       docx,
                       {"Content-Description: " + name + "\n",
                        "Content-Disposition: attachment; filename=\"" + name + "\"; size=42;\n"})}),
             planted});
    }
    // a desktop mail program: flowed UTF-8 text and its HTML in 8 bits, a file named as RFC 2231 says
    {
        QStringList planted;
        const auto [plain, html] = words.Paragraph(&planted);
        letters.push_back(
            {u"desktop flowed"_s, Trace(++n),
             Own("desktop flowed", {"User-Agent: Mozilla Thunderbird\n", "Content-Language: en-US\n"}),
             Multipart(
                 "mixed", "------------mWpA8RRvdL9x0AEiWlTzEZ3L",
                 {Multipart("alternative", "------------Xw8pPi9w3Gf5yCVQpAhyqdRN",
                            {Text("text/plain", plain, "UTF-8", Transfer::EightBit, {}),
                             Text("text/html", html, "UTF-8", Transfer::EightBit)}),
                  File("application/pdf; name=\"=?UTF-8?B?" + u"报价.pdf"_s.toUtf8().toBase64() + "?=\"", pdf,
                       {"Content-Disposition: attachment;\n filename*=UTF-8''%E6%8A%A5%E4%BB%B7.pdf\n"})},
                 {}, "This is a multi-part message in MIME format.\n"),
             planted});
        letters.back().body.content.replace("charset=\"UTF-8\"", "charset=UTF-8; format=flowed");
    }
    // web mail: long signatures folded over lines, an alternative of base64 and quoted-printable
    // texts and a picture sent as a file with a content id
    {
        QStringList planted;
        const auto [plain, html] = words.Paragraph(&planted);
        std::vector<QByteArray> trace = Trace(++n);
        trace.push_back(
            "DKIM-Signature: v=1; a=rsa-sha256; c=relaxed/relaxed;\n        d=pelto.test; s=20230601; "
            "t=1709256600; x=1709861400; darn=pelto.test;\n        h=to:subject:message-id:date:from:"
            "mime-version:from:to:cc:subject\n         :date:message-id:reply-to;\n        "
            "bh=47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=;\n        b=Kx9Q2Wx1ab+cdEfG==\n");
        trace.push_back(
            "ARC-Seal: i=1; a=rsa-sha256; t=1709256600; cv=none;\n        d=pelto.test; s=arc-20160816;"
            "\n        b=abcdEFGH\n");
        letters.push_back({u"web mail"_s, trace, Own("web mail", {}),
                           Multipart("mixed", "000000000000c5e0a10612a3b4c5",
                                     {Multipart("alternative", "000000000000c5e09e0612a3b4c3",
                                                {Text("text/plain", plain, "UTF-8", Transfer::Base64),
                                                 Text("text/html", html, "UTF-8", Transfer::Quoted)}),
                                      File("image/png; name=\"chart.png\"", Picture(1),
                                           {"Content-Disposition: attachment; filename=\"chart.png\"\n",
                                            "Content-ID: <f_lt9abc0>\n", "X-Attachment-Id: f_lt9abc0\n"})}),
                           planted});
    }
    // a phone: a quoted-printable text and a related HTML with its photo inline
    {
        QStringList planted;
        auto [plain, html] = words.Paragraph(&planted);
        html.replace(u"</body>"_s, u"<img src=\"cid:6D4A1C2E-7B1F-4E55-9C3A@pelto.test\"></body>"_s);
        letters.push_back(
            {u"phone"_s, Trace(++n), Own("phone", {"X-Mailer: iPhone Mail (21D61)\n"}),
             Multipart("alternative", "Apple-Mail-2B8E5A52-1C4D-4A8E-9F0B-6C3D2E1F0A9B",
                       {Text("text/plain", plain, "utf-8", Transfer::Quoted),
                        Multipart("related", "Apple-Mail-7C1D3E4F-5A6B-4C7D-8E9F-0A1B2C3D4E5F",
                                  {Text("text/html", html, "utf-8", Transfer::Quoted),
                                   File("image/jpeg; name=IMG_0001.jpeg", Picture(2),
                                        {"Content-Disposition: inline; filename=IMG_0001.jpeg\n",
                                         "Content-Id: <6D4A1C2E-7B1F-4E55-9C3A@pelto.test>\n"})},
                                  " type=\"text/html\";")}),
             planted});
    }
    // a Chinese desktop program: GBK texts in base64, both renderings
    {
        QStringList planted;
        const auto [plain, html] = words.Paragraph(&planted);
        letters.push_back(
            {u"chinese desktop"_s, Trace(++n),
             Own("=?gb2312?B?" + ToGb18030(u"周报"_s).toBase64() + "?=",
                 {"X-Priority: 3\n", "X-Has-Attach: no\n", "X-Mailer: Foxmail 7.2.25.228[cn]\n"}),
             Multipart("alternative", "----=_001_NextPart048235678153_=----",
                       {Text("text/plain", plain, "gb2312", Transfer::Base64),
                        Text("text/html", html, "gb2312", Transfer::Base64)},
                       {}, "This is a multi-part message in MIME format.\n\n"),
             planted});
    }
    // a list server: the letter's text and the list's footer, two texts one after the other
    {
        QStringList planted;
        const auto [plain, html] = words.Paragraph(&planted);
        const QString footerWord = words.Next();
        const QString footer = u"_______________________________________________\n"_s + footerWord +
                               u" 销售部邮件列表\nsales@lists.pelto.test\n"_s;
        planted << footerWord << u"销"_s;
        letters.push_back(
            {u"list server"_s, Trace(++n),
             Own("list server",
                 {"List-Id: =?utf-8?q?=E9=94=80=E5=94=AE?= <sales.lists.pelto.test>\n",
                  "List-Unsubscribe: <mailto:sales-leave@lists.pelto.test>\n", "Precedence: list\n",
                  "Sender: \"Sales\" <sales-bounces@lists.pelto.test>\n"}),
             Multipart("mixed", "===============5872093856219428319==",
                       {Text("text/plain", plain, "utf-8", Transfer::Base64),
                        Text("text/plain", footer, "us-ascii", Transfer::EightBit,
                             {"Content-Disposition: inline\n"})}),
             planted});
    }
    // a list server relaying Python's own letters: one text in base64, nothing else
    {
        QStringList planted;
        const auto [plain, html] = words.Paragraph(&planted);
        Entity body = Text("text/plain", plain, "utf-8", Transfer::Base64);
        letters.push_back(
            {u"single text"_s, Trace(++n), Own("single text", {"X-Mailer: Python email\n"}), body, planted});
    }
    // signers: OpenPGP around an alternative, S/MIME around a text
    {
        QStringList planted;
        const auto [plain, html] = words.Paragraph(&planted);
        const QByteArray signature = "-----BEGIN PGP SIGNATURE-----\n\niQEzBAEBCAAdFiEE\n=abcd\n"
                                     "-----END PGP SIGNATURE-----\n";
        Entity signedPart = Multipart("alternative", "alt-pgp",
                                      {Text("text/plain", plain, "utf-8", Transfer::Quoted),
                                       Text("text/html", html, "utf-8", Transfer::Quoted)});
        Entity sig;
        sig.headers = {"Content-Type: application/pgp-signature; name=\"OpenPGP_signature.asc\"\n",
                       "Content-Description: OpenPGP digital signature\n",
                       "Content-Disposition: attachment; filename=\"OpenPGP_signature.asc\"\n"};
        sig.content = signature;
        letters.push_back({u"pgp signer"_s, Trace(++n), Own("pgp signer", {}),
                           Multipart("signed", "------------signedb0undary", {signedPart, sig},
                                     " micalg=pgp-sha256;\n\tprotocol=\"application/pgp-signature\";",
                                     "This is an OpenPGP/MIME signed message (RFC 4880 and 3156)\n"),
                           planted});
    }
    {
        QStringList planted;
        const auto [plain, html] = words.Paragraph(&planted);
        letters.push_back({u"smime signer"_s, Trace(++n),
                           Own("smime signer", {"X-Mailer: Microsoft Outlook 16.0\n"}),
                           Multipart("signed", "----=_NextPart_000_0012_01DA6BB2.5E9F3C40",
                                     {Text("text/plain", plain, "gb2312", Transfer::Quoted),
                                      File("application/pkcs7-signature; name=\"smime.p7s\"",
                                           QByteArray("\x30\x82\x0a\x1f", 4),
                                           {"Content-Disposition: attachment; filename=\"smime.p7s\"\n"})},
                                     " protocol=\"application/pkcs7-signature\";\n\tmicalg=sha-256;",
                                     "This is a multipart message in MIME format.\n\n"),
                           planted});
    }
    return letters;
}

// Letters that forward others: the forwarded letter is any of the programs' letters.
std::vector<Letter> Forwarders(const std::vector<Letter>& programs)
{
    CWords words;
    for (int i = 0; i < 1000; ++i)
        words.Next(); // words of their own
    std::vector<Letter> letters;
    int n = 50;
    for (const size_t inner : {size_t(0), size_t(3), size_t(4)}) {
        QStringList planted;
        const auto [plain, html] = words.Paragraph(&planted);
        const QByteArray forwarded = Bytes(programs[inner]);
        const QString name = u"forwards "_s + programs[inner].name;
        letters.push_back(
            {name,
             Trace(++n),
             Own(name.toUtf8(), {}),
             Multipart(
                 "mixed", "------------fwd" + QByteArray::number(n),
                 {Text("text/plain", plain, "utf-8", Transfer::Quoted),
                  Forward(forwarded, {"Content-Disposition: attachment;\n filename=\"forwarded.eml\"\n"})}),
             planted,
             {AsForwarded(forwarded)}});
    }
    // a digest of a list server: letters without a header of their own part
    {
        QStringList planted;
        const auto [plain, html] = words.Paragraph(&planted);
        Entity digest;
        digest.headers = {"Content-Type: multipart/digest; boundary=\"===digest===\"\n"};
        std::vector<QByteArray> inner;
        for (const size_t i : {size_t(6), size_t(5)}) {
            inner.push_back(Bytes(programs[i]));
            digest.content += "--===digest===\n\n" + inner.back();
        }
        digest.content += "--===digest===--\n";
        letters.push_back({u"digest"_s,
                           Trace(++n),
                           Own("digest", {"Precedence: list\n"}),
                           Multipart("mixed", "===outer===",
                                     {Text("text/plain", plain, "utf-8", Transfer::EightBit), digest}),
                           planted,
                           {AsForwarded(inner[0]), AsForwarded(inner[1])}});
    }
    return letters;
}

// The lines servers and programs spoil a header with: each loses that line alone where a field
// mail programs write follows it before the header's blank line (as every one among the trace
// does); one that ends the header ends it as Python's email package ends it: before the line that
// says the letter's type, the letter is a text from that line on.
struct Spoil
{
    const char* name;
    QByteArray line;
    bool endsHeader = false;
};
const Spoil kSpoils[] = {
    {"a stray word", "xyzzy\n"},
    {"a continuation that lost its indent", "References: <a1@pelto.test>\n<b2q@pelto.test>\n"},
    {"an address list that lost its indent", "Cc: li@pelto.test,\nzhao@pelto.test\n"},
    {"a name with a blank", "X Mailer: Foxmail 7.2\n"},
    {"no colon", "X-Mailer Foxmail 7.2\n"},
};

// The letter with a spoiled line among its trace headers (before the line that says its type) or
// last (after it), and with a mailbox "From " line first.
struct SpoiledLetter
{
    QString name;
    QByteArray bytes;
    bool readAsText = false; // its header ends at the spoiled line, before its type
};
std::vector<SpoiledLetter> Spoiled(const Letter& letter)
{
    std::vector<SpoiledLetter> spoiled;
    for (const Spoil& spoil : kSpoils) {
        Letter among = letter;
        among.trace.insert(among.trace.begin() + 1, spoil.line);
        spoiled.push_back({letter.name + u", among the trace: "_s + QString::fromUtf8(spoil.name),
                           Bytes(among), spoil.endsHeader});
        Letter last = letter;
        last.body.headers.push_back(spoil.line);
        spoiled.push_back({letter.name + u", last: "_s + QString::fromUtf8(spoil.name), Bytes(last)});
    }
    spoiled.push_back({letter.name + u", a mailbox line first"_s,
                       Bytes(letter, "From wang@pelto.test  Fri Mar  1 09:30:00 2024\n")});
    return spoiled;
}

// The same, spoiled inside the letter it forwards: its own parts untouched.
std::vector<std::pair<QString, QByteArray>> SpoiledInside(const Letter& forwarder, const Letter& inner,
                                                          std::vector<QByteArray>* forwarded)
{
    std::vector<std::pair<QString, QByteArray>> spoiled;
    std::vector<std::pair<QString, QByteArray>> inners;
    for (const Spoil& spoil : kSpoils) {
        Letter among = inner;
        among.trace.insert(among.trace.begin() + 1, spoil.line);
        inners.push_back({u"among the trace: "_s + QString::fromUtf8(spoil.name), Bytes(among)});
    }
    inners.push_back(
        {u"a mailbox line first"_s, Bytes(inner, "From wang@pelto.test  Fri Mar  1 09:30:00 2024\n")});
    for (const auto& [how, bytes] : inners) {
        Letter letter = forwarder;
        letter.body.content.replace(Bytes(inner), bytes);
        spoiled.push_back({forwarder.name + u", inside: "_s + how, Bytes(letter)});
        forwarded->push_back(AsForwarded(bytes));
    }
    return spoiled;
}

// ---- what each reader reads ----

// The words of a text: runs of ASCII letters and digits, and each Chinese character.
QSet<QString> WordsOf(const QString& text)
{
    QSet<QString> words;
    const auto ascii = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    };
    for (qsizetype at = 0; at < text.size();) {
        const char16_t c = text[at].unicode();
        qsizetype end = at + 1;
        if (ascii(c)) {
            while (end < text.size() && ascii(text[end].unicode()))
                ++end;
            words.insert(text.sliced(at, end - at));
        } else if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) {
            words.insert(text.sliced(at, 1));
        }
        at = end;
    }
    return words;
}

struct Reference
{
    std::vector<std::pair<QString, QSet<QString>>> texts; // type and words, outside forwarded letters
    std::vector<QByteArray> files;                        // outside forwarded letters
};

// Python's email package reads the letters in `folder`, named in `names`.
std::map<QString, Reference> ReadByPython(const QString& folder, const QStringList& names)
{
    QProcess python;
    QStringList arguments{SourceDir() + u"/tests/support/mail_reference_reader.py"_s};
    for (const QString& name : names)
        arguments << QDir(folder).filePath(name);
    python.start(u"/usr/bin/python3"_s, arguments);
    python.waitForFinished(120000);
    std::map<QString, Reference> read;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QJsonObject letter = QJsonDocument::fromJson(line).object();
        if (letter.isEmpty())
            continue;
        Reference reference;
        for (const QJsonValue& value : letter[u"parts"_s].toArray()) {
            const QJsonObject part = value.toObject();
            const QString kind = part[u"kind"_s].toString();
            if (part[u"forwarded"_s].toBool() || (kind != u"text"_s && kind != u"file"_s))
                continue; // a letter forwarded, an alternative begins, a header a spoiled line ends
            if (kind == u"text"_s) {
                QSet<QString> words;
                for (const QJsonValue& word : part[u"words"_s].toArray())
                    words.insert(word.toString());
                reference.texts.push_back({part[u"type"_s].toString(), words});
            } else {
                reference.files.push_back(QByteArray::fromHex(part[u"data"_s].toString().toLatin1()));
            }
        }
        read[QFileInfo(letter[u"file"_s].toString()).fileName()] = reference;
    }
    EXPECT_EQ(read.size(), size_t(names.size())) << python.readAllStandardError().toStdString();
    return read;
}

// The words a page shows after its first line.
QSet<QString> PageWords(const QString& plainText)
{
    return WordsOf(plainText.section(u'\n', 1));
}

QSet<QString> PageWordsOf(const QString& folder, const ParsedMail& mail, std::vector<MailPart>* listed)
{
    QString error;
    EXPECT_TRUE(WriteMessagePage(folder, mail, listed, &error)) << error.toStdString();
    QTextDocument document;
    document.setHtml(QString::fromUtf8(ReadAll(MessagePageFile(folder))));
    return PageWords(document.toPlainText());
}

bool IsRaw(const ParsedMail& mail)
{
    return std::any_of(mail.parts.begin(), mail.parts.end(),
                       [](const MailPart& part) { return part.fileName == u"原始邮件.eml"_s; });
}

QString Missing(const QSet<QString>& wanted, const QSet<QString>& shown)
{
    QStringList missing = (wanted - shown).values();
    missing.sort();
    return missing.join(u' ');
}

// One letter of the table with what it must show.
struct TableRow
{
    QString name;
    QByteArray letter;
    QString base;        // the unspoiled letter's name
    QSet<QString> spoil; // the words of its spoiled line, which it may lose
    QStringList planted;
    std::vector<QByteArray> forwarded;
    bool readAsText = false; // its header ends at its spoiled line: it is a text from there on
};

std::vector<TableRow> Table()
{
    const std::vector<Letter> programs = Programs();
    const std::vector<Letter> forwarders = Forwarders(programs);
    std::vector<TableRow> rows;
    const auto add = [&rows](const Letter& letter, const QString& name, const QByteArray& bytes,
                             const QSet<QString>& spoil, const std::vector<QByteArray>& forwarded,
                             bool readAsText = false) {
        rows.push_back({name, bytes, letter.name, spoil, letter.planted, forwarded, readAsText});
    };
    QSet<QString> spoilWords;
    for (const Spoil& spoil : kSpoils)
        spoilWords.unite(WordsOf(QString::fromUtf8(spoil.line)));
    spoilWords.unite(WordsOf(u"From wang@pelto.test  Fri Mar  1 09:30:00 2024"_s));
    for (const std::vector<Letter>* group : {&programs, &forwarders}) {
        for (const Letter& letter : *group) {
            std::vector<QByteArray> forwarded = letter.forwarded;
            for (QByteArray& inner : forwarded)
                inner = letter.crlf ? Crlf(inner) : inner;
            add(letter, letter.name, Bytes(letter), {}, forwarded);
            for (const SpoiledLetter& spoiled : Spoiled(letter))
                add(letter, spoiled.name, spoiled.bytes, spoilWords,
                    spoiled.readAsText ? std::vector<QByteArray>() : forwarded, spoiled.readAsText);
        }
    }
    // spoiled inside the letter forwarded
    for (size_t i = 0; i < 3; ++i) {
        const Letter& forwarder = forwarders[i];
        const Letter& inner = programs[std::array<size_t, 3>{0, 3, 4}[i]];
        std::vector<QByteArray> forwarded;
        const auto spoiled = SpoiledInside(forwarder, inner, &forwarded);
        for (size_t k = 0; k < spoiled.size(); ++k)
            add(forwarder, spoiled[k].first, spoiled[k].second, spoilWords, {Crlf(forwarded[k])});
    }
    return rows;
}

std::vector<QByteArray> TableLetters()
{
    std::vector<QByteArray> letters;
    for (const TableRow& row : Table()) {
        if (row.name == row.base)
            letters.push_back(row.letter);
    }
    return letters;
}

// The table read by Python, each letter written to `folder` as "<n>.eml".
class CTableReading
{
public:
    CTableReading(const std::vector<TableRow>& rows, const QString& folder) : m_rows(rows)
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        for (size_t i = 0; i < rows.size(); ++i) {
            m_names << u"%1.eml"_s.arg(i);
            EXPECT_TRUE(WriteAll(QDir(folder).filePath(m_names.back()), rows[i].letter));
        }
        m_python = ReadByPython(folder, m_names);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].name == rows[i].base && m_python.contains(m_names[qsizetype(i)]))
                m_unspoiled[rows[i].base] = &m_python.at(m_names[qsizetype(i)]);
        }
    }

    // Checks what our reader shows of row `i`: never its raw text, every word of its texts;
    // where Python reads its texts as the letter wrote them (the texts of the unspoiled letter),
    // every word Python reads (but those of the spoiled line) and every file Python reads, with
    // its bytes; every letter it forwards as it stood in the letter. A letter whose header its
    // spoiled line ends is a text, every word of it shown. True when Python read it as written.
    bool Check(size_t i, const ParsedMail& mail, const std::vector<MailPart>& listed,
               const QSet<QString>& shown)
    {
        const TableRow& row = m_rows[i];
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_FALSE(IsRaw(mail));
        if (row.readAsText && m_python.contains(m_names[qsizetype(i)])) {
            // read as Python reads it: every word of its text shown (the page breaks the long words
            // of its base64 lines)
            QSet<QString> read;
            for (const auto& text : m_python.at(m_names[qsizetype(i)]).texts)
                read.unite(text.second);
            QSet<QString> text;
            for (const MailPart& part : mail.parts)
                text.unite(WordsOf(part.text));
            EXPECT_EQ(Missing(read, text).toStdString(), "");
            EXPECT_EQ(std::count_if(mail.parts.begin(), mail.parts.end(),
                                    [](const MailPart& part) { return part.kind != MailPart::Kind::Text; }),
                      0);
            return false;
        }
        EXPECT_EQ(Missing(QSet<QString>(row.planted.begin(), row.planted.end()), shown).toStdString(), "");
        std::vector<QByteArray> forwarded;
        for (const MailPart& part : listed) {
            if (part.contentType == u"message/rfc822"_s)
                forwarded.push_back(part.data);
        }
        EXPECT_EQ(forwarded, row.forwarded);

        if (!m_python.contains(m_names[qsizetype(i)]) || !m_unspoiled.contains(row.base)) {
            ADD_FAILURE() << "Python did not read it";
            return false;
        }
        if (!ReadAsWritten(i))
            return false;
        const Reference& reference = m_python.at(m_names[qsizetype(i)]);
        QSet<QString> read;
        for (const auto& text : reference.texts)
            read.unite(text.second);
        EXPECT_EQ(Missing(read - row.spoil, shown).toStdString(), "");
        // (Python gives the line ends of a part sent as it is as "\n", we as the letter has them)
        const auto lf = [](QByteArray data) { return data.replace("\r\n", "\n"); };
        for (const QByteArray& file : reference.files) {
            EXPECT_TRUE(std::any_of(mail.parts.begin(), mail.parts.end(),
                                    [&](const MailPart& part) {
                                        return part.kind == MailPart::Kind::File && lf(part.data) == lf(file);
                                    }))
                << "a file of " << file.size() << " bytes is lost: " << file.left(80).toStdString();
        }
        return true;
    }

    // Whether Python reads the texts of row `i` as the letter wrote them (those of the unspoiled
    // letter, the words of the spoiled line aside).
    bool ReadAsWritten(size_t i) const
    {
        const TableRow& row = m_rows[i];
        if (!m_python.contains(m_names[qsizetype(i)]) || !m_unspoiled.contains(row.base))
            return false;
        const Reference& reference = m_python.at(m_names[qsizetype(i)]);
        const Reference& base = *m_unspoiled.at(row.base);
        bool asWritten = reference.texts.size() == base.texts.size();
        for (size_t t = 0; asWritten && t < base.texts.size(); ++t)
            asWritten = reference.texts[t].first == base.texts[t].first &&
                        base.texts[t].second.contains(reference.texts[t].second - row.spoil) &&
                        reference.texts[t].second.contains(base.texts[t].second);
        return asWritten;
    }

private:
    const std::vector<TableRow>& m_rows;
    QStringList m_names;
    std::map<QString, Reference> m_python;
    std::map<QString, const Reference*> m_unspoiled;
};

class MailReaderTest : public MailTest
{
};

// Every letter of the table is shown as itself, read by the reader and written as its page.
TEST_F(MailReaderTest, EveryLetterOfTheTableIsShownAsItselfWithTheWordsPythonReads)
{
    const std::vector<TableRow> rows = Table();
    CTableReading table(rows, m_dir.filePath(u"letters"_s));
    int readAsWritten = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ParsedMail mail = ParseMailMessage(rows[i].letter);
        std::vector<MailPart> listed;
        const QSet<QString> shown = PageWordsOf(m_dir.filePath(u"page"_s), mail, &listed);
        readAsWritten += table.Check(i, mail, listed, shown);
    }
    // the table holds both: letters Python reads as written and letters whose spoiled line it
    // takes for the beginning of the text
    EXPECT_GT(readAsWritten, int(rows.size()) / 3);
    EXPECT_LT(readAsWritten, int(rows.size()));
}

// ---- sweeps: letters changed where readers part, each read beside Python ----

// The lines of a letter: where each begins and where its text ends (before its line end: CR, LF or
// CRLF).
std::vector<std::pair<qsizetype, qsizetype>> LinesOf(const QByteArray& letter)
{
    std::vector<std::pair<qsizetype, qsizetype>> lines;
    for (qsizetype at = 0; at < letter.size();) {
        qsizetype end = at;
        while (end < letter.size() && letter[end] != '\n' && letter[end] != '\r')
            ++end;
        lines.emplace_back(at, end);
        at = end + (letter.mid(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

// Where the empty lines that end headers stand: after lines that are all header fields and their
// continuations, from the letter's beginning, a boundary line or an empty line on.
std::vector<qsizetype> HeaderBlankLines(const QByteArray& letter)
{
    static const QRegularExpression field(u"^[!-9;-~]+:"_s);
    std::vector<qsizetype> found;
    bool header = true; // the lines so far may be a header's
    bool fields = false;
    for (const auto& [at, end] : LinesOf(letter)) {
        const QByteArray line = letter.mid(at, end - at);
        if (line.isEmpty()) {
            if (header && fields)
                found.push_back(at);
            header = true;
            fields = false;
        } else if (line.startsWith("--")) {
            header = true;
            fields = false;
        } else if (header && (field.match(QString::fromLatin1(line)).hasMatch() ||
                              (fields && (line[0] == ' ' || line[0] == '\t')))) {
            fields = true;
        } else {
            header = false;
        }
    }
    return found;
}

// The letter with each header's blank line taken out, or made a line of one space or of one tab;
// with a limit, of every so many headers as keep within that many letters.
std::vector<QByteArray> WithHeaderBlankLinesChanged(const QByteArray& letter, size_t limit = 0)
{
    std::vector<QByteArray> changed;
    const std::vector<qsizetype> blanks = HeaderBlankLines(letter);
    const size_t stride = limit == 0 ? 1 : std::max<size_t>(1, blanks.size() * 3 / limit);
    for (size_t i = 0; i < blanks.size(); i += stride) {
        const qsizetype at = blanks[i];
        qsizetype next = at;
        while (next < letter.size() && letter[next] != '\n' && letter[next] != '\r')
            ++next;
        next += letter.mid(next, 2) == "\r\n" ? 2 : 1;
        const QByteArray end = letter.mid(at, next - at); // its line end
        for (const QByteArray& blank : {QByteArray(), QByteArray(" " + end), QByteArray("\t" + end)})
            changed.push_back(letter.left(at) + blank + letter.mid(next));
    }
    return changed;
}

// Where a sweep cuts a letter short: at every byte, or, with a limit of places (for a letter longer
// than 4 KB), at the bytes around each line's beginning and end and in its middle, of every so
// many lines as keep within the limit.
std::vector<qsizetype> CutOffsets(const QByteArray& letter, size_t limit = 0)
{
    std::vector<qsizetype> cuts;
    if (limit == 0 || letter.size() <= 4096) {
        for (qsizetype cut = 1; cut < letter.size(); ++cut)
            cuts.push_back(cut);
        return cuts;
    }
    const auto lines = LinesOf(letter);
    const size_t stride = std::max<size_t>(1, lines.size() * 6 / limit);
    for (size_t i = 0; i < lines.size(); i += stride) {
        const auto [at, end] = lines[i];
        for (const qsizetype cut : {at, at + 1, (at + end) / 2, end - 1, end, end + 1})
            if (cut > 0 && cut < letter.size() && (cuts.empty() || cut > cuts.back()))
                cuts.push_back(cut);
    }
    return cuts;
}

// Python's reading of a sweep of letters: for each changed letter, the words of the texts and the
// files (their SHA-1, line ends as "\n") it reads whole.
struct WholeRead
{
    QSet<QString> words; // outside alternatives
    QSet<QByteArray> files;
    // The words of the renderings of each alternative: those of one of them say its content.
    std::vector<std::vector<QSet<QString>>> alternatives;
    // Python ended a header at a line a program spoiled among its fields, which the reader skips.
    bool spoiled = false;
};

// What a sweep found of one kind of letters: how many, how many were shown raw, how many Python
// could not read, and the letters our reader parts from Python in, by how.
struct SweepFigures
{
    int letters = 0;
    int raw = 0;
    int unjudged = 0;
    std::map<QString, int> failures;
};

// How the reader parts from Python by design: the parts of a multipart inside one of the same
// boundary (Python reads them as parts of the outer one, the inner one an empty file; the reader
// as its own, so that an alternative shows one rendering of them).
const QString kSharedBoundary = u"multiparts that share a boundary are read inside one another"_s;
// Renderings of an alternative that say other words than the one the page shows (Python reads
// them all as texts).
const QString kRenderingsDiffer = u"a rendering not shown says other words than the one shown"_s;
// A header whose line without a colon only fields follow up to its blank line, or whose one line
// before the blank line of a base64 content cannot begin it, a line a program spoiled: the reader
// skips it, Python ends the header there.
const QString kSpoiledLine = u"a line without a colon among a header's fields is skipped"_s;

class CSweep
{
public:
    // A letter, then its changed forms: cut short ('C'), with a header's blank line changed ('H'),
    // or read whole as it is ('W').
    void Letter(const QByteArray& letter)
    {
        Add('B', letter);
        m_rawLetter = IsRaw(ParseMailMessage(letter));
        m_sharesBoundary = SharesABoundary(letter);
    }
    void Changed(char kind, const QByteArray& letter)
    {
        Add(kind, letter);
        m_changed.push_back({kind, letter, m_rawLetter, m_sharesBoundary});
    }
    bool IsEmpty() const { return m_changed.empty(); }

    // Reads them all with Python, then with our reader: every word Python reads of a part it reads
    // whole is shown or in a listed text (of an alternative's renderings, which say one content,
    // every word of one of them), every file it reads whole is a part with its bytes;
    // otherwise the letter is shown raw, listed byte for byte; a letter cut short only when the
    // whole letter is. The
    // figures of each kind are added to `figures`; the first failures, with their letters, to
    // `failures`.
    void Read(const QString& folder, std::map<char, SweepFigures>* figures, QStringList* failures)
    {
        const QString file = QDir(folder).filePath(u"sweep.bin"_s);
        ASSERT_TRUE(WriteAll(file, m_records));
        QProcess python;
        python.start(u"/usr/bin/python3"_s,
                     {SourceDir() + u"/tests/support/mail_reference_reader.py"_s, u"--sweep"_s, file});
        // our reader reads them while Python does
        std::vector<OurRead> ours;
        ours.reserve(m_changed.size());
        for (const ChangedLetter& changed : m_changed)
            ours.push_back(ReadByUs(changed.letter));
        ASSERT_TRUE(python.waitForFinished(-1));
        const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
        ASSERT_GE(lines.size(), qsizetype(m_changed.size())) << python.readAllStandardError().toStdString();
        QFile::remove(file);
        for (size_t i = 0; i < m_changed.size(); ++i) {
            const auto& [kind, letter, rawLetter, sharesBoundary] = m_changed[i];
            SweepFigures& figure = (*figures)[kind];
            ++figure.letters;
            const QJsonObject read = QJsonDocument::fromJson(lines[qsizetype(i)]).object();
            if (read.contains(u"error"_s)) {
                ++figure.unjudged;
                continue;
            }
            WholeRead whole;
            for (const QJsonValue& word : read[u"words"_s].toArray())
                whole.words.insert(word.toString());
            for (const QJsonValue& sha : read[u"files"_s].toArray())
                whole.files.insert(sha.toString().toLatin1());
            whole.spoiled = read[u"spoiled"_s].toBool();
            for (const QJsonValue& alternative : read[u"alternatives"_s].toArray()) {
                whole.alternatives.emplace_back();
                for (const QJsonValue& rendering : alternative.toArray()) {
                    QSet<QString> words;
                    for (const QJsonValue& word : rendering.toArray())
                        words.insert(word.toString());
                    whole.alternatives.back().push_back(words);
                }
            }
            QString detail;
            QString failure = Failure(kind, letter, rawLetter, ours[i], whole, &figure.raw, &detail);
            // Python reads the parts of a multipart inside one of the same boundary as the outer
            // one's; the reader, as mail programs do, as the inner one's (of its renderings one)
            if (sharesBoundary && !failure.isEmpty() && failure != u"a letter cut short is shown raw"_s)
                failure = kSharedBoundary;
            // Python ends a header at a line without a colon among its fields; the reader skips it
            if (whole.spoiled && !failure.isEmpty() && failure != u"a letter cut short is shown raw"_s)
                failure = kSpoiledLine;
            if (failure.isEmpty())
                continue;
            ++figure.failures[failure];
            if (failure != kSharedBoundary && failure != kRenderingsDiffer && failure != kSpoiledLine &&
                failures->size() < 12)
                *failures << failure + detail + u" (a letter of %1 bytes)\n"_s.arg(letter.size()) +
                                 QString::fromLatin1(letter.size() <= 3000 ? letter
                                                                           : letter.left(1500) + "\n[…]\n" +
                                                                                 letter.right(1500));
        }
    }

    // The same, where every letter must keep what Python reads whole.
    void Check(const QString& folder)
    {
        std::map<char, SweepFigures> figures;
        QStringList failures;
        Read(folder, &figures, &failures);
        int failed = 0;
        int raw = 0;
        int unjudged = 0; // letters Python's own package fails on (a letter cut inside a parameter)
        int departed = 0; // read otherwise by design
        int differ = 0;
        for (const auto& [kind, figure] : figures) {
            raw += figure.raw;
            unjudged += figure.unjudged;
            for (const auto& [how, count] : figure.failures)
                (how == kSharedBoundary || how == kSpoiledLine ? departed
                 : how == kRenderingsDiffer                    ? differ
                                                               : failed) += count;
        }
        for (const QString& failure : failures)
            ADD_FAILURE() << failure.toStdString();
        EXPECT_EQ(failed, 0) << "of " << m_changed.size() << " letters";
        std::printf(
            "%zu letters read beside Python, %d shown raw, %d Python could not read, %d read otherwise by "
            "design, %d whose renderings say other words\n",
            m_changed.size(), raw, unjudged, departed, differ);
    }

private:
    void Add(char kind, const QByteArray& letter)
    {
        m_records += kind + QByteArray::number(letter.size()) + "\n" + letter;
    }

    // Whether two multiparts of a letter name one boundary.
    static bool SharesABoundary(const QByteArray& letter)
    {
        static const QRegularExpression boundary(u"boundary\\s*=\\s*\"?([^\";\\r\\n]+)"_s,
                                                 QRegularExpression::CaseInsensitiveOption);
        QSet<QString> seen;
        for (auto it = boundary.globalMatch(QString::fromLatin1(letter)); it.hasNext();) {
            const QString name = it.next().captured(1).trimmed();
            if (seen.contains(name))
                return true;
            seen.insert(name);
        }
        return false;
    }

    static QByteArray Sha1(QByteArray data)
    {
        return QCryptographicHash::hash(data.replace("\r\n", "\n"), QCryptographicHash::Sha1).toHex();
    }

    // What our reader reads of a letter: whether it shows it raw (and lists it as it came), the
    // words of its texts and listed texts, the SHA-1 of its files.
    struct OurRead
    {
        bool raw = false;
        bool rawListedAsItCame = false;
        QSet<QString> words;
        QSet<QByteArray> files;
    };

    static OurRead ReadByUs(const QByteArray& letter)
    {
        const ParsedMail mail = ParseMailMessage(letter);
        OurRead read;
        read.raw = IsRaw(mail);
        if (read.raw) {
            read.rawListedAsItCame = mail.parts.back().data == letter;
            return read;
        }
        for (const MailPart& part : mail.parts) {
            if (part.kind != MailPart::Kind::File)
                read.words.unite(WordsOf(part.text));
            else if (part.contentType.startsWith(u"text/"_s) || part.contentType.startsWith(u"message/"_s))
                // (Python reads a report's fields); a listed text as a viewer guesses its charset
                read.words.unite(WordsOf(QString::fromUtf8(part.data)) + WordsOf(FromGb18030(part.data)));
            if (part.kind == MailPart::Kind::File)
                read.files.insert(Sha1(part.data));
        }
        return read;
    }

    static QString Failure(char kind, const QByteArray& letter, bool rawLetter, const OurRead& ours,
                           const WholeRead& whole, int* raw, QString* detail)
    {
        if (ours.raw) {
            ++*raw;
            if (kind == 'C' && !rawLetter)
                return u"a letter cut short is shown raw"_s;
            return ours.rawListedAsItCame ? QString() : u"the raw letter is not listed as it came"_s;
        }
        const QSet<QString>& words = ours.words;
        const QSet<QByteArray>& files = ours.files;
        // of an alternative, the words of a rendering with words (the one that misses fewest)
        QSet<QString> wanted = whole.words;
        bool renderingsDiffer = false;
        for (const std::vector<QSet<QString>>& renderings : whole.alternatives) {
            const QSet<QString>* fewest = nullptr;
            for (const QSet<QString>& rendering : renderings) {
                if (!rendering.isEmpty() &&
                    (!fewest || (rendering - words).size() < (*fewest - words).size()))
                    fewest = &rendering;
                renderingsDiffer = renderingsDiffer || !words.contains(rendering);
            }
            if (fewest)
                wanted.unite(*fewest);
        }
        const QString missing = Missing(wanted, words);
        if (!missing.isEmpty()) {
            *detail = u": "_s + missing.left(200);
            // Chinese, Japanese and Korean words, and words a character of which the reader reads
            // with a byte next to it, alone: the bytes of a text read in another charset
            const QStringList lost = missing.split(u' ');
            const bool charset = std::all_of(lost.begin(), lost.end(), [&words](const QString& word) {
                return word.front().unicode() >= 0x80 || word.size() == 1 || words.contains(word.mid(1)) ||
                       words.contains(word.chopped(1));
            });
            return charset ? u"characters Python reads whole are read otherwise"_s
                           : u"words Python reads whole are lost"_s;
        }
        if (!files.contains(whole.files))
            return u"a file Python reads whole is lost"_s;
        return renderingsDiffer ? kRenderingsDiffer : QString();
    }

    struct ChangedLetter
    {
        char kind;
        QByteArray letter;
        bool rawLetter;      // the letter it was changed from is shown raw
        bool sharesBoundary; // two multiparts of that letter name one boundary
    };

    QByteArray m_records;
    std::vector<ChangedLetter> m_changed;
    bool m_rawLetter = false;
    bool m_sharesBoundary = false;
};

// Every letter of the table with each header's blank line taken out, or made a line of one space
// or of one tab.
TEST_F(MailReaderTest, EveryHeaderOfTheTableWithoutItsBlankLineIsReadAsPythonReadsIt)
{
    const std::vector<TableRow> rows = Table();
    const CTableReading table(rows, m_dir.filePath(u"letters"_s));
    CSweep sweep;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TableRow& row = rows[i];
        if (!table.ReadAsWritten(i))
            continue; // Python reads a spoiled header line as the beginning of the text
        sweep.Letter(row.letter);
        for (const QByteArray& changed : WithHeaderBlankLinesChanged(row.letter))
            sweep.Changed('H', changed);
    }
    sweep.Check(m_dir.path());
}

// Every letter of the table cut short at every byte.
TEST_F(MailReaderTest, EveryLetterOfTheTableCutShortAnywhereKeepsWhatPythonReadsWhole)
{
    CSweep sweep;
    for (const TableRow& row : Table()) {
        if (row.name != row.base)
            continue;
        sweep.Letter(row.letter);
        for (const qsizetype cut : CutOffsets(row.letter))
            sweep.Changed('C', row.letter.left(cut));
    }
    sweep.Check(m_dir.path());
}

QStringList PythonTestLetters()
{
    QProcess python;
    python.start(u"/usr/bin/python3"_s,
                 {u"-c"_s, u"import os, test.test_email as t; print(os.path.dirname(t.__file__))"_s});
    python.waitForFinished(60000);
    const QDir data(QString::fromLocal8Bit(python.readAllStandardOutput().trimmed()) + u"/data"_s);
    QStringList letters;
    for (const QString& name : data.entryList({u"msg_*.txt"_s}, QDir::Files, QDir::Name))
        letters << data.filePath(name);
    return letters;
}

TEST_F(MailReaderTest, PythonsOwnTestLettersKeepWhatPythonReadsWholeAsTheyAreChangedAndCut)
{
    const QStringList letters = PythonTestLetters();
    ASSERT_GE(letters.size(), 40) << "Python's test suite is not installed (scripts/deps)";
    CSweep sweep;
    for (const QString& path : letters) {
        const QByteArray letter = ReadAll(path);
        sweep.Letter(letter);
        sweep.Changed('W', letter);
        for (const QByteArray& changed : WithHeaderBlankLinesChanged(letter))
            sweep.Changed('H', changed);
        for (const qsizetype cut : CutOffsets(letter))
            sweep.Changed('C', letter.left(cut));
    }
    sweep.Check(m_dir.path());
}

// The same over a folder of letters of the mail libraries' tests, read where they lie and never
// kept: PELTO_MAIL_CORPUS names the folder, each folder in it a library's letters, and
// PELTO_MAIL_CORPUS_SWEEPS which sweeps ("WHC" unless it says). Not run otherwise. Prints the
// figures of each library: the letters as they are, with a header's blank line changed (up to
// 1,000 such letters of one) and cut short (every byte of a letter up to 4 KB, up to 1,000 places
// of a longer one, fewer of a long one), how many were shown raw, and the letters read otherwise
// than Python reads them, by how.
TEST_F(MailReaderTest, ACorpusOfLettersKeepsWhatPythonReadsWhole)
{
    const QString corpus = qEnvironmentVariable("PELTO_MAIL_CORPUS");
    if (corpus.isEmpty())
        GTEST_SKIP() << "PELTO_MAIL_CORPUS names no folder";
    // the sweeps to run, of "W", "H" and "C" (all three unless PELTO_MAIL_CORPUS_SWEEPS says)
    const QString sweeps = qEnvironmentVariable("PELTO_MAIL_CORPUS_SWEEPS", u"WHC"_s);
    std::map<char, SweepFigures> total;
    const QStringList libraries = QDir(corpus).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& library : libraries) {
        std::map<char, SweepFigures> figures;
        QMap<QString, QString> examples;
        const QDir folder(QDir(corpus).filePath(library));
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            const QByteArray letter = ReadAll(folder.filePath(name));
            if (letter.isEmpty())
                continue;
            CSweep sweep;
            sweep.Letter(letter);
            if (sweeps.contains(u'W'))
                sweep.Changed('W', letter);
            // about 1,000 places, fewer in a long letter: its changed forms are read in one go
            const size_t places = size_t(std::clamp<qsizetype>(30'000'000 / letter.size(), 20, 1000));
            if (sweeps.contains(u'H')) {
                for (const QByteArray& changed : WithHeaderBlankLinesChanged(letter, places))
                    sweep.Changed('H', changed);
            }
            if (sweeps.contains(u'C')) {
                for (const qsizetype cut : CutOffsets(letter, places))
                    sweep.Changed('C', letter.left(cut));
            }
            if (sweep.IsEmpty())
                continue;
            QStringList found;
            sweep.Read(m_dir.path(), &figures, &found);
            for (const QString& failure : found) {
                // the first letter of each kind of difference
                const QString how = failure.section(u" (a letter"_s, 0, 0).section(u':', 0, 0);
                if (!examples.contains(how))
                    examples.insert(how, name + u": "_s + failure.left(600));
            }
        }
        for (const auto& [kind, figure] : figures) {
            std::printf("%-44s %c %6d letters, %5d raw, %4d unjudged", library.toUtf8().constData(), kind,
                        figure.letters, figure.raw, figure.unjudged);
            for (const auto& [how, count] : figure.failures)
                std::printf("; %s: %d", how.toUtf8().constData(), count);
            std::printf("\n");
            SweepFigures& sum = total[kind];
            sum.letters += figure.letters;
            sum.raw += figure.raw;
            sum.unjudged += figure.unjudged;
            for (const auto& [how, count] : figure.failures)
                sum.failures[how] += count;
        }
        for (const QString& example : examples)
            std::printf("  %s\n", example.toUtf8().constData());
        std::fflush(stdout);
    }
    for (const auto& [kind, figure] : total) {
        std::printf("%-44s %c %6d letters, %5d raw, %4d unjudged", "all", kind, figure.letters, figure.raw,
                    figure.unjudged);
        for (const auto& [how, count] : figure.failures)
            std::printf("; %s: %d", how.toUtf8().constData(), count);
        std::printf("\n");
    }
}

class MailReaderServerTest : public MailReceiveTest
{
};

// A part of the table through the real Dovecot of the tests and the receive window: every letter
// unspoiled, spoiled by a stray word among its trace headers, by a line without a colon after
// its type, and inside the letter it forwards; what the window shows and what 下载附件 saves.
TEST_F(MailReaderServerTest, ThePartOfTheTableReadThroughTheServerIsShownAsItself)
{
    std::vector<TableRow> rows;
    for (TableRow& row : Table()) {
        if (row.name == row.base || row.name.endsWith(u", among the trace: a stray word"_s) ||
            row.name.endsWith(u", last: no colon"_s) || row.name.contains(u"inside: a mailbox line"_s) ||
            row.name.contains(u"inside: among the trace: a name with a blank"_s))
            rows.push_back(std::move(row));
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].letter.insert(rows[i].letter.indexOf("Subject: ") + 9, "r" + QByteArray::number(i) + " ");
        Put(QString::number(i).rightJustified(3, u'0') + u".table"_s, rows[i].letter);
    }
    CTableReading table(rows, m_dir.filePath(u"letters"_s));
    MessageLog log;
    Receive();
    ASSERT_EQ(m_receiver.mails.size(), rows.size()) << log.Last().toStdString();
    for (int row = 0; row < int(rows.size()); ++row) {
        Show(row);
        const QString subject = m_receiver.mails[size_t(row)].subject;
        const size_t i = size_t(subject.section(u' ', 0, 0).mid(1).toInt());
        SCOPED_TRACE(subject.toStdString());
        ASSERT_EQ(m_receiver.ShownUid(), m_receiver.mails[size_t(row)].uid) << log.Last().toStdString();
        table.Check(i, m_receiver.ShownMail(), m_receiver.ShownAttachments(),
                    PageWords(m_receiver.browser->toPlainText()));

        // what 下载附件 saves: every listed part with its bytes
        if (m_receiver.ShownAttachments().empty())
            continue;
        const QString target = m_dir.filePath(u"saved%1"_s.arg(row));
        const QStringList saved = SaveShownAttachments(target, log);
        ASSERT_EQ(saved.size(), qsizetype(m_receiver.ShownAttachments().size())) << log.Last().toStdString();
        for (qsizetype k = 0; k < saved.size(); ++k)
            EXPECT_EQ(ReadAll(target + u'/' + saved[k]), m_receiver.ShownAttachments()[size_t(k)].data)
                << saved[k].toStdString();
    }
}

} // namespace mailreader

namespace mailreader {

QByteArray Head(const QByteArray& type)
{
    return "From: a@pelto.test\nTo: box@pelto.test\nSubject: s\nDate: Fri, 1 Mar 2024 09:30:00 +0800\n"
           "MIME-Version: 1.0\nContent-Type: " +
           type + "\n";
}

QString ShownText(const ParsedMail& mail)
{
    QString text;
    for (const MailPart& part : mail.parts) {
        if (part.kind != MailPart::Kind::File)
            text += part.text + u'\n';
    }
    return text;
}

// What the reader cannot place is still reachable: a blank line before the header ends nothing;
// no part that holds bytes is dropped or listed empty; a raw text shows its beginning whatever its
// lines; a part the letter's end cuts short is saved as far as it goes and named "不完整".
class MailReachableTest : public MailReaderTest
{
protected:
    const QByteArray offer = "%PDF-1.4 " + QByteArray(3700, 'o') + " offer";
    const QByteArray text = "--B\nContent-Type: text/plain; charset=utf-8\n\nw1 the text\n";
    const QByteArray attached = "--B\nContent-Type: application/pdf; name=offer.pdf\n"
                                "Content-Disposition: attachment; filename=offer.pdf\n"
                                "Content-Transfer-Encoding: base64\n";
    const QByteArray mixed = Head("multipart/mixed; boundary=B");
};

TEST_F(MailReachableTest, ABlankLineBeforeTheHeaderEndsNothing)
{
    for (const QByteArray& before : {QByteArray("\n"), QByteArray("\n\n"), QByteArray(" \n\t\n")}) {
        const ParsedMail mail = ParseMailMessage(
            Crlf(before + mixed + "\n" + text + attached + "\n" + Base64Lines(offer) + "--B--\n"));
        SCOPED_TRACE(before.toStdString());
        EXPECT_FALSE(IsRaw(mail));
        EXPECT_EQ(mail.subject, u"s"_s);
        EXPECT_TRUE(ShownText(mail).contains(u"w1 the text"_s));
        ASSERT_EQ(mail.parts.size(), 2u);
        EXPECT_EQ(mail.parts[1].fileName, u"offer.pdf"_s);
        EXPECT_EQ(mail.parts[1].data, offer);
    }
}

// A header that runs into its base64 lines: the part holds them, as other readers read it,
// however long the line (one of 5,000 characters is longer than the parser reads a header line).
TEST_F(MailReachableTest, APartWhoseHeaderRunsIntoItsContentHoldsIt)
{
    for (const QByteArray& lines : {Base64Lines(offer), QByteArray(offer.toBase64() + "\n")}) {
        const ParsedMail mail = ParseMailMessage(Crlf(mixed + "\n" + text + attached + lines + "--B--\n"));
        SCOPED_TRACE(lines.size());
        EXPECT_FALSE(IsRaw(mail));
        EXPECT_TRUE(ShownText(mail).contains(u"w1 the text"_s));
        EXPECT_EQ(mail.parts.size(), 2u);
        if (mail.parts.size() >= 2) {
            EXPECT_EQ(mail.parts[1].fileName, u"offer.pdf"_s);
            EXPECT_EQ(mail.parts[1].data, offer);
        }
    }
}

// A letter forwarded whose own header runs into such a line travels whole, as it stood, in a
// letter that forwards it and in a list server's digest, whose parts have no header.
TEST_F(MailReachableTest, AForwardedLetterWhoseHeaderRunsIntoItsTextTravelsWhole)
{
    const QByteArray inner = "Subject: two\n" + offer.toBase64();
    const QByteArray letters[] = {
        Crlf(mixed + "\n" + text + "--B\nContent-Type: message/rfc822\n\n" + inner + "\n--B--\n"),
        Crlf(Head("multipart/digest; boundary=B") + "\n--B\n\nSubject: one\n\nw1 the text\n--B\n\n" + inner +
             "\n--B--\n"),
    };
    for (const QByteArray& letter : letters) {
        const ParsedMail mail = ParseMailMessage(letter);
        SCOPED_TRACE(letter.left(200).toStdString());
        EXPECT_FALSE(IsRaw(mail));
        ASSERT_EQ(mail.parts.size(), 2u);
        EXPECT_EQ(mail.parts[1].contentType, u"message/rfc822"_s);
        EXPECT_EQ(mail.parts[1].data, Crlf(inner));
    }
}

// Parts a multipart never reaches, after a closing line that came too early or before its first
// boundary line among lines of other boundaries (the letter's, or any): the letter is shown raw,
// with their words.
TEST_F(MailReachableTest, PartsAMultipartNeverReachesAreShownRaw)
{
    const QByteArray letters[] = {
        Crlf(mixed + "\n" + text + "--B--\n--B\nContent-Type: text/plain\n\nw2 after\n--B--\n"),
        Crlf(mixed +
             "\n--A\nContent-Type: text/plain\n\nw2 before\n--B\n"
             "Content-Type: multipart/alternative; boundary=A\n\n--A\nContent-Type: text/plain\n\nw1\n"
             "--A--\n--B--\n"),
        Crlf(mixed +
             "\n--Q\nContent-Type: text/plain\n\nw2 before\n--B\nContent-Type: text/plain\n\nw1\n--B--\n"),
    };
    for (const QByteArray& letter : letters) {
        const ParsedMail mail = ParseMailMessage(letter);
        SCOPED_TRACE(letter.toStdString());
        EXPECT_TRUE(IsRaw(mail));
        EXPECT_TRUE(ShownText(mail).contains(u"w2"_s));
    }
}

// A header ends at the first line that is no header field or its continuation (a blank line, a
// line of text, a boundary line), and its content begins there; a line of text shaped like a field
// after it (a telephone number, a reply's subject, an address, a style sheet's properties where
// quoted-printable breaks a line) begins no header again: the letter is read as itself, every word
// and every file of it, and what Python's email package reads whole of it is shown or listed.
TEST_F(MailReachableTest, AHeaderEndsAtItsFirstLineThatIsNoFieldAndItsContentBeginsThere)
{
    const QByteArray quote = "%PDF-1.4\n" + QByteArray("quote line of the offer\n").repeated(127) + "%%EOF\n";
    const QByteArray html = "<html><body><p>w2 网页的文字</p></body></html>";
    const QByteArray gbk = ToGb18030(u"w3 您好，报价单请查收。\r\n\r\n此致\r\n敬礼\r\n"_s);
    const QByteArray plain = Head("text/plain; charset=utf-8");
    struct Case
    {
        const char* shape;
        QByteArray letter;
        QStringList words; // on the page
        std::vector<std::pair<QString, QByteArray>> listed;
    };
    const Case cases[] = {
        {"two parts whose headers run into their texts, a blank line before each boundary (msg_47)",
         "Date: 01 Jan 2001 00:01+0000\nFrom: arthur@example.example\nMIME-Version: 1.0\n"
         "Content-Type: multipart/mixed; boundary=foo\n\n--foo\nContent-Type: text/plain\nbar\n\n--foo\n"
         "Content-Type: text/html\n<html><body><p>w2 the html part</p></body></html>\n\n--foo--\n",
         {u"bar"_s, u"w2"_s, u"html"_s},
         {}},
        {"a PDF whose header runs into its base64, a blank line before the closing boundary",
         mixed + "\n" + text +
             "--B\nContent-Type: application/pdf; name=quote.pdf\n"
             "Content-Disposition: attachment; filename=quote.pdf\nContent-Transfer-Encoding: base64\n" +
             Base64Lines(quote) + "\n--B--\n",
         {u"w1"_s},
         {{u"quote.pdf"_s, quote}}},
        {"an HTML letter whose header runs into its base64 body",
         Head("text/html; charset=utf-8") + "Content-Transfer-Encoding: base64\n" + Base64Lines(html) + "\n",
         {u"w2"_s, u"网"_s, u"页"_s, u"字"_s},
         {}},
        {"a GBK letter in base64, as a Chinese desktop program writes it",
         Head("text/plain; charset=gbk") + "Content-Transfer-Encoding: base64\n" + Base64Lines(gbk) + "\n\n",
         {u"w3"_s, u"您"_s, u"查"_s, u"敬"_s, u"礼"_s},
         {}},
        {"a paragraph right under the header, a blank line, a paragraph",
         plain + "w4 the first paragraph\n\nw5 the second\n",
         {u"w4"_s, u"first"_s, u"w5"_s, u"second"_s},
         {}},
        {"a blank line of a space", plain + " \nw6 the text\n\nw7 more\n", {u"w6"_s, u"w7"_s}, {}},
        {"a blank line of a tab", plain + "\t\nw8 the text\n", {u"w8"_s}, {}},
        {"a blank line of blanks before base64",
         Head("text/html; charset=utf-8") + "Content-Transfer-Encoding: base64\n \t\n" + Base64Lines(html),
         {u"w2"_s, u"网"_s},
         {}},
        {"a base64 text whose header runs into its lines, a line of other text among them",
         plain + "Content-Transfer-Encoding: base64\n" + Base64Lines("w11 words of the text\n") +
             "not base64\n\n",
         {u"w11"_s, u"words"_s},
         {}},
        {"a multipart whose header runs into its first boundary line",
         mixed + text + attached + "\n" + Base64Lines(offer) + "--B--\n",
         {u"w1"_s},
         {{u"offer.pdf"_s, offer}}},
        {"a part's header that runs into the first boundary line of its own parts",
         mixed + "\n--B\nContent-Type: multipart/alternative; boundary=A\n--A\nContent-Type: text/plain\n\n"
                 "w9 words\n--A\nContent-Type: text/html\n\n<p>w9 words</p>\n--A--\n--B--\n",
         {u"w9"_s, u"words"_s},
         {}},
        {"a part whose header holds no field it knows",
         Head("multipart/alternative; boundary=B") + "--B\nContent$-Type: text/html\n\n<p>w10 html</p>\n",
         {u"w10"_s},
         {}},
        {"a newsletter whose HTML's blank line holds a space, its style sheet's properties broken over "
         "lines",
         Head("multipart/alternative; boundary=A") +
             "\n--A\nContent-Type: text/plain; charset=utf-8\n\nw61 the first item\nw62 the second item\n"
             "laughing: w63 the third item\n--A\n"
             "Content-Type: text/html; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n \n"
             "<html><body><div style=3D\"=\ncolor:#1F497D\">w61 the first item</div><div style=3D\"fon=\n"
             "t-size:12pt\">w62 the second item</div>\n<p>laughing:&nbsp;w63 the third item</p>\n"
             "<p>w64 the footer</p></body></html>\n--A--\n",
         {u"w61"_s, u"w62"_s, u"w63"_s, u"w64"_s, u"footer"_s},
         {}},
        {"a text whose header runs into it, a telephone number after its first line",
         plain + "N10w70王经理：\nTel:13800138000\nN10w71谢谢\n",
         {u"N10w70"_s, u"王"_s, u"Tel"_s, u"13800138000"_s, u"N10w71"_s, u"谢"_s},
         {}},
        {"a letter without a header, a line shaped like a field in its text",
         "Dear Mr Li,\nthe prices w72 are below.\nNote: w73 valid for a week\nRegards w74\n",
         {u"Dear"_s, u"w72"_s, u"Note"_s, u"w73"_s, u"Regards"_s, u"w74"_s},
         {}},
        {"a text whose header runs into it, a reply's subject and an address in it",
         plain + "w75 您好\nRE: 报价单\nhttps://pelto.test/offer\nw76 谢谢\n",
         {u"w75"_s, u"RE"_s, u"报"_s, u"https"_s, u"offer"_s, u"w76"_s},
         {}},
    };
    CSweep sweep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        [&] {
            const QByteArray letter = Crlf(c.letter);
            sweep.Letter(letter);
            sweep.Changed('H', letter);
            const ParsedMail mail = ParseMailMessage(letter);
            EXPECT_FALSE(IsRaw(mail));
            std::vector<MailPart> listed;
            const QSet<QString> shown = PageWordsOf(m_dir.filePath(u"page"_s), mail, &listed);
            EXPECT_EQ(Missing(QSet<QString>(c.words.begin(), c.words.end()), shown).toStdString(), "");
            ASSERT_EQ(listed.size(), c.listed.size());
            for (size_t i = 0; i < listed.size(); ++i) {
                EXPECT_EQ(listed[i].fileName, c.listed[i].first);
                EXPECT_EQ(listed[i].data, c.listed[i].second);
                EXPECT_FALSE(listed[i].cut);
            }
        }();
    }
    sweep.Check(m_dir.path());
}

// A line of blanks followed by a continuation goes on with the field, as Python's email package
// reads it: a subject's last encoded word, a file's name, a multipart's boundary.
TEST_F(MailReachableTest, ALineOfBlanksBeforeAContinuationGoesOnWithTheField)
{
    const QByteArray signature = QByteArray("\x30\x82\x03\xa7", 4) + QByteArray(935, '\x5a');
    const QByteArray name = "=?utf-8?B?" + u"附件1.pdf"_s.toUtf8().toBase64() + "?=";
    const QByteArray subject =
        "Re: TEST\n \n\t=?ISO-2022-JP?B?" + QByteArray("\x1b$B%F%9%H%F%9%H\x1b(B").toBase64() + "?=";
    const QByteArray letters[] = {
        "From: a@pelto.test\nSubject: " + subject + "\nContent-Type: text/plain\n\nw1 the text\n",
        mixed + "\n" + text +
            "--B\nContent-Type: application/pdf\nContent-Disposition: attachment;\n \n\tfilename=\"" + name +
            "\"\nContent-Transfer-Encoding: base64\n\n" + Base64Lines(offer) + "--B--\n",
        Head("multipart/signed; protocol=\"application/pkcs7-signature\"; micalg=sha-256;\n "
             "\n\tboundary=\"S\"") +
            "\n--S\nContent-Type: text/plain; charset=utf-8\n\nw1 the text\n--S\n"
            "Content-Type: application/pkcs7-signature; name=smime.p7s\nContent-Transfer-Encoding: "
            "base64\n\n" +
            Base64Lines(signature) + "--S--\n",
    };
    CSweep sweep;
    for (const QByteArray& lf : letters) {
        const QByteArray letter = Crlf(lf);
        SCOPED_TRACE(letter.left(300).toStdString());
        [&] {
            sweep.Letter(letter);
            sweep.Changed('W', letter);
            const ParsedMail mail = ParseMailMessage(letter);
            EXPECT_FALSE(IsRaw(mail));
            EXPECT_TRUE(ShownText(mail).contains(u"w1 the text"_s));
            ASSERT_FALSE(mail.parts.empty());
            if (&lf == &letters[0]) {
                EXPECT_EQ(mail.subject.simplified(), u"Re: TEST テストテスト"_s);
                return;
            }
            ASSERT_EQ(mail.parts.size(), 2u);
            EXPECT_EQ(mail.parts[1].fileName, &lf == &letters[1] ? u"附件1.pdf"_s : u"smime.p7s"_s);
            EXPECT_EQ(mail.parts[1].data, &lf == &letters[1] ? offer : signature);
        }();
    }
    sweep.Check(m_dir.path());
}

// Lines end at CR, LF or CRLF; a boundary is matched as its parameter names it, the blanks after
// it left out; of two Content-Type fields the first counts: as Python's email package reads them.
// Multiparts that share a boundary are read inside one another, as mail programs read them.
TEST_F(MailReachableTest, LinesBoundariesAndTypesAreReadAsPythonReadsThem)
{
    const QByteArray whole = Crlf(mixed + "\n" + text + attached + "\n" + Base64Lines(offer) + "--B--\n");
    struct Case
    {
        const char* shape;
        QByteArray letter;
    };
    const Case cases[] = {
        {"CR line ends", QByteArray(whole).replace("\r\n", "\r")},
        {"one CR before a boundary line",
         mixed + "\n--B\nContent-Type: text/plain; charset=utf-8\n\nw1 the text\r" + attached + "\n" +
             Base64Lines(offer) + "--B--\n"},
        {"a boundary parameter that ends in a blank", Head("multipart/mixed; boundary=\"B \"") + "\n" + text +
                                                          attached + "\n" + Base64Lines(offer) + "--B--\n"},
        {"two Content-Type fields",
         mixed + "Content-Type: text/plain\n\n" + text + attached + "\n" + Base64Lines(offer) + "--B--\n"},
    };
    CSweep sweep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        [&] {
            sweep.Letter(c.letter);
            sweep.Changed('W', c.letter);
            const ParsedMail mail = ParseMailMessage(c.letter);
            EXPECT_FALSE(IsRaw(mail));
            EXPECT_EQ(mail.subject, u"s"_s);
            EXPECT_EQ(ShownText(mail).trimmed(), u"w1 the text"_s);
            ASSERT_EQ(mail.parts.size(), 2u);
            EXPECT_EQ(mail.parts[1].fileName, u"offer.pdf"_s);
            EXPECT_EQ(mail.parts[1].data, offer);
            EXPECT_FALSE(mail.parts[1].cut);
        }();
    }
    sweep.Check(m_dir.path());

    // an alternative inside a multipart of the same boundary holds its renderings, and the
    // multipart the parts after it
    const ParsedMail nested = ParseMailMessage(
        Crlf(mixed +
             "\n--B\nContent-Type: multipart/alternative; boundary=B\n\n--B\n"
             "Content-Type: text/plain\n\nw1 the plain words\n--B\nContent-Type: text/html\n\n"
             "<p>w2 the html</p>\n--B--\n" +
             attached + "\n" + Base64Lines(offer) + "--B--\n"));
    EXPECT_FALSE(IsRaw(nested));
    EXPECT_EQ(ShownText(nested).trimmed(), u"<p>w2 the html</p>"_s);
    ASSERT_EQ(nested.parts.size(), 2u);
    EXPECT_EQ(nested.parts[1].data, offer);
}

// A letter cut short shows the parts before the cut as they are; a part cut short is listed
// "不完整" when it holds bytes and left out when it holds none; a rendering the letter's end cuts
// short never hides one a boundary line ends, and is listed; one it ends at a line's end is shown,
// the one before it listed; a last part that lacks only its closing boundary line is whole.
TEST_F(MailReachableTest, ALetterCutShortShowsWhatItHoldsAndNamesOnlyCutBytesIncomplete)
{
    const QByteArray pdf = "%PDF-1.4\n" + QByteArray("a whole offer\n").repeated(366) + "%%EOF\n";
    const QByteArray picture = Picture(9);
    const QByteArray alternative = Head("multipart/alternative; boundary=A") +
                                   "\n--A\nContent-Type: text/plain; charset=utf-8\n\nw1 the plain words\n"
                                   "--A\nContent-Type: text/html; charset=utf-8\n";
    struct Case
    {
        const char* shape;
        QByteArray letter;
        QString shown;   // a text the page shows
        QString hidden;  // one it does not
        QString listing; // what its first line lists
        QByteArray data; // what the part listed begins with: all of it, when it is whole
    };
    const Case cases[] = {
        {"an HTML rendering cut inside its header", alternative + "Content-Trans", u"w1 the plain words"_s,
         u"Content-Trans"_s, u"附件1.html(1KB, 不完整)"_s, "Content-Trans"},
        {"an HTML rendering cut inside its header, a line end added by the server",
         alternative + "Content-Trans\n", u"w1 the plain words"_s, u"Content-Trans"_s,
         u"附件1.html(1KB, 不完整)"_s, "Content-Trans"},
        {"an HTML rendering cut inside its text", alternative + "\n<p>w2 the html word",
         u"w1 the plain words"_s, u"w2"_s, u"附件1.html(1KB, 不完整)"_s, "<p>w2 the html word"},
        {"an HTML rendering the letter's end ends at a line's end", alternative + "\n<p>w2 the html</p>\n",
         u"w2 the html"_s, u"w1 the plain words"_s, u"附件1.txt(1KB)"_s, "w1 the plain words"},
        {"a whole PDF that lacks only the closing boundary line",
         mixed + "\n" + text + attached + "\n" + Base64Lines(pdf),
         u"w1 the text"_s,
         {},
         u"offer.pdf(6KB)"_s,
         pdf},
        {"a PDF cut inside a group of its base64",
         mixed + "\n" + text + attached + "\n" + Base64Lines(pdf).left(2001),
         u"w1 the text"_s,
         {},
         u"offer.pdf(2KB, 不完整)"_s,
         pdf.left(1400)},
        {"a PDF cut right after a base64 line of full length",
         mixed + "\n" + text + attached + "\n" + Base64Lines(pdf).left(77 * 3),
         u"w1 the text"_s,
         {},
         u"offer.pdf(1KB, 不完整)"_s,
         pdf.left(171)},
        {"a letter of one PDF cut inside a base64 line, a line end added by the server",
         Head("application/pdf; name=offer.pdf") + "Content-Transfer-Encoding: base64\n\n" +
             Base64Lines(pdf).left(77 * 2 + 30) + "\n",
         {},
         {},
         u"offer.pdf(1KB, 不完整)"_s,
         pdf.left(114)},
        {"a picture cut inside its header",
         mixed + "\n" + text + "--B\nContent-Type: image/png;\n\tname=\"redball.png\"\nContent-T",
         u"w1 the text"_s,
         {},
         u"redball.png(1KB, 不完整)"_s,
         "Content-T"},
        {"a picture cut inside its header, a line end added by the server",
         mixed + "\n" + text +
             "--B\nContent-Type: image/png;\n\tname=\"redball.png\"\nContent-Transfer-Encoding: base64\n"
             "Content-Descriptio\n",
         u"w1 the text"_s,
         {},
         u"redball.png(1KB, 不完整)"_s,
         {}},
        {"a picture cut between the two bytes of a line end",
         mixed + "\n" + text + "--B\nContent-Type: image/png;\n\tname=\"redball.png\"\nContent-T\r",
         u"w1 the text"_s,
         {},
         u"redball.png(1KB, 不完整)"_s,
         "Content-T"},
        {"an HTML rendering whose alternative's closing line is cut",
         alternative + "\n<p>w2 the html</p>\n--A-",
         u"w2 the html"_s,
         u"w1 the plain words"_s,
         u"附件: 无"_s,
         {}},
        {"an HTML rendering whose alternative's closing line is cut, a line end added by the server",
         alternative + "\n<p>w2 the html</p>\n--A-\n",
         u"w2 the html"_s,
         u"w1 the plain words"_s,
         u"附件: 无"_s,
         {}},
        {"an HTML rendering whose picture is cut",
         Head("multipart/alternative; boundary=A") +
             "\n--A\nContent-Type: text/plain; charset=utf-8\n\nw1 the plain words\n--A\n"
             "Content-Type: multipart/related; boundary=R\n\n--R\nContent-Type: text/html; charset=utf-8\n\n"
             "<p>w2 the html</p><img src=\"cid:pic@pelto.test\">\n--R\nContent-Type: image/png; "
             "name=pic.png\nContent-ID: <pic@pelto.test>\nContent-Transfer-Encoding: base64\n\n" +
             Base64Lines(picture).left(100),
         u"w2 the html"_s, u"w1 the plain words"_s, u"pic.png(1KB, 不完整)"_s, picture.left(57)},
        {"a PDF before its closing line cut, a line end added by the server",
         Head("multipart/mixed; boundary=\"=_part_77\"") + "\n--=_part_77\n" + attached.mid(4) + "\n" +
             Base64Lines(pdf) + "--=_pa\n",
         {},
         {},
         u"offer.pdf(6KB)"_s,
         pdf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        [&] {
            const ParsedMail mail = ParseMailMessage(Crlf(c.letter));
            EXPECT_FALSE(IsRaw(mail));
            EXPECT_TRUE(ShownText(mail).contains(c.shown));
            if (!c.hidden.isEmpty()) {
                EXPECT_FALSE(ShownText(mail).contains(c.hidden));
            }
            std::vector<MailPart> listed;
            const QString folder = m_dir.filePath(u"cut"_s);
            QString error;
            ASSERT_TRUE(WriteMessagePage(folder, mail, &listed, &error));
            QTextDocument page;
            page.setHtml(QString::fromUtf8(ReadAll(MessagePageFile(folder))));
            EXPECT_TRUE(page.toPlainText().section(u'\n', 0, 0).endsWith(c.listing))
                << page.toPlainText().section(u'\n', 0, 0).toStdString();
            if (!c.data.isEmpty()) {
                ASSERT_EQ(listed.size(), 1u);
                EXPECT_TRUE(listed[0].data.startsWith(c.data));
                if (!listed[0].cut) {
                    EXPECT_EQ(listed[0].data, c.data);
                }
            }
        }();
    }
}

// The bytes of a part are what stands before the line end that belongs to the boundary line after
// it, whether that line ends in a line end or the letter does.
TEST_F(MailReachableTest, APartEndsBeforeTheLineEndOfTheBoundaryLineAfterIt)
{
    const QByteArray data = "line one\r\nline two";
    for (const QByteArray& close : {QByteArray("--B--"), QByteArray("--B--\r\n"), QByteArray("--B")}) {
        for (const QByteArray& encoding : {QByteArray("7bit"), QByteArray("base64")}) {
            SCOPED_TRACE(QByteArray(close + " " + encoding).toStdString());
            const QByteArray content = encoding == "base64" ? data.toBase64() : data;
            const ParsedMail mail =
                ParseMailMessage(Crlf(mixed + "\n" + text +
                                      "--B\nContent-Type: application/octet-stream; name=data.bin\n"
                                      "Content-Transfer-Encoding: " +
                                      encoding + "\n\n") +
                                 content + "\r\n" + close);
            EXPECT_FALSE(IsRaw(mail));
            ASSERT_EQ(mail.parts.size(), 2u);
            EXPECT_EQ(mail.parts[1].data, data);
            EXPECT_FALSE(mail.parts[1].cut);
        }
    }
}

// No letter, however empty or short, reaches the mail library's own checks: it prints nothing.
TEST_F(MailReachableTest, NoLetterHoweverEmptyMakesTheMailLibraryComplain)
{
    const QByteArray letters[] = {QByteArray(),
                                  "",
                                  "\n",
                                  "\r\n",
                                  " ",
                                  "x",
                                  "--",
                                  "--B",
                                  "Subject: s",
                                  "Subject: s\n\n",
                                  Head("multipart/mixed; boundary=B"),
                                  Head("multipart/mixed; boundary=B") + "\n",
                                  Head("multipart/mixed") + "\n\n",
                                  Head("message/rfc822") + "\n",
                                  mixed + "\n--B\n\n",
                                  mixed + "\n--B\n--B--\n"};
    QTemporaryFile log;
    ASSERT_TRUE(log.open());
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(log.handle(), STDERR_FILENO);
    for (const QByteArray& letter : letters)
        ParseMailMessage(letter);
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    log.seek(0);
    EXPECT_EQ(log.readAll().toStdString(), "");
}

// A raw letter whose first 256 KB hold no line end after its header: its beginning is shown.
TEST_F(MailReachableTest, ARawTextShowsTheLettersBeginningWhateverItsLines)
{
    const QByteArray line = "<p>w2 " + QByteArray(400 * 1024, 'x') + "</p>";
    const QByteArray letter =
        Crlf(Head("multipart/mixed; boundary=\"A\"") + "\n--B\nContent-Type: text/html\n\n") + line +
        "\r\n--B--\r\n";
    const ParsedMail mail = ParseMailMessage(letter);
    ASSERT_TRUE(IsRaw(mail));
    ASSERT_FALSE(mail.parts.empty());
    EXPECT_GE(mail.parts[0].data.size(), 200 * 1024);
    EXPECT_TRUE(letter.startsWith(mail.parts[0].data));
    EXPECT_TRUE(mail.parts[0].text.contains(u"w2 xxx"_s));
    EXPECT_EQ(mail.parts.back().data, letter);
}

// Cut short by the letter's end (a download cut by the server): a file, a text, a header. A letter
// whose last part a boundary line closes is not cut, its closing line missing.
TEST_F(MailReachableTest, APartTheLettersEndCutsShortIsNamedIncomplete)
{
    const QByteArray lines = Base64Lines(offer);
    const ParsedMail mail = ParseMailMessage(Crlf(mixed + "\n" + text + attached + "\n" + lines.left(2000)));
    EXPECT_FALSE(IsRaw(mail));
    ASSERT_EQ(mail.parts.size(), 2u);
    EXPECT_FALSE(mail.parts[0].cut);
    EXPECT_TRUE(mail.parts[0].note.isEmpty());
    EXPECT_EQ(mail.parts[1].fileName, u"offer.pdf"_s);
    EXPECT_TRUE(mail.parts[1].cut);
    EXPECT_TRUE(offer.startsWith(mail.parts[1].data));
    EXPECT_GE(mail.parts[1].data.size(), 1400);
    std::vector<MailPart> listed;
    const QString folder = m_dir.filePath(u"cut"_s);
    QString error;
    ASSERT_TRUE(WriteMessagePage(folder, mail, &listed, &error));
    EXPECT_TRUE(QString::fromUtf8(ReadAll(MessagePageFile(folder))).contains(u"offer.pdf(2KB, 不完整)"_s));

    const ParsedMail cutText =
        ParseMailMessage(Crlf(mixed + "\n" + attached + "\n" + lines + text + "w3 and"));
    ASSERT_EQ(cutText.parts.size(), 2u);
    EXPECT_FALSE(cutText.parts[0].cut);
    EXPECT_TRUE(cutText.parts[1].cut);
    EXPECT_TRUE(cutText.parts[1].text.contains(u"w3 and"_s));
    EXPECT_TRUE(cutText.parts[1].note.contains(u"不完整"_s));

    // cut inside a header: the parts before it are shown as they are, the fragment never as a
    // whole file
    const ParsedMail cutHeader = ParseMailMessage(
        Crlf(mixed + "\n" + text + "--B\nContent-Type: application/pdf\n") + "Content-Dispos");
    EXPECT_FALSE(IsRaw(cutHeader));
    ASSERT_EQ(cutHeader.parts.size(), 2u);
    EXPECT_FALSE(cutHeader.parts[0].cut);
    EXPECT_TRUE(cutHeader.parts[0].text.contains(u"w1 the text"_s));
    EXPECT_TRUE(cutHeader.parts[1].cut);

    const ParsedMail closed = ParseMailMessage(Crlf(mixed + "\n" + text + "--B\n"));
    ASSERT_FALSE(closed.parts.empty());
    EXPECT_FALSE(closed.parts[0].cut);
}

// A text or HTML part that names a file, not sent as an attachment, is shown on the page and
// listed under its name, once: two inline texts named msg.txt (as a mail program writes them), an
// HTML body named by its type, a related whose HTML root is named, two logs longer than the page
// holds (the first shown as far as it goes, the second finding no room).
TEST_F(MailReaderTest, ANamedTextNotSentAsAnAttachmentIsShownAndListed)
{
    const QByteArray picture = Picture(7);
    const auto log = [](const QByteArray& name, const QByteArray& first) -> QByteArray {
        return "--BOUNDARY\nContent-Type: text/plain; charset=\"us-ascii\"; name=\"" + name +
               "\"\nContent-Disposition: inline; filename=\"" + name + "\"\n\n" + first + " " +
               QByteArray("a line of the log\n").repeated(70000);
    };
    struct Case
    {
        QByteArray letter;
        QStringList words;
        QStringList listed;
        int pictures;
    };
    const Case cases[] = {
        {Head("multipart/mixed; boundary=\"BOUNDARY\"") +
             "\n--BOUNDARY\nContent-Type: text/plain; charset=\"us-ascii\"; name=\"msg.txt\"\n"
             "Content-Transfer-Encoding: 7bit\nContent-Disposition: inline; filename=\"msg.txt\"\n\nw1 one\n"
             "--BOUNDARY\nContent-Type: text/plain; charset=\"us-ascii\"; name=\"msg.txt\"\n"
             "Content-Transfer-Encoding: 7bit\nContent-Disposition: inline; filename=\"msg.txt\"\n\nw2 two\n"
             "--BOUNDARY--\n",
         {u"w1"_s, u"w2"_s},
         {u"msg.txt"_s, u"msg.txt"_s},
         0},
        {Head("text/html; charset=utf-8; name=\"page.html\"") +
             "\n<html><body><p>w3 页面</p></body></html>\n",
         {u"w3"_s, u"页"_s, u"面"_s},
         {u"page.html"_s},
         0},
        {Head("multipart/related; boundary=\"R\"; type=\"text/html\"") +
             "\n--R\nContent-Type: text/html; charset=utf-8; name=\"index.html\"\n\n"
             "<p>w4 图片</p><img src=\"cid:pic@pelto.test\">\n"
             "--R\nContent-Type: image/png\nContent-ID: <pic@pelto.test>\nContent-Transfer-Encoding: "
             "base64\n\n" +
             Base64Lines(picture) + "--R--\n",
         {u"w4"_s, u"图"_s, u"片"_s},
         {u"index.html"_s},
         1},
        {Head("multipart/mixed; boundary=\"BOUNDARY\"") + "\n" + log("log1.txt", "w5") +
             log("log2.txt", "w6") + "--BOUNDARY--\n",
         {u"w5"_s},
         {u"log1.txt"_s, u"log2.txt"_s},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter.left(300).toStdString());
        const ParsedMail mail = ParseMailMessage(Crlf(c.letter));
        EXPECT_FALSE(IsRaw(mail));
        std::vector<MailPart> listed;
        const QString folder = m_dir.filePath(u"named"_s);
        const QSet<QString> shown = PageWordsOf(folder, mail, &listed);
        EXPECT_EQ(Missing(QSet<QString>(c.words.begin(), c.words.end()), shown).toStdString(), "");
        QStringList names;
        for (const MailPart& part : listed)
            names << part.fileName;
        EXPECT_EQ(names, c.listed);
        EXPECT_EQ(QString::fromUtf8(ReadAll(MessagePageFile(folder))).count(u"<img src=\"cid-"_s),
                  c.pictures);
    }
}

// Of the renderings of one content, one that shows nothing (an empty HTML document, a comment, a
// style sheet alone, a picture the letter does not hold, an empty text) never hides another's
// words; a picture of the letter is something to show, told by its bytes as the page places it,
// whatever type it was sent as. A sound letter whose texts are empty is an empty letter, never its
// raw text.
TEST_F(MailReaderTest, ARenderingThatShowsNothingOrIsSpoiledNeverHidesAnothersWords)
{
    const QByteArray picture = Picture(8);
    const auto alternative = [](const QByteArray& parts) -> QByteArray {
        return Crlf(Head("multipart/alternative; boundary=\"A\"") + "\n" + parts + "--A--\n");
    };
    const auto plain = [](const QByteArray& text) -> QByteArray {
        return "--A\nContent-Type: text/plain; charset=utf-8\n\n" + text + "\n";
    };
    const auto html = [](const QByteArray& text) -> QByteArray {
        return "--A\nContent-Type: text/html; charset=utf-8\n\n" + text + "\n";
    };
    // an HTML rendering in base64, `lost` letters of it left out after its first eight
    const auto html64 = [](const QByteArray& text, int lost) -> QByteArray {
        QByteArray letters = text.toBase64();
        letters.remove(8, lost);
        return "--A\nContent-Type: text/html; charset=utf-8\nContent-Transfer-Encoding: base64\n\n" +
               letters + "\n";
    };
    // the HTML rendering a picture alone, of the type and bytes given, with its content id
    const auto related = [](const QByteArray& type, const QByteArray& bytes) -> QByteArray {
        return "--A\nContent-Type: multipart/related; boundary=\"R\"\n\n--R\nContent-Type: text/html\n\n"
               "<p><img src=\"cid:pic@pelto.test\"></p>\n--R\nContent-Type: " +
               type + "\nContent-ID: <pic@pelto.test>\nContent-Transfer-Encoding: base64\n\n" +
               Base64Lines(bytes) + "--R--\n";
    };
    struct Case
    {
        QByteArray letter;
        QString shown; // the words the page shows, "" for none
        int pictures;
        int listed = 0;
    };
    const Case cases[] = {
        {alternative(plain("w1 words") + html("<html><body></body></html>")), u"w1 words"_s, 0},
        {alternative(plain("w2 words") + html("<html><body><!-- w99 --></body></html>")), u"w2 words"_s, 0},
        {alternative(plain("w3 words") + html("<style>p{color:red}</style>")), u"w3 words"_s, 0},
        {alternative(plain("w4 words") + html("<p><img src=\"cid:none@pelto.test\"></p>")), u"w4 words"_s, 0},
        {alternative(plain("w5 words") + html("<p>&nbsp;</p><div> \xE2\x80\x8B</div>")), u"w5 words"_s, 0},
        {alternative(plain("w6 words") + html("<p>w6 <b>words</b></p>") + plain("")), u"w6 words"_s, 0},
        {alternative(html("<p>w7 words</p>") + plain(" \n ")), u"w7 words"_s, 0},
        {alternative(plain("w8 words") + html("")), u"w8 words"_s, 0},
        {alternative(plain("w9 words") + related("image/png", picture)), u""_s, 1},
        {alternative(plain("w10 words") + related("application/octet-stream", picture)), u""_s, 1},
        // sent as a picture, but its bytes are none: listed, and the words shown
        {alternative(plain("w11 words") + related("image/png", "no picture at all")), u"w11 words"_s, 0, 1},
        // a letter of its base64 lost: every byte after it is read shifted
        {alternative(plain("w12 words") + html64("<p>w12 words then w13</p>", 1)), u"w12 words"_s, 0},
        {alternative(plain("w14 words") + html64("<p>w14 words then w15</p>", 0)), u"w14 words then w15"_s,
         0},
        {alternative(plain("") + html("")), u""_s, 0},
        {alternative(plain("") + html("<html><body></body></html>")), u""_s, 0},
        {Crlf(Head("text/plain; charset=utf-8") + "\n"), u""_s, 0},
        {Crlf(Head("text/plain; charset=utf-8") + "\n\n\n"), u""_s, 0},
        {Crlf(Head("multipart/mixed; boundary=\"M\"") + "\n--M\nContent-Type: text/plain\n\n\n--M\n"
                                                        "Content-Type: text/html\n\n\n--M--\n"),
         u""_s, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter.toStdString());
        const ParsedMail mail = ParseMailMessage(c.letter);
        EXPECT_FALSE(IsRaw(mail));
        std::vector<MailPart> listed;
        const QString folder = m_dir.filePath(u"alternative"_s);
        const QSet<QString> shown = PageWordsOf(folder, mail, &listed);
        EXPECT_EQ(QStringList(shown.values()).size(), WordsOf(c.shown).size());
        EXPECT_EQ(Missing(WordsOf(c.shown), shown).toStdString(), "");
        EXPECT_EQ(QString::fromUtf8(ReadAll(MessagePageFile(folder))).count(u"<img src=\"cid-"_s),
                  c.pictures);
        EXPECT_EQ(listed.size(), size_t(c.listed));
    }
}

} // namespace mailreader

namespace mailreader {

// A letter that begins with a blank line is listed with its subject and sender and read as itself,
// from a server that sends headers (TOP) and from one that does not.
TEST_F(MailReaderServerTest, ALetterThatBeginsWithABlankLineIsListedAndReadAsItself)
{
    const QByteArray offer = "%PDF-1.4 blank line first";
    const QByteArray letter = Crlf(
        "\n" + Head("multipart/mixed; boundary=B") + "\n--B\nContent-Type: text/plain\n\nw1 words\n--B\n" +
        "Content-Type: application/pdf; name=offer.pdf\nContent-Disposition: attachment; filename=offer.pdf\n"
        "Content-Transfer-Encoding: base64\n\n" +
        Base64Lines(offer) + "--B--\n");
    MessageLog log;
    CBarePop3Peer bare(m_receiver.account.password);
    ASSERT_NE(bare.Port(), 0);
    ASSERT_TRUE(WriteAll(bare.Folder() + u"/1"_s, letter));
    Put(u"1.blank"_s, letter);
    for (const QString& server : {m_receiver.account.pop3Server, u"127.0.0.1:%1"_s.arg(bare.Port())}) {
        SCOPED_TRACE(server.toStdString());
        m_receiver.account.pop3Server = server;
        Receive();
        ASSERT_EQ(Subjects(), QStringList{u"s"_s}) << log.Last().toStdString();
        EXPECT_EQ(m_receiver.mails[0].sender, u"a@pelto.test"_s);
        Show(0);
        EXPECT_TRUE(m_receiver.browser->toPlainText().contains(u"w1 words"_s));
        ASSERT_EQ(m_receiver.ShownAttachments().size(), 1u);
        EXPECT_EQ(m_receiver.ShownAttachments()[0].data, offer);
        const QStringList saved = SaveShownAttachments(m_dir.filePath(u"saved"_s), log);
        ASSERT_EQ(saved.size(), 1);
        EXPECT_EQ(ReadAll(m_dir.filePath(u"saved/"_s) + saved[0]), offer);
        QDir(m_dir.filePath(u"saved"_s)).removeRecursively();
    }
}

} // namespace mailreader
