// Where a file of a kind that marks its end ends: the letter's end may cut it after whole groups
// of four of its base64, or after a whole line, where its lines look whole; its mark tells.
#include "MailCutLetters.h"
#include "support/PictureFiles.h"

#include <QImage>

#include <zlib.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mailcuts {

class MailEndMarksTest : public MailTest
{
protected:
    const QByteArray text = "--B\nContent-Type: text/plain; charset=utf-8\n\nw1 the text\n";
    const QByteArray mixed = Head("multipart/mixed; boundary=B");
};

namespace {

// A ZIP archive of stored (uncompressed) files, as an Office file is a ZIP of its parts.
QByteArray StoredZip(const std::vector<std::pair<QByteArray, QByteArray>>& files,
                     const QByteArray& comment = {})
{
    QByteArray out;
    QByteArray directory;
    for (const auto& [name, data] : files) {
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        const quint32 offset = quint32(out.size());
        out += QByteArray("PK\x03\x04\x14\x00\x00\x00\x00\x00\x00\x00\x00\x00", 14);
        picture_files::AppendLe32(&out, crc);
        picture_files::AppendLe32(&out, quint32(data.size()));
        picture_files::AppendLe32(&out, quint32(data.size()));
        picture_files::AppendLe16(&out, quint32(name.size()));
        picture_files::AppendLe16(&out, 0);
        out += name + data;
        directory += QByteArray("PK\x01\x02\x14\x00\x14\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16);
        picture_files::AppendLe32(&directory, crc);
        picture_files::AppendLe32(&directory, quint32(data.size()));
        picture_files::AppendLe32(&directory, quint32(data.size()));
        picture_files::AppendLe16(&directory, quint32(name.size()));
        directory += QByteArray(12, '\0');
        picture_files::AppendLe32(&directory, offset);
        directory += name;
    }
    const quint32 at = quint32(out.size());
    out += directory;
    out += QByteArray("PK\x05\x06\x00\x00\x00\x00", 8);
    picture_files::AppendLe16(&out, quint32(files.size()));
    picture_files::AppendLe16(&out, quint32(files.size()));
    picture_files::AppendLe32(&out, quint32(directory.size()));
    picture_files::AppendLe32(&out, at);
    picture_files::AppendLe16(&out, quint32(comment.size()));
    return out + comment;
}

// A GIF of 16 x 16 pixels with a palette of 128 colours, its codes 8 bits wide, a comment before it.
QByteArray SmallGif()
{
    QByteArray out("GIF89a\x10\x00\x10\x00\xe6\x00\x00", 13);
    out += picture_files::Pattern(128 * 3);
    out += QByteArray("\x21\xfe\x0bSales offer\x00", 15);
    QByteArray codes;
    const QByteArray pixels = picture_files::Pattern(16 * 16);
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        if (i % 126 == 0)
            codes += char(128);
        codes += char(pixels[i] & 0x7f);
    }
    codes += char(129);
    out += QByteArray("\x2c\x00\x00\x00\x00\x10\x00\x10\x00\x00\x07", 11);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out += char(block.size()) + block;
    }
    return out + QByteArray("\0;", 2);
}

// A photo with a thumbnail inside its APP1 segment, as cameras write them: the thumbnail's end of
// image comes long before the photo's.
QByteArray JpegWithThumbnail()
{
    const QByteArray thumbnail = picture_files::Saved(picture_files::Noise(8), "jpeg", 50);
    const QByteArray photo = picture_files::Saved(picture_files::Noise(24), "jpeg", 90);
    const QByteArray app1 = QByteArray("Exif\0\0", 6) + thumbnail;
    QByteArray out("\xff\xd8\xff\xe1", 4);
    out += char((app1.size() + 2) >> 8);
    out += char((app1.size() + 2) & 0xff);
    return out + app1 + photo.mid(2);
}

// The lines of a file's base64 up to its first `letters` letters, without a line end after them.
QByteArray Base64LinesUpTo(const QByteArray& data, qsizetype letters)
{
    QByteArray lines = Base64Lines(data).left(letters + letters / 76);
    if (lines.endsWith('\n'))
        lines.chop(1);
    return lines;
}

} // namespace

