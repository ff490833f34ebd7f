/*
 * Orders, colours and edits the cells of a sheet grid. A comparison of two rows fetches their cell
 * texts and passes them through the column style to CompareSheetCells, which picks integer,
 * number, date or plain text order. Drawing starts from the column's colours and lets the list
 * adjust them for the cell. An edit opens a line editor over the cell and ends once, either
 * handing the text to the list or cancelling.
 */
#include "lists/SheetColumnStyle.h"

#include "lists/MessageRecordItemDate.h"
#include "lists/SheetListCtrl.h"
#include "platform/LeadingNumber.h"
#include "platform/TextCodec.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The in-place editor of a text cell: Escape drops the edit (and goes no further, so the window
// around the grid stays open with what it holds).
class SheetCellLineEdit final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // While this is empty, Escape gets QLineEdit's own handling.
    std::function<void()> onEscape;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && onEscape) {
            event->accept();
            onEscape();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A number as its text spells it, for a comparison as exact as the text: the sign, the digits
// before the point without leading zeros and those after it without trailing zeros.
struct SpelledNumber
{
    bool negative = false;
    QStringView whole;
    QStringView fraction;
};

// Nothing for a number spelt with an exponent.
std::optional<SpelledNumber> Spell(QStringView number)
{
    // "-007.50" becomes negative, whole "7", fraction "5". "1e5" stops the scan at the "e", before
    // the end of the text, and so gives nothing.
    SpelledNumber n;
    qsizetype i = 0;
    if (i < number.size() && (number[i] == u'-' || number[i] == u'+'))
        n.negative = number[i++] == u'-';
    const qsizetype wholeStart = i;
    while (i < number.size() && IsDigit(number[i]))
        ++i;
    n.whole = number.mid(wholeStart, i - wholeStart);
    if (i < number.size() && number[i] == u'.') {
        const qsizetype fractionStart = ++i;
        while (i < number.size() && IsDigit(number[i]))
            ++i;
        n.fraction = number.mid(fractionStart, i - fractionStart);
    }
    if (i != number.size())
        return std::nullopt;
    while (!n.whole.isEmpty() && n.whole.front() == u'0')
        n.whole = n.whole.mid(1);
    while (!n.fraction.isEmpty() && n.fraction.back() == u'0')
        n.fraction.chop(1);
    // Otherwise "-0.0" would sort before "0" at the sign test in CompareNumbers.
    if (n.whole.isEmpty() && n.fraction.isEmpty())
        n.negative = false; // -0 is 0
    return n;
}

// Relies on Spell having stripped the zeros: a longer whole part is then the larger number (12
// over 9), and for equal lengths character order is numeric order.
int CompareMagnitudes(const SpelledNumber& a, const SpelledNumber& b)
{
    if (a.whole.size() != b.whole.size())
        return a.whole.size() < b.whole.size() ? -1 : 1;
    if (const int c = a.whole.compare(b.whole))
        return c < 0 ? -1 : 1;
    const qsizetype n = std::max(a.fraction.size(), b.fraction.size());
    // The shorter fraction is read as if padded with zeros, so .5 against .45 is decided at the
    // first digit, 5 over 4.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar x = i < a.fraction.size() ? a.fraction[i] : QChar(u'0');
        const QChar y = i < b.fraction.size() ? b.fraction[i] : QChar(u'0');
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

template <class T> int Order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A text with no leading number sorts before one with a number, and two such texts compare as
// text. Numbers are compared by their digits, so long ones that would round to the same double
// still differ.
int CompareNumbers(const QString& a, const QString& b)
{
    const std::optional<LeadingNumberReading> x = ReadLeadingNumber(a);
    const std::optional<LeadingNumberReading> y = ReadLeadingNumber(b);
    const bool hasX = x && !x->text.isEmpty();
    const bool hasY = y && !y->text.isEmpty();
    if (!hasX || !hasY)
        return hasX == hasY ? CompareGbk(a, b) : (hasX ? 1 : -1);
    const std::optional<SpelledNumber> sx = Spell(x->text);
    const std::optional<SpelledNumber> sy = Spell(y->text);
    // One exponent spelling is enough to compare both by their double values.
    if (!sx || !sy)
        return Order(x->value, y->value);
    if (sx->negative != sy->negative)
        return sx->negative ? -1 : 1;
    // Below zero the larger magnitude is the smaller number: -3 against -2 has magnitude order 1
    // and returns -1.
    const int magnitude = CompareMagnitudes(*sx, *sy);
    return sx->negative ? -magnitude : magnitude;
}

// A text that doesn't parse sorts before a date, and two such texts compare as text. The time
// decides only within the same day.
int CompareDates(const QString& a, const QString& b)
{
    // Read as the cells of the report lists read a date, with or without its time.
    QDate dayA, dayB;
    QTime timeA, timeB;
    const bool hasA = ParseRecordDate(a, &dayA, &timeA);
    const bool hasB = ParseRecordDate(b, &dayB, &timeB);
    if (!hasA || !hasB)
        return hasA == hasB ? CompareGbk(a, b) : (hasA ? 1 : -1);
    return dayA != dayB ? Order(dayA, dayB) : Order(timeA, timeB);
}

} // namespace

QWidget* CSheetColumnStyle::BeginEdit(CSheetListCtrl* list, int row, int column)
{
    return CreateEditorWindow(list, row, column);
}

int CSheetColumnStyle::CompareItems(const CSheetListCtrl& list, int rowA, int rowB, int column,
                                    bool ascending) const
{
    return CompareTexts(list.GetItemText(rowA, column), list.GetItemText(rowB, column), ascending);
}

// Skips spaces and tabs, takes one optional sign and stops at the first other character: "
// -12abc" gives -12. A text without leading digits gives 0.
qint64 LeadingInteger(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    // Saturate instead of overflowing on absurdly long digit runs.
    constexpr qint64 limit = Q_INT64_C(999999999999999999);
    // Up to limit / 10 (seventeen nines), another digit gives at most limit itself, so the product
    // never overflows. Once at limit, the value stays there for the remaining digits.
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value > limit / 10 ? limit : value * 10 + (text[i].unicode() - u'0');
    return negative ? -value : value;
}

int CompareSheetCells(SheetCellOrder order, const QString& a, const QString& b)
{
    switch (order) {
    case SheetCellOrder::Integer:
        return Order(LeadingInteger(a), LeadingInteger(b));
    case SheetCellOrder::Number:
        return CompareNumbers(a, b);
    case SheetCellOrder::Date:
        return CompareDates(a, b);
    case SheetCellOrder::Text:
        break;
    }
    return CompareGbk(a, b);
}

SheetCellOrder CatalogueCellOrder(int columntype)
{
    return columntype == 2 ? SheetCellOrder::Date : SheetCellOrder::Text;
}

int CSheetTextColumnStyle::CompareTexts(const QString& a, const QString& b, bool ascending) const
{
    // Descending order swaps the arguments, so equal cells still give 0 and texts that don't parse
    // as a number or date move from the front to the end.
    return ascending ? CompareSheetCells(compareAs, a, b) : CompareSheetCells(compareAs, b, a);
}

bool CSheetTextColumnStyle::GetTextColor(QColor& color) const
{
    if (!textColor.isValid())
        return false;
    color = textColor;
    return true;
}

bool CSheetTextColumnStyle::GetBackColor(QColor& color) const
{
    if (!backgroundColor.isValid())
        return false;
    color = backgroundColor;
    return true;
}

// The column's colours go into GetCellColors as the starting values, and what is valid afterwards
// is drawn. A colour left invalid keeps what the option already had.
void CSheetTextColumnStyle::DrawCell(CSheetListCtrl* list, QStyleOptionViewItem& option, int row, int column)
{
    QColor text;
    QColor back;
    const bool hasText = GetTextColor(text);
    const bool hasBack = GetBackColor(back);
    // An invalid colour stands for "none set", whatever the getter may have written before
    // returning false.
    if (!hasText)
        text = QColor();
    if (!hasBack)
        back = QColor();
    list->GetCellColors(row, column, text, back);
    if (text.isValid())
        option.palette.setColor(QPalette::Text, text);
    if (back.isValid())
        option.backgroundBrush = back;
    QFont font = option.font;
    if (list->GetCellFontSpec(row, column, font))
        option.font = font;
}

// The sample mixes letters with descenders and a tall Chinese character, so the height covers
// both.
int CSheetTextColumnStyle::MeasureLineHeight(const CSheetListCtrl& list) const
{
    return QFontMetrics(list.GetTextFont()).boundingRect(QStringLiteral("yjp土")).height();
}

QRect CSheetTextColumnStyle::GetEditorRect(const CSheetListCtrl& list, int row, int column) const
{
    QRect r = list.GetCellRect(row, column);
    // Leaves the bottom pixel row of the cell to the grid line.
    if (list.GetExtendedStyle() & LVS_EX_GRIDLINES)
        r.setBottom(r.bottom() - 1);
    // A very narrow column still gets an editor at least as wide as a line is high, plus 4 pixels.
    const int minimum = MeasureLineHeight(list) + 4;
    if (r.width() < minimum)
        r.setWidth(minimum);
    return r;
}

// The editor is a child of the viewport, so it goes with the list if no edit ending deletes it
// first.
QWidget* CSheetLineEditColumnStyle::CreateEditorWindow(CSheetListCtrl* list, int row, int column)
{
    auto* editor = new SheetCellLineEdit(list->viewport());
    editor->setGeometry(list->GetCellRect(row, column));
    editor->setText(list->GetItemText(row, column));
    editor->selectAll();
    // Shared by both endings, and set before either calls the list. Hiding an editor that has the
    // focus can emit editingFinished again, and without the flag a cancelled edit would then be
    // stored, or a finished one stored twice.
    auto done = std::make_shared<bool>(false);
    editor->onEscape = [list, editor, done] {
        if (*done)
            return;
        *done = true;
        list->CancelCellEdit();
        editor->hide();
        // Deletion waits for the event loop because this runs inside the editor's own key handler.
        editor->deleteLater();
    };
    // The text goes to the row the editor was opened on, wherever a sort or a move has put it
    // since (nowhere when the rows were filled again).
    const QPersistentModelIndex cell(list->model()->index(row, column));
    // With the editor as context object, the connection ends when the editor is destroyed.
    QObject::connect(editor, &QLineEdit::editingFinished, editor, [list, editor, cell, column, done] {
        if (*done)
            return;
        *done = true;
        list->EndCellEdit(cell.isValid() ? cell.row() : -1, column, editor->text());
        editor->hide();
        editor->deleteLater();
    });
    return editor;
}
