// "下载附件" as the files land in the folder: every listed part saved byte for byte, whatever its
// name repeats and however long it is, as a file of the user's own.
#include "MailFixture.h"

#include "messaging/mail/MailPage.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class MailAttachmentSaveTest : public MailTest
{
protected:
    QString Folder(const QString& name) const
    {
        const QString folder = m_dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }
};

// The bytes of the n-th part, each its own.
QByteArray PartBytes(int n)
{
    return "part " + QByteArray::number(n) + " " + QByteArray(n % 7, 'x');
}

// 1,200 pictures named image.png: each is saved, the first under its name, the others numbered on.
TEST_F(MailAttachmentSaveTest, EveryPartOfARepeatedNameIsSaved)
{
    constexpr int kParts = 1200;
    std::vector<MailPart> listed;
    for (int n = 0; n < kParts; ++n)
        listed.push_back({.fileName = u"image.png"_s, .contentType = u"image/png"_s, .data = PartBytes(n)});
    const QString folder = Folder(u"saved"_s);
    QStringList saved;
    QString error;
    EXPECT_TRUE(SaveAttachments(folder, listed, &saved, &error)) << error.toStdString();
    ASSERT_EQ(saved.size(), kParts);
    EXPECT_EQ(saved[0], u"image.png"_s);
    EXPECT_EQ(saved[1], u"image (2).png"_s);
    EXPECT_EQ(saved[kParts - 1], u"image (1200).png"_s);
    for (int n = 0; n < kParts; ++n)
        EXPECT_EQ(ReadAll(folder + u'/' + saved[n]), PartBytes(n)) << n;
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), kParts); // no temporary file left
}

// Names as long as a file system takes (255 bytes: 84 Chinese characters and an extension): a
// numbered name shortens the stem, keeps the extension and the number, and stays within the limit,
// also beside files the folder held before.
TEST_F(MailAttachmentSaveTest, ANumberedNameStaysWithinTheFileSystemsLimit)
{
    const QString chinese = u"报价单"_s.repeated(28); // 84 characters, 252 bytes
    struct Case
    {
        const char* what;
        QString fileName;
        QString contentType;
        QString suffix; // the saved names end with it
    } cases[] = {
        {"84 characters and .pdf, cut to 255 bytes", chinese + u".pdf"_s, u"application/pdf"_s, u".pdf"_s},
        {"84 characters without an extension", chinese, u"application/pdf"_s, u".pdf"_s},
        {"a stem ending in a character of four bytes", u"a"_s + u"😀"_s.repeated(62) + u".jpeg"_s,
         u"image/jpeg"_s, u".jpeg"_s},
        {"a long name with a double extension", u"b"_s.repeated(260) + u".tar.gz"_s, u"application/gzip"_s,
         u".gz"_s},
    };
    constexpr int kCopies = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MailPart> listed;
        for (int n = 0; n < kCopies; ++n)
            listed.push_back({.fileName = c.fileName, .contentType = c.contentType, .data = PartBytes(n)});
        const QString folder = Folder(u"saved-%1"_s.arg(&c - cases));
        // a file of the first name there already
        const QString first = AttachmentFileName(listed[0], 0);
        ASSERT_TRUE(WriteAll(folder + u'/' + first, "held before"));
        QStringList saved;
        QString error;
        EXPECT_TRUE(SaveAttachments(folder, listed, &saved, &error)) << error.toStdString();
        ASSERT_EQ(saved.size(), kCopies);
        EXPECT_EQ(QSet<QString>(saved.begin(), saved.end()).size(), kCopies);
        for (int n = 0; n < kCopies; ++n) {
            EXPECT_LE(saved[n].toUtf8().size(), 255) << saved[n].toStdString();
            EXPECT_TRUE(saved[n].isValidUtf16()) << saved[n].toStdString(); // no character cut in two
            EXPECT_TRUE(saved[n].endsWith(c.suffix)) << saved[n].toStdString();
            EXPECT_TRUE(saved[n].contains(u" (%1)"_s.arg(n + 2))) << saved[n].toStdString();
            EXPECT_EQ(ReadAll(folder + u'/' + saved[n]), PartBytes(n)) << n;
        }
        EXPECT_EQ(ReadAll(folder + u'/' + first), "held before");
    }
}