// A file of a kind that marks its end (PNG's IEND, JPEG's end of image, GIF's trailer, PDF's %%EOF,
// a ZIP's, an Office file's, end record), told by its bytes whatever its name, that the letter's
// end and not a boundary line ends is whole where its mark ends it and cut where the mark is
// missing: cut after every group of four of its base64, with a line end after the cut (as a POP3
// server adds one) and without, the last part of a multipart never closed or a letter of one part,
// it is 不完整 and holds the bytes before the cut; whole, with the padding readers pass over after
// the mark, it is whole.
TEST_F(MailEndMarksTest, AFileThatMarksItsEndIsCutWhereTheMarkIsMissing)
{
    const QByteArray offer = "%PDF-1.4\n" + QByteArray("a whole offer\n").repeated(80) + "%%EOF\n";
    // a revision and an update after it: what follows the first %%EOF is the update's
    const QByteArray updated =
        "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\nxref\n0 2\ntrailer\n<< /Size 2 >>\n"
        "startxref\n9\n%%EOF\n2 0 obj\n(" +
        QByteArray("an updated offer ").repeated(40) +
        ")\nendobj\nxref\n0 3\ntrailer\n<< /Size 3 /Prev 9 >>\nstartxref\n120\n%%EOF\r\n";
    const QByteArray document = StoredZip({{"[Content_Types].xml", QByteArray("<Types/>").repeated(40)},
                                           {"word/document.xml", QByteArray("<w:p>报价</w:p>").repeated(40)}},
                                          "an archive's comment");
    struct Kind
    {
        const char* kind;
        QByteArray data;
    };
    const Kind kinds[] = {
        {"PNG", picture_files::Saved(picture_files::Noise(20), "png")},
        {"JPEG with a thumbnail", JpegWithThumbnail()},
        {"JPEG padded with NULs",
         picture_files::Saved(picture_files::Noise(24), "jpeg", 90) + QByteArray(7, '\0')},
        {"GIF", SmallGif()},
        {"PDF", offer},
        {"PDF with an update", updated},
        {"Office file (ZIP)", document},
    };
    const QByteArray partHead = "--B\nContent-Type: application/octet-stream; name=scan.dat\n"
                                "Content-Disposition: attachment; filename=scan.dat\n"
                                "Content-Transfer-Encoding: base64\n\n";
    const QByteArray oneHead =
        Head("application/octet-stream; name=scan.dat") + "Content-Transfer-Encoding: base64\n\n";
    ASSERT_FALSE(QImage::fromData(SmallGif()).isNull());
    ASSERT_FALSE(QImage::fromData(JpegWithThumbnail()).isNull());
    for (const Kind& kind : kinds) {
        ASSERT_GT(kind.data.size(), 600) << kind.kind;
        ASSERT_LT(kind.data.size(), 4000) << kind.kind;
        // whole where the cut took only padding readers pass over after the mark (a PDF's last line
        // end, a photo's NULs), or leaves an update's first revision (readers open it as it stood)
        const auto readWhole = [&kind](const QByteArray& bytes) {
            const QByteArray lost = kind.data.mid(bytes.size());
            return std::all_of(lost.begin(), lost.end(),
                               [](char c) { return c == '\n' || c == '\r' || c == '\0'; }) ||
                   bytes.endsWith("%%EOF\n") || bytes.endsWith("%%EOF");
        };
        const qsizetype letters = kind.data.toBase64(QByteArray::OmitTrailingEquals).size();
        const qsizetype groups = (letters + 3) / 4;
        for (qsizetype group = 1; group <= groups; ++group) {
            const bool whole = group == groups;
            QByteArray lines =
                whole ? Base64Lines(kind.data).chopped(1) : Base64LinesUpTo(kind.data, group * 4);
            const QByteArray bytes = whole ? kind.data : kind.data.left(group * 3);
            for (const QByteArray& end : {QByteArray("\n"), QByteArray()}) {
                for (const bool onePart : {false, true}) {
                    const QByteArray letter = onePart
                                                  ? QByteArray(oneHead + lines + end)
                                                  : QByteArray(mixed + "\n" + text + partHead + lines + end);
                    const ParsedMail mail = ParseMailMessage(Crlf(letter));
                    ASSERT_EQ(mail.parts.size(), onePart ? 1u : 2u)
                        << kind.kind << " cut after group " << group;
                    const MailPart& file = mail.parts.back();
                    if (file.cut == readWhole(bytes) || file.data != bytes) {
                        ADD_FAILURE() << kind.kind << (onePart ? ", a letter of one part" : ", a part")
                                      << (end.isEmpty() ? ", no line end" : "") << ": cut after group "
                                      << group << " of " << groups << " (" << bytes.size() << " bytes) read "
                                      << (file.cut ? "cut" : "whole") << ", " << file.data.size() << " bytes";
                        break;
                    }
                }
            }
        }
        // uuencoded, cut after each of its lines of 45 bytes, and whole with its end line
        const QList<QByteArray> uuencoded = Uuencoded(kind.data, "scan.dat").split('\n');
        for (qsizetype line = 2; line < uuencoded.size(); ++line) {
            const QByteArray bytes = kind.data.left((line - 1) * 45);
            const ParsedMail mail = ParseMailMessage(
                Crlf(mixed + "\n" + text +
                     "--B\nContent-Type: application/octet-stream; name=scan.dat\nContent-Transfer-Encoding: "
                     "x-uuencode\n\n" +
                     uuencoded.mid(0, line).join('\n') + "\n"));
            ASSERT_EQ(mail.parts.size(), 2u) << kind.kind << " uuencoded, cut after line " << line;
            if (mail.parts[1].cut == readWhole(bytes) || mail.parts[1].data != bytes) {
                ADD_FAILURE() << kind.kind << " uuencoded: cut after line " << line << " (" << bytes.size()
                              << " bytes) read " << (mail.parts[1].cut ? "cut" : "whole") << ", "
                              << mail.parts[1].data.size() << " bytes";
            }
        }
    }
}

