// A letter's subject, sender and file names read whole, in the shapes mail programs write them,
// and its texts in every charset Python knows: compared with Python's email package and codecs on
// a generated table and over sweeps of spoiled words and texts, and through the real Dovecot of the
// tests to the receive window's list, the letter's page and the files 下载附件 saves.
#include "MailReceiveFixture.h"
#include "MailReferenceTable.h"

#include "common/MailHtmlBounds.h"
#include "messaging/mail/MailPageBrowser.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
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

// An encoded word of bytes given in hex.
QByteArray HexWord(const char* charset, const char* hex)
{
    return "=?" + QByteArray(charset) + "?B?" + QByteArray::fromHex(hex).toBase64() + "?=";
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

// Bytes of a charset that does not convert them: only their characters are lost, each as U+FFFD;
// and what the programs that write a label mean by it is read so, byte by byte.
TEST(MailHeaderWords, OnlyWhatDoesNotConvertIsReplaced)
{
    const QByteArray cut =
        u"关于下周客户回访工作的安排与说明请大家务必按时完成并提交回访记录"_s.toUtf8().chopped(1);
    const QByteArray sum = u"季度报价单"_s.toUtf8().chopped(2);
    struct Case
    {
        const char* shape;
        QByteArray header; // a subject, or a part's header lines
        QString read;      // the subject or the file name
    };
    const Case cases[] = {
        {"utf-8, the last character cut",
         "Subject: =?utf-8?B?" + cut.left(30).toBase64() + "?=\n =?utf-8?B?" + cut.mid(30).toBase64() + "?=",
         u"关于下周客户回访工作的安排与说明请大家务必按时完成并提交回访记\uFFFD"_s},
        {"utf-8, one byte that is no UTF-8",
         "Subject: =?utf-8?B?" + QByteArray(cut.left(4) + "\xFF" + cut.mid(5, 8)).toBase64() + "?=",
         u"关\uFFFD\uFFFD\uFFFD下周\uFFFD"_s},
        {"utf-8, a byte-order mark first", "Subject: " + B(u"\uFEFF回访计划"_s, "utf-8"),
         u"\uFEFF回访计划"_s},
        {"shift_jis as Windows writes it",
         "Subject: " + HexWord("shift_jis", "89ef8b63874082cc82a8926d82e782b9"), u"会議①のお知らせ"_s},
        {"shift_jis, backslashes", "Subject: " + HexWord("Shift_JIS", "433a5c8ba4974c5c8b638e96985e"),
         u"C:\\共有\\議事録"_s},
        {"big5 with Hong Kong characters", "Subject: " + HexWord("big5", "adbbb4e4af53b0cf2095da9dcf209dee"),
         u"香港特區 啱嘢 㗎"_s},
        {"big5_tw, kana and Cyrillic as Python writes them",
         "Subject: " + HexWord("big5_tw", "c6a6c6a8c6aa20c7b4c7cf20b3f8bbf9"), u"あいう Жж 報價"_s},
        {"gb2312, a euro sign as Windows writes it",
         "Subject: =?gb2312?B?" + ToGbk(u"单价€100"_s).toBase64() + "?=", u"单价€100"_s},
        {"gb2312, one byte that converts nowhere",
         "Subject: =?gb2312?B?" + QByteArray(ToGbk(u"回访"_s) + "\xFF" + ToGbk(u"计划"_s)).toBase64() + "?=",
         u"回访\uFFFD计划"_s},
        {"euc-kr, a syllable as Python writes one its table lacks",
         "Subject: " + HexWord("euc-kr", "c8b8c0c720a4d4a4b3a4cea4aa"), u"회의 쀍"_s},
        {"ks_c_5601-1987 as Windows writes it",
         "Subject: " + HexWord("ks_c_5601-1987", "c8b8c0c72097cd20bec8b3bb"), u"회의 쀍 안내"_s},
        {"a label nobody knows, UTF-8 with one byte that is no UTF-8",
         "Subject: " + HexWord("x-unknown", "e585b3ffba8ee4b88be591a8"), u"关\uFFFD\uFFFD\uFFFD下周"_s},
        {"rfc 2231 utf-8, cut inside a character",
         "Content-Type: application/pdf\nContent-Disposition: attachment; filename*=utf-8''" +
             sum.toPercentEncoding(),
         u"季度报价\uFFFD"_s},
        {"rfc 2231 utf-8 in pieces, a byte-order mark first",
         "Content-Type: application/pdf\nContent-Disposition: attachment;\n "
         "filename*0*=utf-8''%EF%BB%BF%E6;\n "
         "filename*1*=%8A%A5%E4%BB%B7.pdf",
         u"\uFEFF报价.pdf"_s},
        {"rfc 2231 koi8-r",
         "Content-Type: application/pdf\nContent-Disposition: attachment; filename*=koi8-r''" +
             QByteArray::fromHex("efd4dea3d42e706466").toPercentEncoding(),
         u"Отчёт.pdf"_s},
        {"rfc 2231 windows-1251, a byte the code page lacks",
         "Content-Type: application/pdf\nContent-Disposition: attachment; filename*=windows-1251'ru'" +
             QByteArray::fromHex("cef2f798b8f22e706466").toPercentEncoding(),
         u"Отч\uFFFDёт.pdf"_s},
        {"words of koi8-r", "Content-Type: application/pdf; name=\"=?KOI8-R?Q?=EF=D4=DE=A3=D4?=.pdf\"",
         u"Отчёт.pdf"_s},
        {"words of big5, a Hong Kong name",
         "Content-Type: application/pdf; name=\"=?big5?B?" +
             QByteArray::fromHex("95da9dcfb3f8bbf92e706466").toBase64() + "?=\"",
         u"啱嘢報價.pdf"_s},
        // code pages whose converters hold a letter back for a mark that may follow it
        {"rfc 2231 windows-1258",
         "Content-Type: application/pdf\nContent-Disposition: attachment; filename*=windows-1258''" +
             QByteArray::fromHex("42e16f206769e12e706466").toPercentEncoding(),
         u"Báo giá.pdf"_s},
        {"windows-1255", "Subject: " + HexWord("windows-1255", "f9ece5ed20f2e5eced"), u"שלום עולם"_s},
        // labels the C library's converters do not know as Python does
        {"utf-7", "Subject: =?utf-7?Q?Fr+APY-sche?=", u"Frösche"_s},
        {"utf-16 after a byte-order mark", "Subject: " + HexWord("utf-16", "fffe47007200f600df006500"),
         u"Größe"_s},
        {"macintosh", "Subject: " + HexWord("macintosh", "47726fa765204361668e"), u"Große Café"_s},
        {"cp850", "Subject: " + HexWord("cp850", "47726fe1652043616682"), u"Große Café"_s},
        {"ibm437, a name", "Content-Type: application/pdf; name=\"=?ibm437?Q?Gr=6F=E1e?=.pdf\"",
         u"Große.pdf"_s},
        {"Outlook's logical Hebrew", "Subject: " + HexWord("iso-8859-8-i", "f9ece5ed"), u"שלום"_s},
        // one spoiled byte costs its character, not the Hong Kong characters after it
        {"big5, a Hong Kong character's first byte spoiled",
         "Subject: " + HexWord("big5", "b3f8bbf9b3e620ffee9defc94e"), u"報價單 \uFFFD\uFFFD嘅冇"_s},
        // NEC's row 13, as Windows writes ISO-2022-JP, and the characters after it
        {"iso-2022-jp as Windows writes it",
         "Subject: " + HexWord("iso-2022-jp", "1b2442327135442d21244e242a434e2469243b1b2842"),
         u"会議①のお知らせ"_s},
    };
    for (const Case& c : cases) {
        const bool subject = c.header.startsWith("Subject:");
        const ParsedMail mail = ParseMailMessage(subject ? Letter("From: a@pelto.test\n" + c.header + "\n")
                                                         : Letter("Subject: x\n", WithFile(c.header)));
        EXPECT_EQ(subject ? mail.subject.toStdString() : FileNames(mail), c.read.toStdString()) << c.shape;
    }
}

// A text part in a charset with a byte outside it, or a NUL: only that byte's character is lost, and
// the characters the programs that write the label mean are read so.
TEST(MailHeaderWords, TextPartsLoseOnlyWhatDoesNotConvert)
{
    struct Case
    {
        const char* shape;
        const char* charset;
        QByteArray bytes;
        QString read;
    };
    const Case cases[] = {
        {"utf-8 with one byte that is no UTF-8", "utf-8", "关于下周的报价单\xFF谢谢",
         u"关于下周的报价单\uFFFD谢谢"_s},
        {"utf-8, a Latin text with one such byte", "UTF-8", "Gr\xC3\xBC\xC3\x9F\xFF Gott",
         u"Grüß\uFFFD Gott"_s},
        {"shift_jis as Windows writes it", "Shift_JIS",
         QByteArray::fromHex("89ef8b63874082cc82a8926d82e782b9"), u"会議①のお知らせ"_s},
        {"iso-2022-jp as Windows writes it", "ISO-2022-JP",
         QByteArray::fromHex("1b2442327135442d21244e242a434e2469243b1b2842"), u"会議①のお知らせ"_s},
        {"big5 with Hong Kong characters", "big5", QByteArray::fromHex("adbbb4e4af53b0cf2095da9dcf209dee"),
         u"香港特區 啱嘢 㗎"_s},
        {"gbk with a NUL", "gbk", ToGbk(u"回访"_s) + QByteArray(1, '\0') + ToGbk(u"计划"_s),
         u"回访"_s + QChar(0) + u"计划"_s},
        {"iso-8859-1 with a NUL", "iso-8859-1", QByteArray("Caf\xE9\0ok", 7), u"Café"_s + QChar(0) + u"ok"_s},
        {"windows-1255", "windows-1255", QByteArray::fromHex("f9ece5ed20f2e5eced"), u"שלום עולם"_s},
        {"iso-8859-1 as Windows writes it", "iso-8859-1", "\x93quoted\x94 \x80 5",
         u"\u201Cquoted\u201D € 5"_s},
        {"gb18030, a U+FEFF first", "gb18030", "\x84\x31\x95\x33" + ToGbk(u"回访"_s), u"\uFEFF回访"_s},
        {"utf-16le, a U+FEFF first", "utf-16le", QByteArray("\xFF\xFE\x41\x00", 4), u"\uFEFFA"_s},
    };
    for (const Case& c : cases) {
        const ParsedMail mail =
            ParseMailMessage(Letter("From: a@pelto.test\nSubject: x\n",
                                    "Content-Type: text/plain; charset=\"" + QByteArray(c.charset) +
                                        "\"\nContent-Transfer-Encoding: "
                                        "base64\n\n" +
                                        c.bytes.toBase64() + "\n"));
        ASSERT_EQ(mail.parts.size(), 1u) << c.shape;
        EXPECT_EQ(mail.parts[0].text.toStdString(), c.read.toStdString()) << c.shape;
    }
}

// Whether our reading of a subject or name differs from Python's at most in the characters that do
// not convert: each run of U+FFFD of Python's stands for some text of ours (what we convert there,
// or U+FFFD), and the character after it may belong to it when it is one a trail byte makes (Python
// reads the second byte of a two-byte character its table lacks as a character of its own).
bool DiffersOnlyWhereNothingConverts(const QString& python, const QString& ours)
{
    static const QRegularExpression unconverted(u"\uFFFD+"_s);
    const QStringList pieces = python.split(unconverted);
    QString pattern = u"^"_s + QRegularExpression::escape(pieces.front());
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        QString piece = pieces[i];
        pattern += u"(.+?)"_s;
        if (!piece.isEmpty() && piece.front() >= u'@' && piece.front() <= u'~') {
            pattern += u"(?:"_s + QRegularExpression::escape(piece.first(1)) + u")?"_s;
            piece.remove(0, 1);
        }
        pattern += QRegularExpression::escape(piece);
    }
    return QRegularExpression(pattern + u"$"_s, QRegularExpression::DotMatchesEverythingOption)
        .match(ours)
        .hasMatch();
}

