// Every part of a received letter, of the shapes mail programs send, is shown on its page or
// listed for saving: read from the real Dovecot of the tests through the receive window.
#include "MailReceiveFixture.h"

#include "messaging/mail/MailPageBrowser.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace letterparts {

// Parts of a letter: their own header lines, a blank line and their body.
QByteArray Text(const QByteArray& type, const QByteArray& text, const QByteArray& headers = {})
{
    return "Content-Type: " + type + "; charset=utf-8\nContent-Transfer-Encoding: 8bit\n" + headers + "\n" +
           text + "\n";
}

QByteArray Binary(const QByteArray& type, const QByteArray& data, const QByteArray& headers = {})
{
    QByteArray lines;
    const QByteArray base64 = data.toBase64();
    for (qsizetype at = 0; at < base64.size(); at += 76)
        lines += base64.mid(at, 76) + "\n";
    return "Content-Type: " + type + "\nContent-Transfer-Encoding: base64\n" + headers + "\n" + lines;
}

QByteArray Multipart(const QByteArray& type, const std::vector<QByteArray>& parts)
{
    static int boundaries = 0;
    const QByteArray boundary = "=_part" + QByteArray::number(++boundaries);
    QByteArray out = "Content-Type: multipart/" + type + "; boundary=\"" + boundary + "\"\n\n";
    for (const QByteArray& part : parts)
        out += "--" + boundary + "\n" + part;
    return out + "--" + boundary + "--\n";
}

QByteArray Letter(const QByteArray& subject, const QByteArray& body)
{
    return Crlf("From: someone@pelto.test\nTo: box@pelto.test\nSubject: " + subject +
                "\nDate: Fri, 01 Mar 2024 09:30:00 +0800\nMIME-Version: 1.0\n" + body);
}

// A picture of its own colour: its bytes tell it from every other.
QByteArray Picture(int n)
{
    return PngBytes(QColor::fromHsv((n * 37) % 360, 255, 128 + n % 100));
}

// The words "w<n>" of a text, in their order.
QStringList Words(const QString& text)
{
    QStringList words;
    static const QRegularExpression word(u"\\bw[0-9]+\\b"_s);
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();)
        words << it.next().captured(0);
    return words;
}

struct Shape
{
    QByteArray subject;
    QByteArray body;                 // the letter's MIME body, with its content type
    QStringList words;               // of its texts, in the letter's order
    std::vector<QByteArray> files;   // the bytes of its other parts
    std::vector<QByteArray> inPlace; // of those, what its HTML names: shown where it names them
    QStringList listed;              // the names its page lists, in order
    // The whole letter, when it is not the usual header followed by `body`; a letter the reader
    // cannot place shows its raw text with a note, and lists it whole as "原始邮件.eml".
    QByteArray letter = {};
    bool unplaced = false;
};

QByteArray LetterOf(const Shape& shape)
{
    return shape.letter.isEmpty() ? Letter(shape.subject, shape.body) : shape.letter;
}

// A letter whose structure the reader cannot place: its words are those of its raw text, its
// files those it could read and the letter itself, saved as it came.
Shape Unplaced(const QByteArray& subject, const QByteArray& letter, const QStringList& words,
               std::vector<QByteArray> files = {}, QStringList listed = {})
{
    files.push_back(letter);
    listed << u"原始邮件.eml"_s;
    return {subject, {}, words, files, {}, listed, letter, true};
}

// Multiparts inside one another, one level more than the reader places.
QByteArray NestedTooDeep(const QByteArray& text)
{
    QByteArray out;
    for (int level = 0; level < 1025; ++level)
        out += "Content-Type: multipart/mixed; boundary=\"n" + QByteArray::number(level) + "\"\n\n--n" +
               QByteArray::number(level) + "\n";
    out += "Content-Type: text/plain\n\n" + text + "\n";
    for (int level = 1024; level >= 0; --level)
        out += "--n" + QByteArray::number(level) + "--\n";
    return out;
}

