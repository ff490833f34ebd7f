// How the HTML bounds read a page: where what they read ends, and that no end is looked for over
// and over, however the page repeats what looks for it.
#include "common/MailHtmlSyntax.h"
#include "common/MailHtmlBounds.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reads the page as the bounds do, from markup to markup, and hands each element read as text
// (a script, a title, ...) to `text` with where it starts; returns what `text` returns as where
// reading goes on.
template <typename OnText> void ReadElements(const QString& html, OnText text)
{
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype lt = html.indexOf(u'<', i);
        if (lt < 0)
            return;
        const HtmlMarkup m = ReadHtmlMarkup(html, lt);
        i = m.end;
        if (m.kind != HtmlMarkup::Start)
            continue;
        const HtmlElementInfo info = LookUpHtmlElement(m.name);
        if (info.content != HtmlElementInfo::Content::Markup)
            i = text(m, info);
    }
}

TEST(MailHtmlSyntax, TheNextCommentEndIsWhereItIsWhateverWasLookedForBefore)
{
    const QString html = u"a-->b--->c<!---->d"_s;
    CHtmlEnds ends(html);
    // forward, backward, past the last one, and again
    for (const qsizetype from : {0, 2, 1, 3, 5, 4, 9, 0, 14, 15, 18, 100, 6, 0}) {
        SCOPED_TRACE(from);
        const qsizetype expected = html.indexOf(u"-->"_s, from);
        EXPECT_EQ(ends.CommentEnd(from), expected < 0 ? html.size() : expected);
    }
}

TEST(MailHtmlSyntax, EachScriptEndsWhereItsOwnReadingEndsItAndTheCommentEndIsLookedForOnce)
{
    // pages of the pieces that start, end or escape scripts, in many orders: each script ends
    // where a reader that knows nothing of the scripts before it ends it
    const QStringList pieces = {u"<script>"_s, u"</script>"_s, u"<!--"_s, u"-->"_s,     u"--"_s,      u"x"_s,
                                u"<"_s,        u"<script "_s,  u">"_s,    u"<title>"_s, u"</title>"_s};
    for (quint32 seed = 1; seed <= 200; ++seed) {
        QRandomGenerator random(seed);
        QString html;
        for (int i = 0; i < 60; ++i)
            html += pieces[random.bounded(int(pieces.size()))];
        SCOPED_TRACE(html.toStdString());
        CHtmlEnds ends(html);
        ReadElements(html, [&](const HtmlMarkup& m, const HtmlElementInfo& info) {
            qsizetype after = 0;
            qsizetype alone = 0;
            CHtmlEnds own(html);
            const qsizetype close = HtmlTextContentEnd(html, m.end, m.name, info.content, &after, ends);
            EXPECT_EQ(close, HtmlTextContentEnd(html, m.end, m.name, info.content, &alone, own));
            EXPECT_EQ(after, alone);
            return after;
        });
    }

    // scripts that open a comment they never close: the rest of the page is looked through once
    const QString scripts = u"<script><!--</script>"_s.repeated(10000) + u"shown"_s;
    CHtmlEnds ends(scripts);
    int read = 0;
    ReadElements(scripts, [&](const HtmlMarkup& m, const HtmlElementInfo& info) {
        qsizetype after = 0;
        HtmlTextContentEnd(scripts, m.end, m.name, info.content, &after, ends);
        ++read;
        return after;
    });
    EXPECT_EQ(read, 10000);
    EXPECT_LE(ends.Examined(), scripts.size());
}

TEST(MailHtmlSyntax, CommentsScriptsAndStyleSheetsEndWhereABrowserEndsThem)
{
    struct Case
    {
        const char* what;
        QString html;
        QString written;
    };
    const Case cases[] = {
        {"runs of dashes in a comment", u"a<!-- x ---- y --x- ---!x --->b"_s, u"ab"_s},
        {"a comment ended by --!> after dashes", u"a<!-- ------!>b"_s, u"ab"_s},
        {"a comment of dashes that never ends", u"a<!--"_s + u"-"_s.repeated(5000) + u"!b"_s, u"a"_s},
        {"scripts opening comments, then one that closes its own",
         u"<script><!--</script>a<script><!--</script>b<script>--></script>c"_s, u"abc"_s},
        {"a script that writes a script after one that opens a comment",
         u"<script><!--</script>a<script><!--<script></script>--></script>b"_s, u"ab"_s},
        {"a script whose comment end is in the next script",
         u"<script><!--<script></script>a</script>b<script>--></script>c"_s, u"bc"_s},
        {"a style sheet of semicolons, blanks and at-rules",
         u"<style>;; ;\n@import x; @media print{p{color:red}};;@x{} p{color:blue} @y;</style>a"_s,
         u"<style>p { color: blue }\n</style>a"_s},
        {"a style sheet whose rules never begin", u"<style>"_s + u"; @x "_s.repeated(1000) + u"</style>a"_s,
         u"a"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BoundMailHtml(c.html).html, c.written);
    }
}

} // namespace