// A saved attachment is the user's own file: it gets the mode his file-creation mask gives any new
// file, whatever mask the program runs under.
TEST_F(MailAttachmentSaveTest, ASavedPartGetsTheModeTheUsersMaskGives)
{
    const std::vector<MailPart> listed = {
        {.fileName = u"报价单.pdf"_s, .contentType = u"application/pdf"_s, .data = PartBytes(1)},
        {.fileName = u"原始邮件.eml"_s, .contentType = u"message/rfc822"_s, .data = PartBytes(2)},
    };
    const mode_t before = ::umask(022);
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077), mode_t(002)}) {
        SCOPED_TRACE(mask);
        ::umask(mask);
        const QString folder = Folder(u"mask-%1"_s.arg(mask, 0, 8));
        QStringList saved;
        QString error;
        EXPECT_TRUE(SaveAttachments(folder, listed, &saved, &error)) << error.toStdString();
        ASSERT_EQ(saved.size(), 2);
        for (const QString& name : saved) {
            struct stat file;
            ASSERT_EQ(::stat(QFile::encodeName(folder + u'/' + name).constData(), &file), 0);
            EXPECT_EQ(file.st_mode & 07777, 0666 & ~mask) << name.toStdString();
        }
    }
    ::umask(before);
}

// Files whose names begin with ":" (which Qt's file classes take for the program's resources),
// received in a letter and saved as 下载附件 saves them: each lands in the chosen folder under its
// own name, none in the program's working folder, and the message names them as saved there.
TEST_F(MailAttachmentSaveTest, ANameThatBeginsWithAColonIsSavedInTheChosenFolder)
{
    struct Named
    {
        QByteArray field; // the part's filename parameter as the letter writes it
        QString saved;    // the name it is saved under
    } names[] = {
        {":报价单.pdf (as a header word)", u":报价单.pdf"_s},
        {":offer.pdf", u":offer.pdf"_s},
        {":/etc/passwd.txt", u":_etc_passwd.txt"_s},
        {"::.pdf", u"::.pdf"_s},
        {"\xef\xbc\x9a合同.pdf", u"：合同.pdf"_s}, // a full-width colon is a character like others
    };
    QByteArray letter = "From: a@pelto.test\r\nSubject: colons\r\nMIME-Version: 1.0\r\n"
                        "Content-Type: multipart/mixed; boundary=B\r\n\r\n--B\r\n"
                        "Content-Type: text/plain; charset=utf-8\r\n\r\nw1\r\n";
    for (size_t i = 0; i < std::size(names); ++i) {
        QByteArray field = names[i].field;
        if (field.endsWith(" (as a header word)"))
            field = "=?utf-8?B?" + names[i].saved.toUtf8().toBase64() + "?=";
        else
            field = names[i].saved.toUtf8();
        letter += "--B\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; "
                  "filename=\"" +
                  field + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + PartBytes(int(i)).toBase64() +
                  "\r\n";
    }
    letter += "--B--\r\n";
    const ParsedMail mail = ParseMailMessage(letter);
    std::vector<MailPart> listed;
    QString error;
    ASSERT_TRUE(WriteMessagePage(Folder(u"page"_s), mail, &listed, &error)) << error.toStdString();
    ASSERT_EQ(listed.size(), std::size(names));

    // the program runs in a folder of its own, which must stay empty
    const QString working = Folder(u"working"_s);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working));
    const QString folder = Folder(u"saved"_s);
    QStringList saved;
    const bool ok = SaveAttachments(folder, listed, &saved, &error);
    // and a folder given relative to it is that folder inside it
    QStringList inWorking;
    const bool okRelative =
        QDir().mkpath(u"relative"_s) && SaveAttachments(u"relative"_s, listed, &inWorking, &error);
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_TRUE(ok) << error.toStdString();
    EXPECT_TRUE(okRelative) << error.toStdString();
    EXPECT_EQ(QDir(working)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .join(u'|')
                  .toStdString(),
              "relative");
    QStringList expected;
    for (const Named& named : names)
        expected << named.saved;
    EXPECT_EQ(saved.join(u'|').toStdString(), expected.join(u'|').toStdString());
    EXPECT_EQ(inWorking.join(u'|').toStdString(), expected.join(u'|').toStdString());
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(ReadAll(folder + u'/' + names[i].saved), PartBytes(int(i))) << names[i].saved.toStdString();
        EXPECT_EQ(ReadAll(working + u"/relative/"_s + names[i].saved), PartBytes(int(i)));
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), qsizetype(std::size(names)));
    EXPECT_TRUE(SavedAttachmentsText(folder, saved, qsizetype(listed.size()))
                    .startsWith(u"共5个附件, 已保存5个到"_s + folder));
}

} // namespace