std::vector<Shape> Shapes()
{
    const QByteArray photo = Picture(1);
    const QByteArray pdf = "%PDF-1.4 report";
    const QByteArray zip = "PK\x03\x04 zipped";
    const QByteArray inner =
        Crlf("From: other@pelto.test\nSubject: fwd\nDate: Thu, 29 Feb 2024 08:00:00 +0800\n"
             "Content-Type: text/plain\n\nw11 forwarded\n");
    const QByteArray signature = "-----BEGIN PGP SIGNATURE-----\nw0\n-----END PGP SIGNATURE-----\n";
    const QByteArray related = Picture(2);
    const QByteArray pic1 = Picture(3);
    const QByteArray pic10 = Picture(4);
    const QByteArray at = Picture(5);
    const QByteArray percent = Picture(6);
    const QByteArray capitals = Picture(7);
    const QByteArray big = Picture(8);
    const QByteArray nameless = Picture(9);
    const QByteArray untyped = Picture(10);
    // more than the page shows: the end of it only in the list
    const QByteArray filler = QByteArray("filler ").repeated(10) + "\n";
    const QByteArray over = "<p>w13 " + filler.repeated(16000) + "w14</p><img src=\"cid:big@pelto.test\">";
    const QByteArray gbkNotes = ToGb18030(u"w23 说明\n第二行"_s);
    const QByteArray altPicture = Picture(11);
    const QByteArray altPdf = "%PDF-1.4 alternative";
    const QByteArray nestedPicture = Picture(12);
    const QByteArray invitation = "BEGIN:VCALENDAR\r\nMETHOD:REQUEST\r\nEND:VCALENDAR\r\n";
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Wang\r\nEND:VCARD\r\n";
    const QByteArray oldCard = "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Li\r\nEND:VCARD\r\n";
    const QByteArray report =
        "Reporting-MTA: dns; pelto.test\r\n\r\nFinal-Recipient: rfc822; x@pelto.test\r\n"
        "Action: failed\r\nStatus: 5.1.1\r\n";
    const QByteArray photoNoExtension = Picture(13);
    const QByteArray cutPdf = "%PDF-1.4 kept";
    std::vector<Shape> shapes = {
        {"text photo text",
         Multipart("mixed",
                   {Text("text/plain", "w1 w2"),
                    Binary("image/jpeg", photo, "Content-Disposition: inline; filename=\"photo.jpg\"\n"),
                    Text("text/plain", "w3 w4")}),
         {u"w1"_s, u"w2"_s, u"w3"_s, u"w4"_s},
         {photo},
         {},
         {u"photo.jpg"_s}},
        {"html attachment html",
         Multipart("mixed",
                   {Text("text/html", "<p>w5</p>"),
                    Binary("application/pdf", pdf, "Content-Disposition: attachment; filename=report.pdf\n"),
                    Text("text/html", "<div>w6</div>")}),
         {u"w5"_s, u"w6"_s},
         {pdf},
         {},
         {u"report.pdf"_s}},
        {"alternative in mixed",
         Multipart("mixed", {Multipart("alternative", {Text("text/plain", "w7 w8"),
                                                       Text("text/html", "<p>w7 <b>w8</b></p>")}),
                             Binary("application/zip", zip,
                                    "Content-Disposition: attachment; filename=\"data.zip\"\n")}),
         {u"w7"_s, u"w8"_s},
         {zip},
         {},
         {u"data.zip"_s}},
        {"related in alternative",
         Multipart("alternative",
                   {Text("text/plain", "w9"),
                    Multipart("related", {Text("text/html", "<p>w9</p><img src=\"cid:r1@pelto.test\">"),
                                          Binary("image/png", related, "Content-ID: <r1@pelto.test>\n")})}),
         {u"w9"_s},
         {related},
         {related},
         {}},
        {"forwarded",
         Multipart("mixed", {Text("text/plain", "w10"),
                             "Content-Type: message/rfc822\nContent-Disposition: attachment\n\n" + inner}),
         {u"w10"_s, u"w11"_s},
         {},
         {},
         {u"附件1.eml"_s}},
        {"signed",
         "Content-Type: multipart/signed; micalg=pgp-sha256; protocol=\"application/pgp-signature\"; "
         "boundary=\"S\"\n\n--S\n" +
             Text("text/plain", "w12") + "--S\n" + Binary("application/pgp-signature", signature) + "--S--\n",
         {u"w12"_s},
         {signature},
         {},
         {u"附件1.asc"_s}},
        {"ids that begin others",
         Multipart("related", {Text("text/html", "<p>w15</p><img src=\"cid:pic10\">"),
                               Binary("image/png", pic1, "Content-ID: <pic1>\n"),
                               Binary("image/png", pic10, "Content-ID: <pic10>\n")}),
         {u"w15"_s},
         {pic1, pic10},
         {pic10},
         {u"附件1.png"_s}},
        {"references escapes and capitals",
         Multipart("related",
                   {Text("text/html", "<p>w16</p><img src=\"cid:a&#64;b.pelto\"><img src=\"cid:c%40d.pelto\">"
                                      "<img src=\"CID:E@F.Pelto\">"),
                    Binary("image/png", at, "Content-ID: <a@b.pelto>\n"),
                    Binary("image/png", percent, "Content-ID: <c@d.pelto>\n"),
                    Binary("image/png", capitals, "Content-ID: <e@f.pelto>\n")}),
         {u"w16"_s},
         {at, percent, capitals},
         {at, percent, capitals},
         {}},
        {"over the bound",
         Multipart("related",
                   {Text("text/html", over), Binary("image/png", big, "Content-ID: <big@pelto.test>\n")}),
         {u"w13"_s, u"w14"_s},
         {big},
         {},
         {u"附件1.html"_s, u"附件2.png"_s}},
        {"nameless parts",
         Multipart("mixed",
                   {Text("text/plain", "w17"),
                    Binary("image/jpeg", nameless, "Content-Disposition: attachment\n"),
                    Binary("application/pdf", pdf), "Content-Type: message/rfc822\n\n" + inner,
                    Binary("application/octet-stream", untyped, "Content-Disposition: attachment\n")}),
         {u"w17"_s, u"w11"_s},
         {nameless, pdf, untyped},
         {},
         {u"附件1.jpg"_s, u"附件2.pdf"_s, u"附件3.eml"_s, u"附件4.png"_s}},
        {"text attachment",
         Multipart("mixed",
                   {Text("text/plain", "w18"),
                    Text("text/plain", "w19", "Content-Disposition: attachment; filename=notes.txt\n")}),
         {u"w18"_s, u"w19"_s},
         {},
         {},
         {u"notes.txt"_s}},
        // a desktop mail program sends every file inline or with no disposition, under its name
        {"named inline texts",
         Multipart("mixed",
                   {Text("text/plain", "w20 w21"),
                    Text("text/plain", "w22 notes", "Content-Disposition: inline; filename=\"notes.txt\"\n"),
                    Text("text/html; name=\"page.html\"", "<p>w24</p>"),
                    Binary("text/plain; charset=gb18030; name=\"=?utf-8?B?" +
                               u"说明.txt"_s.toUtf8().toBase64() + "?=\"",
                           gbkNotes),
                    Text("text/plain", "w25 footer")}),
         {u"w20"_s, u"w21"_s, u"w22"_s, u"w24"_s, u"w23"_s, u"w25"_s},
         {"w22 notes", "<p>w24</p>", gbkNotes},
         {},
         {u"notes.txt"_s, u"page.html"_s, u"说明.txt"_s}},
        // a rendering without text hides no other's words
        {"alternative of a text and a picture",
         Multipart("alternative", {Text("text/plain", "w26"),
                                   Multipart("related", {Binary("image/png", altPicture,
                                                                "Content-ID: <alt@pelto.test>\n")})}),
         {u"w26"_s},
         {altPicture},
         {},
         {u"附件1.png"_s}},
        {"alternative of html and a file",
         Multipart("alternative",
                   {Text("text/html", "<p>w27</p>"),
                    Multipart("mixed", {Binary("application/pdf", altPdf,
                                               "Content-Disposition: attachment; filename=\"alt.pdf\"\n")})}),
         {u"w27"_s},
         {altPdf},
         {},
         {u"alt.pdf"_s}},
        {"alternative with its text nested",
         Multipart(
             "alternative",
             {Text("text/plain", "w28"),
              Multipart(
                  "mixed",
                  {Multipart("related", {Text("text/html", "<p>w28</p><img src=\"cid:n@pelto.test\">"),
                                         Binary("image/png", nestedPicture, "Content-ID: <n@pelto.test>\n")}),
                   Binary("application/pdf", pdf, "Content-Disposition: attachment; filename=r.pdf\n")})}),
         {u"w28"_s},
         {nestedPicture, pdf},
         {nestedPicture},
         {u"r.pdf"_s}},
        // the extension the program that opens it expects, after the sender's own name
        {"names by type",
         Multipart("mixed", {Text("text/plain", "w29"), Binary("text/calendar; method=REQUEST", invitation),
                             Binary("text/vcard", card, "Content-Disposition: attachment\n"),
                             Binary("text/x-vcard", oldCard, "Content-Disposition: attachment\n"),
                             Binary("message/delivery-status", report),
                             Binary("image/jpeg", photoNoExtension,
                                    "Content-Disposition: attachment; filename=\"IMG_1234\"\n"),
                             Binary("application/pgp-signature", signature,
                                    "Content-Disposition: attachment; filename=\"OpenPGP_signature\"\n")}),
         {u"w29"_s},
         {invitation, card, oldCard, report, photoNoExtension, signature},
         {},
         {u"附件1.ics"_s, u"附件2.vcf"_s, u"附件3.vcf"_s, u"附件4.txt"_s, u"IMG_1234.jpg"_s,
          u"OpenPGP_signature.asc"_s}},
    };
    // an empty part and a multipart without its closing line lose nothing: read as they are
    shapes.push_back({"loosely written",
                      "Content-Type: multipart/mixed; boundary=\"B\"\n\n--B\n--B\n"
                      "Content-Type: multipart/alternative; boundary=\"I\"\n\n--I\n"
                      "Content-Type: text/plain\n\nw46\n--B\nContent-Type: text/plain\n\nw47\n--B--\n",
                      {u"w46"_s, u"w47"_s},
                      {},
                      {},
                      {}});
    shapes.push_back(Unplaced("header boundary differs",
                              Letter("header boundary differs",
                                     "Content-Type: multipart/mixed; boundary=\"AAA\"\n\n--BBB\n"
                                     "Content-Type: text/plain\n\nw31 w32\n--BBB--\n"),
                              {u"w31"_s, u"w32"_s}));
    // a header that runs into its text holds it, as other readers read it: nothing is lost
    shapes.push_back(
        {"header runs into the text",
         "Content-Type: multipart/mixed; boundary=\"B\"\n\n--B\n"
         "Content-Type: text/plain\n\nw33\n--B\nContent-Type: text/plain\n"
         "w34 runs on\nw35\n--B\n" +
             Binary("application/pdf", cutPdf, "Content-Disposition: attachment; filename=kept.pdf\n") +
             "--B--\n",
         {u"w33"_s, u"w34"_s, u"w35"_s},
         {cutPdf},
         {},
         {u"kept.pdf"_s}});
    // a letter without a header is all content: a text, as other readers read it
    shapes.push_back(
        {"", {}, {u"w36"_s, u"w37"_s}, {}, {}, {}, Crlf("w36 a letter without any header\nw37\n")});
    shapes.push_back({"no blank line",
                      "Content-Type: text/plain\nw38 right after the header\nw39\n",
                      {u"w38"_s, u"w39"_s},
                      {},
                      {},
                      {}});
    // a line of the boundary around a text ends it: what follows is the next part, whose header
    // runs into its text (the lines of the inner boundary among it), as other readers read it
    shapes.push_back({"boundary inside a text",
                      "Content-Type: multipart/mixed; boundary=\"OUT\"\n\n--OUT\n"
                      "Content-Type: multipart/alternative; boundary=\"IN\"\n\n--IN\n"
                      "Content-Type: text/plain\n\nw40 before\n--OUT\nw41 after the line\n--IN\n"
                      "Content-Type: text/html\n\n<p>w42</p>\n--IN--\n--OUT--\n",
                      {u"w40"_s, u"w41"_s, u"w42"_s},
                      {},
                      {},
                      {}});
    // more than the page shows of it: the beginning on the page, the letter listed once
    shapes.push_back(
        Unplaced("big and unplaced",
                 Letter("big and unplaced", "Content-Type: multipart/mixed; boundary=\"AAA\"\n\n--BBB\n"
                                            "Content-Type: text/plain\n\nw44 first\n" +
                                                filler.repeated(16000) + "w45 last\n--BBB--\n"),
                 {u"w44"_s, u"w45"_s}));
    shapes.push_back(
        Unplaced("nested too deep", Letter("nested too deep", NestedTooDeep("w43 deep down")), {u"w43"_s}));

    // a line of text shaped like a field begins no header again: a newsletter whose HTML's blank
    // line holds a space, its style sheet's properties broken over lines by quoted-printable, and a
    // text right under its header with a telephone number in it
    shapes.push_back({"newsletter",
                      "Content-Type: multipart/alternative; boundary=\"A\"\n\n--A\n" +
                          Text("text/plain", "w61 first\nw62 second\nlaughing: w63") +
                          "--A\nContent-Type: text/html; charset=utf-8\nContent-Transfer-Encoding: "
                          "quoted-printable\n \n<html><body><div style=3D\"=\ncolor:#1F497D\">w61 first</div>"
                          "<div style=3D\"fon=\nt-size:12pt\">w62 second</div>\n<p>laughing:&nbsp;w63</p>\n"
                          "<p>w64 footer</p></body></html>\n--A--\n",
                      {u"w61"_s, u"w62"_s, u"w63"_s, u"w64"_s},
                      {},
                      {},
                      {}});
    shapes.push_back(
        {"telephone number",
         "Content-Type: text/plain; charset=utf-8\nw70 王经理：\nTel:13800138000 w71\nw72 谢谢\n",
         {u"w70"_s, u"w71"_s, u"w72"_s},
         {},
         {},
         {}});
    // a line of blanks before a continuation goes on with its field: a boundary, a file's name
    shapes.push_back({"folds over a line of blanks",
                      "Content-Type: multipart/mixed;\n \n\tboundary=\"F\"\n\n--F\n" +
                          Text("text/plain", "w73") + "--F\n" +
                          Binary("application/pdf", pdf,
                                 "Content-Disposition: attachment;\n \n\tfilename=\"=?utf-8?B?" +
                                     u"报价单.pdf"_s.toUtf8().toBase64() + "?=\"\n") +
                          "--F--\n",
                      {u"w73"_s},
                      {pdf},
                      {},
                      {u"报价单.pdf"_s}});
    // lines that end at CR alone, a boundary parameter that ends in a blank, two Content-Type
    // fields (the first counts), multiparts that share a boundary (read inside one another)
    shapes.push_back(
        {"cr line ends",
         {},
         {u"w74"_s},
         {zip},
         {},
         {u"data.zip"_s},
         Letter("cr line ends",
                Multipart("mixed", {Text("text/plain", "w74"),
                                    Binary("application/zip", zip,
                                           "Content-Disposition: attachment; filename=data.zip\n")}))
             .replace("\r\n", "\r")});
    shapes.push_back(
        {"boundary with a blank",
         "Content-Type: multipart/mixed; boundary=\"W \"\n\n--W\n" + Text("text/plain", "w75") + "--W\n" +
             Binary("application/pdf", pdf, "Content-Disposition: attachment; filename=w.pdf\n") + "--W--\n",
         {u"w75"_s},
         {pdf},
         {},
         {u"w.pdf"_s}});
    shapes.push_back(
        {"two content types",
         "Content-Type: multipart/mixed; boundary=\"T\"\nContent-Type: text/plain\n\n--T\n" +
             Text("text/plain", "w76") + "--T\n" +
             Binary("application/pdf", pdf, "Content-Disposition: attachment; filename=t.pdf\n") + "--T--\n",
         {u"w76"_s},
         {pdf},
         {},
         {u"t.pdf"_s}});
    shapes.push_back(
        {"one boundary for two",
         "Content-Type: multipart/mixed; boundary=\"S\"\n\n--S\n"
         "Content-Type: multipart/alternative; boundary=\"S\"\n\n--S\n" +
             Text("text/plain", "w77") + "--S\n" + Text("text/html", "<p>w77</p>") + "--S--\n--S\n" +
             Binary("application/pdf", pdf, "Content-Disposition: attachment; filename=s.pdf\n") + "--S--\n",
         {u"w77"_s},
         {pdf},
         {},
         {u"s.pdf"_s}});
    return shapes;
}

