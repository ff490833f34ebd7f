// A letter's subject, sender and file names read whole, in the shapes mail programs write them:
// compared with Python's email package on a generated table, and through the real Dovecot of the
// tests to the receive window's list and the letter's page.
#include "MailReceiveFixture.h"

#include "common/MailHtmlBounds.h"
#include "messaging/mail/MailPageBrowser.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace headerwords {

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names of the files a letter lists, one a line.
std::string FileNames(const ParsedMail& mail)
{
    QStringList names;
    for (const MailPart& part : mail.parts) {
        if (!part.fileName.isEmpty())
            names << part.fileName;
    }
    return names.join(u'\n').toStdString();
}

QByteArray B(const QString& text, const char* charset)
{
    const QByteArray bytes = qstrcmp(charset, "gb2312") == 0 ? ToGb18030(text) : text.toUtf8();
    return "=?" + QByteArray(charset) + "?B?" + bytes.toBase64() + "?=";
}

QByteArray Letter(const QByteArray& headers, const QByteArray& body = "Content-Type: text/plain\n\nw1\n")
{
    return Crlf("To: box@pelto.test\nDate: Fri, 01 Mar 2024 09:30:00 +0800\nMIME-Version: 1.0\n" + headers +
                body);
}

QByteArray WithFile(const QByteArray& partHeaders)
{
    return "Content-Type: multipart/mixed; boundary=\"B\"\n\n--B\nContent-Type: text/plain\n\nw1\n--B\n" +
           partHeaders + "\nContent-Transfer-Encoding: base64\n\nZGF0YQ==\n--B--\n";
}

// tests/support/mail_header_shapes.py writes letters in the shapes real programs write (Python's
// own, an office program's GB2312 words, webmail, RFC 2231 names) with Python's reading of each.
TEST(MailHeaderWords, EveryShapeReadsAsPythonReadsIt)
{
    QTemporaryDir folder;
    QProcess python;
    python.start(u"/usr/bin/python3"_s,
                 {SourceDir() + u"/tests/support/mail_header_shapes.py"_s, folder.path()});
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray table = QJsonDocument::fromJson(ReadFile(folder.filePath(u"reference.json"_s))).array();
    ASSERT_GE(table.size(), 40);
    for (const QJsonValue& row : table) {
        const QJsonObject reference = row.toObject();
        const QString shape = reference[u"shape"_s].toString();
        const ParsedMail mail = ParseMailMessage(ReadFile(folder.filePath(reference[u"file"_s].toString())));
        EXPECT_EQ(mail.subject.toStdString(), reference[u"subject"_s].toString().toStdString())
            << shape.toStdString();
        EXPECT_EQ(mail.from.toStdString(), reference[u"from"_s].toString().toStdString())
            << shape.toStdString();
        QStringList files;
        for (const QJsonValue& name : reference[u"files"_s].toArray())
            files << name.toString();
        EXPECT_EQ(FileNames(mail), files.join(u'\n').toStdString()) << shape.toStdString();
    }
}

