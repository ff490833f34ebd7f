#include "lists/SheetColumnStyle.h"

#include "lists/SheetListCtrl.h"
#include "platform/TextCodec.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyleOptionViewItem>

#include <memory>

QWidget* CSheetColumnStyle::BeginEdit(CSheetListCtrl* list, int row, int column)
{
    return CreateEditorWindow(list, row, column);
}

int CSheetColumnStyle::CompareItems(const CSheetListCtrl& list, int rowA, int rowB, int column,
                                    bool ascending) const
{
    return CompareTexts(list.GetItemText(rowA, column), list.GetItemText(rowB, column), ascending);
}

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
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value > limit / 10 ? limit : value * 10 + (text[i].unicode() - u'0');
    return negative ? -value : value;
}

int CSheetTextColumnStyle::CompareTexts(const QString& a, const QString& b, bool ascending) const
{
    const QString& first = ascending ? a : b;
    const QString& second = ascending ? b : a;
    if (numeric) {
        const qint64 x = LeadingInteger(first);
        const qint64 y = LeadingInteger(second);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return CompareGbk(first, second);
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

void CSheetTextColumnStyle::DrawCell(CSheetListCtrl* list, QStyleOptionViewItem& option, int row, int column)
{
    QColor text;
    QColor back;
    const bool hasText = GetTextColor(text);
    const bool hasBack = GetBackColor(back);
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

int CSheetTextColumnStyle::MeasureLineHeight(const CSheetListCtrl& list) const
{
    return QFontMetrics(list.GetTextFont()).boundingRect(QStringLiteral("yjp土")).height();
}

QRect CSheetTextColumnStyle::GetEditorRect(const CSheetListCtrl& list, int row, int column) const
{
    QRect r = list.GetCellRect(row, column);
    if (list.GetExtendedStyle() & LVS_EX_GRIDLINES)
        r.setBottom(r.bottom() - 1);
    const int minimum = MeasureLineHeight(list) + 4;
    if (r.width() < minimum)
        r.setWidth(minimum);
    return r;
}

QWidget* CSheetLineEditColumnStyle::CreateEditorWindow(CSheetListCtrl* list, int row, int column)
{
    auto* editor = new QLineEdit(list->viewport());
    editor->setGeometry(list->GetCellRect(row, column));
    editor->setText(list->GetItemText(row, column));
    editor->selectAll();
    auto done = std::make_shared<bool>(false);
    QObject::connect(editor, &QLineEdit::editingFinished, editor, [list, editor, row, column, done] {
        if (*done)
            return;
        *done = true;
        list->EndCellEdit(row, column, editor->text());
        editor->hide();
        editor->deleteLater();
    });
    return editor;
}