// Whether ours is the reading of the reference: exactly, or, where the reference (Python's reading
// of a guessed label) has U+FFFD for bytes ours guesses, but for those places. (No reference where
// Python's incremental decoder breaks on the words: an ISO-2022 word that ends inside a long
// escape sequence.)
bool ReadsAs(const QJsonObject& reference, const QString& ours)
{
    const QString text = reference[u"text"_s].toString();
    if (reference[u"exact"_s].isNull())
        return true;
    return reference[u"exact"_s].toBool() ? ours == text : DiffersOnlyWhereNothingConverts(text, ours);
}

// Runs tests/support/mail_header_shapes.py with the arguments into `folder`, and reads the table it
// writes there.
QJsonArray ShapesTable(const QTemporaryDir& folder, const QStringList& arguments, const QString& table)
{
    QProcess python;
    python.start(u"/usr/bin/python3"_s,
                 QStringList{SourceDir() + u"/tests/support/mail_header_shapes.py"_s} + arguments);
    // (a corpus swept by hand takes what it takes)
    const bool corpus = qEnvironmentVariableIsSet("PELTO_MAIL_CORPUS");
    if (!python.waitForFinished(corpus ? -1 : 300000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(ReadFile(folder.filePath(table))).array();
}

// The header-words sweep: the encoded words and RFC 2231 values of the reference table's letters
// and of Python's own test letters, and subjects and names written in every label Python's codecs know, each
// with one byte set to 0xFF in turn and with its last word cut inside a character: each reads exactly as
// Python's codecs read it, in the code pages and supersets tests/support/mail_charsets.py names.
TEST(MailHeaderWords, EveryLabelPythonKnowsReadsAsPythonReadsIt)
{
    QTemporaryDir folder;
    QStringList arguments{u"--sweep"_s, folder.path()};
    int n = 0;
    for (const QByteArray& letter : mailreader::TableLetters()) {
        arguments << folder.filePath(u"table%1.eml"_s.arg(n++));
        ASSERT_TRUE(WriteAll(arguments.back(), letter));
    }
    const QStringList python = mailreader::PythonTestLetters();
    ASSERT_GE(python.size(), 40) << "Python's test suite is not installed (scripts/deps)";
    arguments << python;
    // PELTO_MAIL_CORPUS adds a folder of letters of the mail libraries' tests, a folder each (by hand)
    if (const QString corpus = qEnvironmentVariable("PELTO_MAIL_CORPUS"); !corpus.isEmpty()) {
        for (const QString& library : QDir(corpus).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QDir letters(QDir(corpus).filePath(library));
            for (const QString& name : letters.entryList(QDir::Files, QDir::Name))
                arguments << letters.filePath(name);
        }
    }
    const QJsonArray sweep = ShapesTable(folder, arguments, u"sweep.json"_s);
    int subjects = 0;
    int names = 0;
    int guessed = 0;
    int unread = 0; // by Python
    for (const QJsonValue& row : sweep) {
        const QJsonObject letter = row.toObject();
        const ParsedMail mail = ParseMailMessage(ReadFile(folder.filePath(letter[u"file"_s].toString())));
        if (letter.contains(u"subject"_s)) {
            const QJsonObject subject = letter[u"subject"_s].toObject();
            ++subjects;
            guessed += subject[u"exact"_s].toBool() ? 0 : 1;
            unread += subject[u"exact"_s].isNull() ? 1 : 0;
            EXPECT_TRUE(ReadsAs(subject, mail.subject))
                << subject[u"shape"_s].toString().toStdString()
                << "\n Python: " << subject[u"text"_s].toString().toStdString()
                << "\n ours:   " << mail.subject.toStdString();
            continue;
        }
        QStringList ours;
        for (const MailPart& part : mail.parts) {
            if (part.kind == MailPart::Kind::File)
                ours << part.fileName;
        }
        const QJsonArray expected = letter[u"names"_s].toArray();
        ASSERT_EQ(ours.size(), expected.size()) << letter[u"file"_s].toString().toStdString();
        for (qsizetype i = 0; i < ours.size(); ++i) {
            const QJsonObject name = expected[i].toObject();
            ++names;
            guessed += name[u"exact"_s].toBool() ? 0 : 1;
            unread += name[u"exact"_s].isNull() ? 1 : 0;
            EXPECT_TRUE(ReadsAs(name, ours[i])) << name[u"shape"_s].toString().toStdString()
                                                << "\n Python: " << name[u"text"_s].toString().toStdString()
                                                << "\n ours:   " << ours[i].toStdString();
        }
    }
    std::printf("%d subjects and %d names read beside Python, %d of them guessed, %d Python does not read\n",
                subjects, names, guessed - unread, unread);
    EXPECT_GT(subjects, 1000);
    EXPECT_GT(names, 5000);
}

// Text parts in every label Python's codecs know, whole, with one byte set to 0xFF in turn, cut
// inside their last character and holding a NUL, and every sequence of one or two bytes of each
// codec (and EUC's of three, GB18030's of four, ISO-2022's pairs in each set): each reads exactly
// as Python's codecs read it (tests/support/mail_charsets.py).
TEST(MailHeaderWords, EveryTextPartReadsAsPythonReadsIt)
{
    QTemporaryDir folder;
    const QJsonArray bodies = ShapesTable(folder, {u"--bodies"_s, folder.path()}, u"bodies.json"_s);
    int read = 0;
    for (const QJsonValue& row : bodies) {
        const QJsonObject letter = row.toObject();
        const ParsedMail mail = ParseMailMessage(ReadFile(folder.filePath(letter[u"file"_s].toString())));
        std::vector<const MailPart*> texts;
        for (const MailPart& part : mail.parts) {
            if (part.kind == MailPart::Kind::Text)
                texts.push_back(&part);
        }
        const QJsonArray expected = letter[u"parts"_s].toArray();
        ASSERT_EQ(texts.size(), size_t(expected.size())) << letter[u"file"_s].toString().toStdString();
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QJsonObject part = expected[i].toObject();
            ++read;
            if (ReadsAs(part, texts[size_t(i)]->text))
                continue;
            const QString text = part[u"text"_s].toString();
            const QString& ours = texts[size_t(i)]->text;
            qsizetype at = 0;
            while (at < text.size() && at < ours.size() && text[at] == ours[at])
                ++at;
            ADD_FAILURE() << part[u"shape"_s].toString().toStdString() << ", from character " << at
                          << "\n Python: " << text.mid(std::max<qsizetype>(at - 8, 0), 40).toStdString()
                          << "\n ours:   " << ours.mid(std::max<qsizetype>(at - 8, 0), 40).toStdString();
        }
    }
    EXPECT_GT(read, 3000);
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

// Through the real Dovecot: subjects with a character cut off or in the code pages Windows
// programs write, and names with a byte that does not convert, reach the list and the page losing
// only those characters, and 下载附件 saves each file under its name.
TEST_F(MailReceiveTest, BytesThatDoNotConvertCostOnlyTheirCharactersInTheListThePageAndTheSavedFiles)
{
    MessageLog log;
    const QString whole = u"关于下周客户回访工作的安排与说明请大家务必按时完成"_s;
    const QByteArray cut = whole.toUtf8().chopped(1);
    const QString quotation = u"季度报价单"_s;
    struct File
    {
        QByteArray header;
        QString name;
    };
    const std::vector<std::vector<File>> files = {
        {{"Content-Disposition: attachment; filename*=utf-8''" +
              quotation.toUtf8().chopped(1).toPercentEncoding(),
          u"季度报价\uFFFD"_s},
         {"Content-Disposition: attachment; filename*=windows-1251''" +
              QByteArray::fromHex("cef2f798b8f22e706466").toPercentEncoding(),
          u"Отч\uFFFDёт.pdf"_s},
         {"Content-Disposition: attachment; filename*=koi8-r''" +
              QByteArray::fromHex("efd4dea3d42e706466").toPercentEncoding(),
          u"Отчёт.pdf"_s}},
        {{"Content-Disposition: attachment; filename=\"=?big5?B?" +
              QByteArray::fromHex("95da9dcfb3f8bbf92e706466").toBase64() + "?=\"",
          u"啱嘢報價.pdf"_s},
         {"Content-Disposition: attachment; filename=\"=?gb2312?B?" + ToGbk(u"单价€.xlsx"_s).toBase64() +
              "?=\"",
          u"单价€.xlsx"_s}},
    };
    const auto withFiles = [](const std::vector<File>& parts) -> QByteArray {
        QByteArray body =
            "Content-Type: multipart/mixed; boundary=\"B\"\n\n--B\nContent-Type: text/plain\n\nw1\n";
        for (const File& part : parts)
            body += "--B\nContent-Type: application/octet-stream\n" + part.header +
                    "\nContent-Transfer-Encoding: base64\n\n" + part.name.toUtf8().toBase64() + "\n";
        return body + "--B--\n";
    };
    Put(u"1.cut"_s, Letter("From: a@pelto.test\nSubject: =?utf-8?B?" + cut.left(30).toBase64() +
                               "?=\n =?utf-8?B?" + cut.mid(30).toBase64() + "?=\n",
                           withFiles(files[0])));
    Put(u"2.windows"_s,
        Letter("From: a@pelto.test\nSubject: =?shift_jis?B?" +
                   QByteArray::fromHex("89ef8b63874082cc82a8926d82e782b9").toBase64() + "?=\n",
               withFiles(files[1])));
    Receive();
    const QStringList subjects = {whole.chopped(1) + QChar(QChar::ReplacementCharacter),
                                  u"会議①のお知らせ"_s};
    ASSERT_EQ(Subjects().join(u'\n').toStdString(), subjects.join(u'\n').toStdString());
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(m_receiver.mailList->GetItemText(row, 4).toStdString(), subjects[row].toStdString());
        Show(row);
        const QString shown = WithoutAddedBreaks(m_receiver.browser->toPlainText());
        EXPECT_TRUE(shown.contains(subjects[row])) << shown.toStdString();
        QStringList names;
        for (const File& file : files[size_t(row)]) {
            // (a name without an extension is saved with the one its content tells: a text's)
            names << (file.name.contains(u'.') ? file.name : file.name + u".txt"_s);
            EXPECT_TRUE(shown.contains(file.name)) << file.name.toStdString();
        }
        const QString target = m_dir.filePath(u"saved%1"_s.arg(row));
        const QStringList saved = SaveShownAttachments(target, log);
        EXPECT_EQ(saved.join(u'|').toStdString(), names.join(u'|').toStdString()) << log.Last().toStdString();
        for (qsizetype k = 0; k < saved.size() && k < names.size(); ++k)
            EXPECT_EQ(ReadAll(target + u'/' + saved[k]), files[size_t(row)][size_t(k)].name.toUtf8())
                << saved[k].toStdString();
    }
}

} // namespace headerwords