// Shapes Python's email package reads otherwise than mail programs show them.
TEST(MailHeaderWords, ShapesBeyondTheStandardReadAsMailProgramsShowThem)
{
    const QByteArray gbkName = ToGb18030(u"朱镕基.pdf"_s);
    struct Case
    {
        const char* shape;
        QByteArray letter;
        QString subject;
        QString from;
        QStringList files;
    };
    const Case cases[] = {
        // a sender written whole in one encoded word, name and address
        {"sender in one word",
         Letter("From: " + B(u"张三 <zhang@pelto.test>"_s, "gb2312") + "\nSubject: x\n"),
         u"x"_s,
         u"zhang@pelto.test"_s,
         {}},
        {"address in a word",
         Letter("From: " + B(u"zhang@pelto.test"_s, "utf-8") + "\nSubject: x\n"),
         u"x"_s,
         u"zhang@pelto.test"_s,
         {}},
        // GBK characters under a GB2312 label, as Chinese mail programs label them
        {"gbk under gb2312",
         Letter("From: a@pelto.test\nSubject: " + B(u"朱镕基 堃"_s, "gb2312") + "\n"),
         u"朱镕基 堃"_s,
         u"a@pelto.test"_s,
         {}},
        // 8-bit text without a label, and a label nobody knows
        {"raw gbk",
         Letter("From: a@pelto.test\nSubject: " + ToGb18030(u"原始的主题"_s) + "\n"),
         u"原始的主题"_s,
         u"a@pelto.test"_s,
         {}},
        {"unknown charset, gbk bytes",
         Letter("From: a@pelto.test\nSubject: =?x-no-such?B?" + ToGb18030(u"回访"_s).toBase64() + "?=\n"),
         u"回访"_s,
         u"a@pelto.test"_s,
         {}},
        {"unknown charset, utf-8 bytes",
         Letter("From: a@pelto.test\nSubject: =?x-no-such?B?" + u"计划"_s.toUtf8().toBase64() + "?=\n"),
         u"计划"_s,
         u"a@pelto.test"_s,
         {}},
        {"utf-8 label on gbk bytes",
         Letter("From: a@pelto.test\nSubject: =?utf-8?B?" + ToGb18030(u"回访计划"_s).toBase64() + "?=\n"),
         u"回访计划"_s,
         u"a@pelto.test"_s,
         {}},
        // an encoded word as a name without quotes, and RFC 2231 pieces holding encoded words cut
        // inside a character
        {"unquoted word",
         Letter("From: a@pelto.test\nSubject: x\n",
                WithFile("Content-Type: application/pdf; name=" + B(u"报价单.xlsx"_s, "utf-8"))),
         u"x"_s,
         u"a@pelto.test"_s,
         {u"报价单.xlsx"_s}},
        {"words in rfc2231 pieces",
         Letter("From: a@pelto.test\nSubject: x\n",
                WithFile("Content-Type: application/pdf\nContent-Disposition: attachment;\n "
                         "filename*0=\"=?gb2312?B?" +
                         gbkName.left(3).toBase64() + "?=\";\n filename*1=\"=?gb2312?B?" +
                         gbkName.mid(3).toBase64() + "?=\"")),
         u"x"_s,
         u"a@pelto.test"_s,
         {u"朱镕基.pdf"_s}},
        // RFC 2231's form is read before the plain one a program adds for older readers
        {"both forms",
         Letter(
             "From: a@pelto.test\nSubject: x\n",
             WithFile("Content-Type: application/pdf\nContent-Disposition: attachment; filename=\"old.pdf\"; "
                      "filename*=UTF-8''%E6%8A%A5%E4%BB%B7.pdf")),
         u"x"_s,
         u"a@pelto.test"_s,
         {u"报价.pdf"_s}},
        // what only looks like an encoded word stays as written
        {"not a word",
         Letter("From: a@pelto.test\nSubject: 5 =? 6 ?= 7 =?utf-8?X?abc?=\n"),
         u"5 =? 6 ?= 7 =?utf-8?X?abc?="_s,
         u"a@pelto.test"_s,
         {}},
    };
    for (const Case& c : cases) {
        const ParsedMail mail = ParseMailMessage(c.letter);
        EXPECT_EQ(mail.subject.toStdString(), c.subject.toStdString()) << c.shape;
        EXPECT_EQ(mail.from.toStdString(), c.from.toStdString()) << c.shape;
        EXPECT_EQ(FileNames(mail), c.files.join(u'\n').toStdString()) << c.shape;
    }
}

// Through the real Dovecot: the list and the page show each subject whole, the files are listed
// under their whole names.
TEST_F(MailReceiveTest, SubjectsAndNamesReachTheListAndThePageWhole)
{
    MessageLog log;
    const QString office = u"[A32] 回访计划（请各位查收）"_s;
    const QByteArray officeGb = ToGb18030(office);
    const QString name = u"华东区2024年度框架采购合同（第三版）修改意见汇总表.docx"_s;
    const QByteArray nameGb = ToGb18030(name);
    const QByteArray nameWords =
        "=?gb2312?B?" + nameGb.left(28).toBase64() + "?=\n\t=?gb2312?B?" + nameGb.mid(28).toBase64() + "?=";
    Put(u"1.office"_s,
        Letter("From: \"" + B(u"张三"_s, "gb2312") + "\" <zhang@pelto.test>\nSubject: =?gb2312?B?" +
                   officeGb.left(14).toBase64() + "?=\n =?gb2312?B?" + officeGb.mid(14).toBase64() + "?=\n",
               WithFile("Content-Type: application/octet-stream;\n\tname=\"" + nameWords +
                        "\"\nContent-Disposition: attachment;\n\tfilename=\"" + nameWords + "\"")));
    const QString longSubject = u"关于二零二四年第一季度客户回访工作的安排与说明请大家务必按时完成"_s;
    const QByteArray utf8 = longSubject.toUtf8();
    Put(u"2.python"_s,
        Letter("From: a@pelto.test\nSubject: =?utf-8?b?" + utf8.left(10).toBase64() + "?=\n =?utf-8?b?" +
               utf8.mid(10, 20).toBase64() + "?=\n =?utf-8?b?" + utf8.mid(30).toBase64() + "?=\n"));
    Put(u"3.tab"_s, Letter("From: a@pelto.test\nSubject: header\n\tfolded\n"));
    Receive();
    ASSERT_EQ(Subjects().join(u'\n').toStdString(),
              QStringList({office, longSubject, u"header folded"_s}).join(u'\n').toStdString());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(m_receiver.mailList->GetItemText(row, 4), Subjects()[row]);
    EXPECT_EQ(m_receiver.mailList->GetItemText(0, 3), u"zhang@pelto.test"_s);

    const auto shown = [&] { return WithoutAddedBreaks(m_receiver.browser->toPlainText()); };
    Show(0);
    EXPECT_TRUE(shown().contains(office)) << shown().toStdString();
    ASSERT_EQ(m_receiver.ShownAttachments().size(), 1u);
    EXPECT_EQ(m_receiver.ShownAttachments()[0].fileName.toStdString(), name.toStdString());
    EXPECT_TRUE(shown().contains(name));
    Show(1);
    EXPECT_TRUE(shown().contains(longSubject)) << shown().toStdString();
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
}

} // namespace headerwords