class MailLetterPartsTest : public MailReceiveTest
{
};

TEST_F(MailLetterPartsTest, EveryPartIsShownOrListedAndEveryListedNameHasAnExtension)
{
    MessageLog log;
    const std::vector<Shape> shapes = Shapes();
    for (const Shape& shape : shapes)
        Put(u"%1.shape"_s.arg(&shape - shapes.data()), LetterOf(shape));
    Receive();
    ASSERT_EQ(m_receiver.mails.size(), shapes.size()) << log.Last().toStdString();
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.subject.constData());
        [&] {
            const int row = int(Subjects().indexOf(QString::fromUtf8(shape.subject)));
            ASSERT_GE(row, 0);
            Show(row);
            ASSERT_EQ(m_receiver.ShownUid(), m_receiver.mails[size_t(row)].uid) << log.Last().toStdString();
            // a raw text is shown with a note that says why, and only then
            const std::vector<MailPart>& parts = m_receiver.ShownMail().parts;
            EXPECT_EQ(std::count_if(parts.begin(), parts.end(),
                                    [](const MailPart& part) {
                                        return part.kind == MailPart::Kind::Text && !part.note.isEmpty();
                                    }),
                      shape.unplaced ? 1 : 0);

            // what the page shows in place: the files its pictures come from
            const QString folder = QFileInfo(m_receiver.PageFile()).absolutePath();
            const QString page = QString::fromUtf8(ReadAll(m_receiver.PageFile()));
            std::vector<QByteArray> shown;
            static const QRegularExpression source(u"<img src=\"(cid-[^\"/]+)\""_s);
            for (QRegularExpressionMatchIterator it = source.globalMatch(page); it.hasNext();)
                shown.push_back(ReadAll(folder + u'/' + it.next().captured(1)));

            // what it lists, saved as the user saves it
            const QString target = m_dir.filePath(u"saved%1"_s.arg(row));
            const QStringList listed = SaveShownAttachments(target, log);
            EXPECT_EQ(listed.join(u'|').toStdString(), shape.listed.join(u'|').toStdString());
            std::vector<QByteArray> saved;
            QString savedText;
            for (const QString& name : listed) {
                EXPECT_TRUE(QRegularExpression(u"\\.[a-z0-9]{2,4}$"_s).match(name).hasMatch())
                    << name.toStdString();
                saved.push_back(ReadAll(target + u'/' + name));
                savedText += QString::fromUtf8(saved.back()) + u'\n';
            }

            // every word on the page, once and in the letter's order, or in a listed part
            const QString text = m_receiver.browser->toPlainText();
            QStringList onPage;
            for (const QString& word : Words(text)) {
                if (shape.words.contains(word))
                    onPage << word;
            }
            QStringList inOrder;
            for (const QString& word : shape.words) {
                if (onPage.contains(word))
                    inOrder << word;
                else
                    EXPECT_TRUE(Words(savedText).contains(word)) << word.toStdString() << " is lost";
            }
            EXPECT_EQ(onPage, inOrder);

            // every other part in place once, or listed
            for (const QByteArray& file : shape.files) {
                const auto inPlace = std::count(shown.begin(), shown.end(), file);
                const auto inList = std::count(saved.begin(), saved.end(), file);
                EXPECT_LE(inPlace, 1);
                EXPECT_GE(inPlace + inList, 1)
                    << "part "
                    << std::find(shape.files.begin(), shape.files.end(), file) - shape.files.begin()
                    << " is lost";
            }
            for (const QByteArray& file : shape.inPlace)
                EXPECT_EQ(std::count(shown.begin(), shown.end(), file), 1)
                    << "part "
                    << std::find(shape.files.begin(), shape.files.end(), file) - shape.files.begin()
                    << " is not in place";
        }();
    }
    EXPECT_TRUE(log.Texts().filter(u"POP3"_s).isEmpty()) << log.Last().toStdString();
}