// Padding readers pass over after a file's end mark leaves it whole; other bytes after it (a
// phone's trailer after a photo's end of image) leave the line lengths of its base64 to tell.
TEST_F(MailEndMarksTest, WhatFollowsAFilesEndMarkIsReadAsReadersReadIt)
{
    const QByteArray png = picture_files::Saved(picture_files::Noise(20), "png");
    const QByteArray jpeg = picture_files::Saved(picture_files::Noise(24), "jpeg", 90);
    // a phone's trailer after the photo, its base64 unpadded and its last line short
    QByteArray trailer = "SEFHtrailer of the phone SEFT";
    while ((jpeg.size() + trailer.size()) % 3 != 0 || (jpeg.size() + trailer.size()) % 57 == 0)
        trailer.insert(4, 'x');
    ASSERT_EQ((jpeg.size() + trailer.size()) % 3, 0);
    const qsizetype insideTheTrailer = (jpeg.size() / 57 + 2) * 57; // after a full line
    struct Case
    {
        const char* shape;
        QByteArray data;
        qsizetype cutAt; // the bytes of it the letter holds; -1 all
        bool cut;
    };
    const Case cases[] = {
        {"a PDF's %%EOF and CRLF", "%PDF-1.4\n" + QByteArray("a whole offer\n").repeated(80) + "%%EOF\r\n",
         -1, false},
        {"a PDF's %%EOF without a line end",
         "%PDF-1.4\n" + QByteArray("a whole offer\n").repeated(80) + "%%EOF", -1, false},
        {"a PDF's %%EOF and blanks", "%PDF-1.4\n" + QByteArray("a whole offer\n").repeated(80) + "%%EOF \n\n",
         -1, false},
        {"a photo padded with 0xFF", jpeg + QByteArray(5, '\xff'), -1, false},
        {"a PNG and NULs", png + QByteArray(4, '\0'), -1, false},
        {"a photo and a phone's trailer", jpeg + trailer, -1, false},
        {"a photo and a phone's trailer, cut after a full line", jpeg + trailer.repeated(20),
         insideTheTrailer, true},
        {"a PNG cut to its first 3 bytes", png, 3, true},
        {"a PDF cut to its first 3 bytes", "%PDF-1.4\n%%EOF\n", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const QByteArray bytes = c.cutAt < 0 ? c.data : c.data.left(c.cutAt);
        const ParsedMail mail =
            ParseMailMessage(Crlf(mixed + "\n" + text +
                                  "--B\nContent-Type: application/octet-stream; name=scan.dat\n"
                                  "Content-Transfer-Encoding: base64\n\n" +
                                  Base64Lines(bytes)));
        ASSERT_EQ(mail.parts.size(), 2u);
        EXPECT_EQ(mail.parts[1].data, bytes);
        EXPECT_EQ(mail.parts[1].cut, c.cut);
    }
}

} // namespace mailcuts