namespace headerwords {

// Through the real Dovecot: letters in the charsets Windows programs write under their labels and
// in labels Python knows that the C library reads otherwise (ISO-2022-JP with NEC's row 13, Big5
// with Hong Kong's characters, code pages 1255 and 1258 that hold a letter back, UTF-7, Mac OS
// Roman, Outlook's logical Hebrew), and texts with a byte outside their charset: the list, the
// page and the files 下载附件 saves lose only the characters of bytes that do not convert.
TEST_F(MailReceiveTest, LettersInEveryLabelReachTheListThePageAndTheSavedFilesWhole)
{
    MessageLog log;
    struct Letter
    {
        QByteArray subject; // the header line
        QString subjectText;
        QByteArray charset; // the text part's
        QByteArray body;
        QString bodyText;
        QByteArray nameHeader; // the file's disposition
        QString name;
    };
    const Letter letters[] = {
        {"=?iso-2022-jp?B?" + QByteArray::fromHex("1b2442327135442d21244e242a434e2469243b1b2842").toBase64() +
             "?=",
         u"会議①のお知らせ"_s, "Shift_JIS", QByteArray::fromHex("89ef8b63874082cc82a8926d82e782b9"),
         u"会議①のお知らせ"_s,
         "attachment; filename*=windows-1258''" +
             QByteArray::fromHex("42e16f206769e12e706466").toPercentEncoding(),
         u"Báo giá.pdf"_s},
        {"=?big5?B?" + QByteArray::fromHex("b3f8bbf9b3e6209dee9defc94e").toBase64() + "?=",
         u"報價單 㗎嘅冇"_s, "big5", QByteArray::fromHex("adbbb4e4af53b0cf2095da9dcf209dee"),
         u"香港特區 啱嘢 㗎"_s, "attachment; filename=\"=?utf-7?Q?Fr+APY-sche.pdf?=\"", u"Frösche.pdf"_s},
        {"=?windows-1255?B?" + QByteArray::fromHex("f9ece5ed20f2e5eced").toBase64() + "?=", u"שלום עולם"_s,
         "utf-8", "关于下周的报价单\xFF谢谢", u"关于下周的报价单\uFFFD谢谢"_s,
         "attachment; filename=\"=?macintosh?B?" +
             QByteArray::fromHex("47726fa765204361668e2e706466").toBase64() + "?=\"",
         u"Große Café.pdf"_s},
        {"=?iso-8859-8-i?B?" + QByteArray::fromHex("f9ece5ed").toBase64() + "?= =?big5?B?" +
             QByteArray::fromHex("b3f8bbf9b3e620ffee9defc94e").toBase64() + "?=",
         u"שלום報價單 \uFFFD\uFFFD嘅冇"_s, "iso-8859-1", "\x93quoted\x94 \x80 5", u"\u201Cquoted\u201D € 5"_s,
         "attachment; filename*=cp850''" + QByteArray::fromHex("47726fe1652e706466").toPercentEncoding(),
         u"Große.pdf"_s},
    };
    int n = 0;
    for (const Letter& letter : letters) {
        Put(u"%1.letter"_s.arg(++n),
            Crlf("From: a@pelto.test\nTo: box@pelto.test\nDate: Fri, 01 Mar 2024 09:30:00 +0800\nSubject: " +
                 letter.subject +
                 "\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"B\"\n\n--B\n"
                 "Content-Type: text/plain; charset=\"" +
                 letter.charset + "\"\nContent-Transfer-Encoding: base64\n\n" + letter.body.toBase64() +
                 "\n--B\nContent-Type: application/octet-stream\nContent-Disposition: " + letter.nameHeader +
                 "\nContent-Transfer-Encoding: base64\n\n" + letter.name.toUtf8().toBase64() + "\n--B--\n"));
    }
    Receive();
    QStringList subjects;
    for (const Letter& letter : letters)
        subjects << letter.subjectText;
    ASSERT_EQ(Subjects().join(u'\n').toStdString(), subjects.join(u'\n').toStdString());
    for (int row = 0; row < int(std::size(letters)); ++row) {
        const Letter& letter = letters[row];
        EXPECT_EQ(m_receiver.mailList->GetItemText(row, 4).toStdString(), letter.subjectText.toStdString());
        Show(row);
        const QString shown = WithoutAddedBreaks(m_receiver.browser->toPlainText());
        EXPECT_TRUE(shown.contains(letter.subjectText)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(letter.bodyText)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(letter.name)) << shown.toStdString();
        const QString target = m_dir.filePath(u"saved%1"_s.arg(row));
        const QStringList saved = SaveShownAttachments(target, log);
        ASSERT_EQ(saved.join(u'|').toStdString(), letter.name.toStdString()) << log.Last().toStdString();
        EXPECT_EQ(ReadAll(target + u'/' + saved[0]), letter.name.toUtf8());
    }
}

} // namespace headerwords
