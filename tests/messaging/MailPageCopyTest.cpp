// What the user copies out of a letter's page in the mail viewer: the letter's own characters,
// nothing added, however long its words; and the viewer wraps those words within its width.
#include "messaging/mail/MailPage.h"
#include "messaging/mail/MailPageBrowser.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Words of a letter that a user copies to paste them elsewhere, none with a blank.
const QString kAddress =
    u"customer.service.department.of.the.eastern.region@mail.example-trading-company.com.cn"_s;
const QString kOrder = u"PO20240301000000123456789ABCDEF0123456789"_s;
const QString kBase64Line = u"UEsDBBQABgAIAAAAIQDfpNJsWgEAACAFAAATAAgCW0NvbnRlbnRfVHlwZXNdLnhtbCCiBAIooAAC"_s;
const QString kBoundary = u"----=_NextPart_000_0001_01DA6B2C.3F5E4A10_and_some_more_of_the_boundary"_s;
// A line of base64 nobody broke, longer than the viewer's line, and a word with a zero-width space
// of the letter's own.
const QString kLongBase64 = kBase64Line.repeated(40);
const QString kOwnBreak = u"Hello\u200Bworld"_s;
// A paragraph longer than a block of the viewer, and a word longer than two.
const QString kLongParagraph = u"客户回访记录 Visit report, line one. "_s.repeated(400);
const QString kLongWord = kBase64Line.repeated(150);

class MailPageCopyTest : public ::testing::Test
{
protected:
    // The letter's page in the mail viewer, as the receive window shows it.
    void Show(const ParsedMail& mail)
    {
        ASSERT_TRUE(m_folder.isValid());
        QString error;
        std::vector<MailPart> listed;
        ASSERT_TRUE(WriteMessagePage(m_folder.path(), mail, &listed, &error)) << error.toStdString();
        m_browser.resize(640, 480);
        m_browser.show();
        m_browser.ShowPage(MessagePageFile(m_folder.path()));
    }

    // What the clipboard holds after the user selects the last place that shows the word (wherever
    // the viewer may break it) and copies it; empty when none shows it.
    QString CopyShown(const QString& word)
    {
        QStringList characters;
        for (const QChar c : word)
            characters << QRegularExpression::escape(QString(c));
        const QRegularExpression shown(characters.join(u"[\u200B\u2065]*"_s));
        const QTextCursor found = m_browser.document()->find(shown, m_browser.document()->characterCount(),
                                                             QTextDocument::FindBackward);
        if (found.isNull())
            return {};
        m_browser.setTextCursor(found);
        m_browser.copy();
        return QApplication::clipboard()->text();
    }

    QString CopyAll()
    {
        m_browser.selectAll();
        m_browser.copy();
        return QApplication::clipboard()->text();
    }

    QTemporaryDir m_folder;
    CMailPageBrowser m_browser;
};

ParsedMail Letter(MailPart::Kind kind, const QString& text)
{
    ParsedMail mail;
    mail.subject = kOrder;
    mail.from = kAddress;
    mail.parts.push_back({.kind = kind, .text = text});
    return mail;
}

TEST_F(MailPageCopyTest, WhatTheUserCopiesIsTheLettersOwnCharacters)
{
    const QString words[] = {kAddress, kOrder, kBase64Line, kBoundary, kLongBase64, kOwnBreak};
    struct Case
    {
        const char* what;
        ParsedMail mail;
    };
    const QString plain = u"Order "_s + kOrder + u" from "_s + kAddress + u"\n\n"_s + kBoundary + u"\n"_s +
                          kBase64Line + u"\n"_s + kLongBase64 + u"\n"_s + kOwnBreak + u"\n"_s +
                          kLongParagraph + u"\n"_s + kLongWord + u"\n"_s;
    const Case cases[] = {
        {"a plain text, as a raw letter is shown", Letter(MailPart::Kind::Text, plain)},
        {"an HTML letter",
         Letter(MailPart::Kind::Html, u"<p>Order <b>"_s + kOrder + u"</b> from <a href=\"mailto:x\">"_s +
                                          kAddress + u"</a></p><pre>"_s + kBoundary + u"\n"_s + kBase64Line +
                                          u"</pre><div>"_s + kLongBase64 + u"</div><p>"_s + kOwnBreak +
                                          u"</p><p>"_s + kLongParagraph + u"</p><div>"_s + kLongWord +
                                          u"</div>"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.mail);
        const QString all = CopyAll();
        // the first line: its subject and sender as the letter has them
        EXPECT_TRUE(all.startsWith(u"主题: "_s + kOrder + u" 来源: "_s + kAddress + u" 附件: 无\n"_s))
            << all.left(300).toStdString();
        for (const QString& word : words) {
            // each word in the whole page, and copied alone as the user selects it
            EXPECT_TRUE(all.contains(word)) << word.left(40).toStdString();
            EXPECT_EQ(CopyShown(word), word);
        }
        // and the words longer than a block of the viewer, which the viewer lays out in several
        for (const QString& word : {kLongParagraph.trimmed(), kLongWord})
            EXPECT_TRUE(all.contains(word)) << word.left(40).toStdString();
        EXPECT_FALSE(all.contains(QChar(u'\u2065')));
        // pasted as rich text, the long words are as whole as in the plain copy
        CopyAll();
        QTextDocument pasted;
        pasted.setHtml(QApplication::clipboard()->mimeData()->html());
        const QString rich = pasted.toPlainText();
        for (const QString& word : {kLongParagraph.trimmed(), kLongWord, kLongBase64, kOwnBreak})
            EXPECT_TRUE(rich.contains(word)) << word.left(40).toStdString();
        EXPECT_FALSE(rich.contains(QChar(u'\u2065')));
        // the viewer wraps the long words within its width: nothing to scroll sideways
        QApplication::processEvents();
        EXPECT_EQ(m_browser.horizontalScrollBar()->maximum(), 0);
    }
}

// Where the viewer needs text that shows nothing (an item that shows nothing, a picture first after
// a paragraph), none of it reaches the user's copy.
TEST_F(MailPageCopyTest, TextTheViewerNeedsIsLeftOutOfTheCopy)
{
    Show(Letter(MailPart::Kind::Html,
                u"<ol><li><li>second</ol><p>one</p><a href=\"x\"><img src=\"cid:none\"></a>two"
                u"<ul><li><ul><li>inner</ul></ul>"_s));
    const QString all = CopyAll();
    EXPECT_FALSE(all.contains(QChar(u'\u2065')));
    EXPECT_FALSE(all.contains(QChar(u'\u200B')));
    EXPECT_TRUE(all.contains(u"\nsecond\none\n"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"two\n"_s)) << all.toStdString();
    EXPECT_TRUE(all.endsWith(u"\ninner"_s)) << all.toStdString();
}

} // namespace