// A letter of 2 MB of text before 9,999 pictures: "取消" stops reading it, and so does closing the
// window, which closes at once.
TEST_F(MailLetterPartsTest, CancelOrClosingStopsALongRead)
{
    MessageLog log;
    QByteArray html = "<p>" + QByteArray("words and more words\n").repeated(100000) + "</p>";
    std::vector<QByteArray> parts(1);
    const QByteArray picture = Picture(1);
    for (int n = 0; n < 9999; ++n) {
        html += "<img src=\"cid:p" + QByteArray::number(n) + "\">";
        parts.push_back(Binary("image/png", picture, "Content-ID: <p" + QByteArray::number(n) + ">\n"));
    }
    parts[0] = Text("text/html", html);
    for (const QString& name : {u"1.long"_s, u"2.long"_s})
        Put(name, Letter("long", Multipart("related", parts)));
    Receive();
    ASSERT_EQ(m_receiver.mails.size(), 2u);
    m_receiver.resize(900, 600);
    m_receiver.show();
    EXPECT_FALSE(m_receiver.cancelButton->isEnabled());

    m_receiver.mailList->SelectOnly(0);
    ASSERT_TRUE(m_receiver.IsBusy());
    EXPECT_TRUE(m_receiver.cancelButton->isEnabled());
    m_receiver.cancelButton->click();
    EXPECT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 20000));
    EXPECT_TRUE(m_receiver.ShownUid().isEmpty());
    EXPECT_EQ(m_receiver.browser->toPlainText(), QString());
    EXPECT_FALSE(m_receiver.cancelButton->isEnabled());

    // clicked again, it is read to its end: its text cut short, so listed with its pictures
    const QRect first = m_receiver.mailList->visualRect(m_receiver.mailList->model()->index(0, 0));
    QTest::mouseClick(m_receiver.mailList->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_TRUE(m_receiver.IsBusy());
    ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 120000));
    EXPECT_EQ(m_receiver.ShownUid(), m_receiver.mails[0].uid);
    EXPECT_EQ(m_receiver.ShownAttachments().size(), 10000u);

    m_receiver.mailList->SelectOnly(1);
    ASSERT_TRUE(m_receiver.IsBusy());
    m_receiver.reject();
    EXPECT_TRUE(WaitUntil([&] { return !m_receiver.isVisible(); }, 20000));
    EXPECT_FALSE(m_receiver.IsBusy());
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
}

} // namespace letterparts
