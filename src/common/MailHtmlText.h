#pragma once

#include <QString>
#include <QStringView>

#include <functional>

struct BoundedMailHtml;

// The blanks of HTML.
inline bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

// Writes the text of a page into the markup the viewer gets (MailHtmlBounds.h), so that laying
// it out takes time in proportion to its length:
// - The viewer lays out one block (a paragraph, a cell) at once, and a block of many lines takes
//   longer per line than a short one: once a block holds kBlockChars characters, the next line
//   break, blank or long word ends it and a new block, with no margin between, goes on.
// - The viewer breaks a line inside a word only after looking for the word's end, over and over
//   for a long word, on every line (a character a line, in a narrow column): a run of kWordChars
//   characters without a blank gets a zero-width space, a break opportunity nobody sees.
// - What the user copies is the text's own characters (WithoutAddedBreaks): a zero-width space of
//   the text's own is written with kMark after it, and every zero-width space without one and
//   every kMark is the writer's, left out; a block the writer begins in a line of the text (after
//   a blank, or inside a word) begins with kMark, and its line end is left out too; so is an
//   isolate's character with kMark after it.
class CHtmlTextWriter
{
public:
    static constexpr qsizetype kBlockChars = 4000;
    static constexpr qsizetype kWordChars = 32;
    // Given in a text: a break opportunity of the program's own (between the names it lists, where
    // the viewer needs text to begin a block or to draw an item's marker), written as a zero-width
    // space left out of what the user copies. No text carries it: U+2065 is no character.
    static constexpr char16_t kBreak = u'\u2065';
    // Written after a zero-width space of the text's own; it shows nothing either.
    static constexpr char16_t kMark = u'\u2065';
    static constexpr char16_t kZeroWidthSpace = u'\u200B';
    // An isolate (FSI … PDI) the program puts around a field is given with kBreak after each of
    // its characters, and written with kMark after them: neither reaches the user's copy.
    static constexpr char16_t kIsolate = u'\u2068';
    static constexpr char16_t kEndIsolate = u'\u2069';
    static constexpr char16_t kNewBlock = u'\u2029'; // the viewer goes on in a new block

    enum class Lines
    {
        Collapsed, // the line breaks of the text are blanks, as in HTML
        Kept       // the line breaks of the text are the viewer's, as in <pre> or a plain text
    };

    explicit CHtmlTextWriter(QString* out) : m_out(out) {}

    // Appends text as read (character references and all), escaped.
    void Text(QStringView text, Lines lines);
    // Whether a line break ends the block: it is long.
    bool BlockIsLong() const { return m_block >= kBlockChars; }
    // Whether nothing but blanks is written since the block began.
    bool BlockShowsNothing() const { return !m_blockShows; }
    // Something not written here shows in the block: a picture.
    void ShowsInBlock() { m_blockShows = true; }
    // Appends a line break: a <br> (true), or a new block once this one is long.
    bool LineBreak();
    // Ends the block: a block the beginner begins leaves `room` levels of elements for what follows
    // in it (a picture that made the block long), else a kNewBlock goes on.
    void NewBlock(int room = 0);
    // Ends the block inside a line of the text, which goes on in the next one as in the same line.
    void NewBlockInLine();
    // The markup appended since begins or ends a block.
    void BlockBoundary()
    {
        m_block = m_run = 0;
        m_blockShows = false;
        m_inLine = false;
    }
    // The characters of text appended so far, and the line breaks.
    qsizetype Chars() const { return m_chars; }
    qsizetype LineBreaks() const { return m_lineBreaks; }
    // Line breaks of kept lines past this many run on as blanks.
    void SetMaxLineBreaks(qsizetype maximum) { m_maxLineBreaks = maximum; }
    // Asked where a new block begins, with the levels it is to leave for what follows in it: true
    // when it began one with markup of its own, false when the writer is to go on past a kNewBlock.
    void SetBlockBeginner(std::function<bool(int room)> begin) { m_beginBlock = std::move(begin); }

private:
    // The one place where a character the viewer lays out is appended (`written` as it is written:
    // an escape, a break opportunity, a block's end, a <br>): it counts among the characters.
    void Put(QStringView written);
    void Append(QChar c);

    QString* m_out;
    qsizetype m_run = 0;   // characters since the last break opportunity
    qsizetype m_block = 0; // characters since the block began
    bool m_blockShows = false;
    bool m_inLine = false; // the block began inside a line, and nothing shows in it yet
    qsizetype m_chars = 0;
    qsizetype m_lineBreaks = 0;
    qsizetype m_maxLineBreaks = -1;
    QChar m_previous;
    std::function<bool(int room)> m_beginBlock;
};

// The text of the body alone, as a browser shows it: blanks folded, blocks on lines of their
// own (two line breaks at most in a row), cells apart.
QString PageText(const QString& html);

// The text written out as the viewer shows a plain text, up to the bounds; `cut` when the text
// is already the beginning of a longer one.
BoundedMailHtml PlainTextPage(QStringView text, qsizetype maxChars, bool cut);
