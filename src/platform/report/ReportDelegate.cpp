/*
 * Paints the cells of a report list, measures them and runs their line editors. Painting and link
 * lookup build the same option for a cell, with a rectangle that stops short of the in-cell
 * buttons, and lay markup out in the same rectangle, so a link is found where it was drawn.
 * Captions that are markup go to the ReportMarkup functions, and other cells are left to the Qt
 * base class. An editor carries the persistent index of its cell as a property from its creation
 * until Enter commits the text, closes the editor and passes that index to the control.
 */
#include "platform/report/ReportDelegate.h"

#include "platform/report/ReportColumn.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRecordItem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {
constexpr int TextMargin = 3;
}

ReportDelegate::ReportDelegate(ReportControl* control) : QStyledItemDelegate(control), m_control(control) {}

// Steps leftwards from the cell's right edge, one button width at a time, until button i is
// reached. QRect::right() is the last pixel inside, hence the + 1. In a cell covering pixels 0 to
// 99 with buttons 20 and 30 wide, button 0 gets 80 to 99 and button 1 gets 50 to 79. An index
// outside the item's buttons gives a null rectangle; the item itself must not be null.
QRect ReportDelegate::ButtonRect(const ReportRecordItem* item, const QRect& cell, int i)
{
    int right = cell.right() + 1;
    for (int k = 0; k < item->GetButtonCount(); ++k) {
        const int w = item->GetButton(k).width;
        const QRect r(right - w, cell.top(), w, cell.height());
        if (k == i)
            return r;
        right -= w;
    }
    return {};
}

// Takes off the same widths that ButtonRect hands out, so the two must change together: a cell 100
// wide with buttons of 20 and 30 keeps 50 for its text. A null item leaves the cell whole.
QRect ReportDelegate::ContentRect(const ReportRecordItem* item, const QRect& cell)
{
    QRect r = cell;
    if (item)
        for (int k = 0; k < item->GetButtonCount(); ++k)
            r.setRight(r.right() - item->GetButton(k).width);
    return r;
}

QStyleOptionViewItem ReportDelegate::CellOption(const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // An invalid highlight colour means none was set, and the palette's own colour stays.
    if (m_control->m_highlightBackground.isValid())
        opt.palette.setColor(QPalette::Highlight, m_control->m_highlightBackground);
    if (m_control->m_highlightText.isValid())
        opt.palette.setColor(QPalette::HighlightedText, m_control->m_highlightText);
    opt.rect = ContentRect(m_control->GetModel()->ItemAt(index), option.rect);
    const ReportColumn* column = m_control->GetModel()->ColumnAt(index.column());
    if (column && column->IsWordWrap())
        opt.features |= QStyleOptionViewItem::WrapText;
    return opt;
}

QRect ReportDelegate::MarkupRect(const QStyleOptionViewItem& cell)
{
    // The whole text area of the cell: the style's place for a text of the option's own size
    // (none: the markup is not the cell's text) would be a sliver at the left edge.
    QStyleOptionViewItem text = cell;
    text.text.clear();
    text.showDecorationSelected = true;
    QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    // With a margin of 3 the left edge moves in by 2 pixels and the right edge by 3, so a text
    // area 100 wide leaves 95 for the markup.
    return style->subElementRect(QStyle::SE_ItemViewItemText, &text, cell.widget)
        .adjusted(TextMargin - 1, 0, -TextMargin, 0);
}

// Works in layers: the content in the part left of the buttons, then the buttons, then the grid
// lines over the whole cell. That is why both the narrowed opt.rect and the full option.rect are
// needed here.
void ReportDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    const ReportModel* model = m_control->GetModel();
    const ReportRecordItem* item = model->ItemAt(index);
    const QStyleOptionViewItem opt = CellOption(option, index);
    const QRect cell = option.rect;
    const ReportColumn* column = model->ColumnAt(index.column());

    const bool markup = item && m_control->IsMarkupEnabled() && ReportMarkup::IsMarkup(item->GetCaption());
    if (markup) {
        // Background, selection and check box from the style; the markup drawn over them.
        QStyleOptionViewItem base = opt;
        // With the text left in, the style would print the raw tags beneath the rendered markup.
        base.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, opt.widget);
        // Used for runs without a colour of their own; links keep theirs even in a selected row.
        const QColor text = opt.state & QStyle::State_Selected ? opt.palette.color(QPalette::HighlightedText)
                                                               : opt.palette.color(QPalette::Text);
        ReportMarkup::Draw(painter, ReportMarkup::Parse(item->GetCaption()), MarkupRect(opt), opt.font, text,
                           nullptr, column && column->IsWordWrap());
    } else {
        // The base class fills a copy of the option from the index again, but the narrowed
        // rectangle, the highlight colours and the wrap flag do not come from the model and
        // survive that.
        QStyledItemDelegate::paint(painter, opt, index);
    }

    if (item)
        for (int k = 0; k < item->GetButtonCount(); ++k) {
            QStyleOptionButton button;
            // Measured from the full cell, since opt.rect has already lost the button widths. The
            // inset leaves a gap of one pixel on each side, so a button 20 wide is drawn 18 wide.
            button.rect = ButtonRect(item, cell, k).adjusted(1, 1, -1, -1);
            button.text = item->GetButton(k).caption;
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            button.palette = opt.palette;
            QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_PushButton, &button, painter, opt.widget);
        }

    if (m_control->GetGridLines()) {
        painter->save();
        painter->setPen(m_control->GetGridColor());
        painter->drawLine(cell.topRight(), cell.bottomRight());
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        painter->restore();
    }
}

// Starts from the base class's hint and lets each later step only enlarge it: markup, then wrapped
// text, then the grid line.
QSize ReportDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ReportModel* model = m_control->GetModel();
    const ReportRecordItem* item = model->ItemAt(index);
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const ReportColumn* column = model->ColumnAt(index.column());
    // Without a column the width is 0, which ImageSize takes as no limit for stretching pictures.
    if (item && m_control->IsMarkupEnabled() && ReportMarkup::IsMarkup(item->GetCaption())) {
        // pictures that stretch are measured at the width their column gives them
        int width = column ? std::max(1, column->GetWidth() - 2 * TextMargin) : 0;
        const bool wrap = column && column->IsWordWrap();
        if (wrap) {
            // Wrapped lines are measured in the very rectangle paint() draws them in.
            QStyleOptionViewItem cell = option;
            cell.rect = QRect(0, 0, column->GetWidth(), 100000);
            // CellOption takes off the buttons and MarkupRect the margins. The width is kept at 1
            // or more because BreakLines does not wrap at 0 or less.
            width = std::max(1, MarkupRect(CellOption(cell, index)).width());
        }
        const QSize m =
            ReportMarkup::Measure(ReportMarkup::Parse(item->GetCaption()), option.font, width, wrap);
        size = size.expandedTo(QSize(m.width() + 2 * TextMargin, m.height() + 2));
    }
    if (item && column && column->IsWordWrap() && !m_control->IsFixedRowHeight()) {
        // Height of the text wrapped at the column's width.
        const QFontMetrics fm(option.font);
        // A column 120 wide with one button of 24 leaves 96, less two margins of 3 gives 90. The
        // floor of 10 keeps a very narrow column from producing a zero or negative width.
        const int width =
            std::max(10, ContentRect(item, QRect(0, 0, column->GetWidth(), 10)).width() - 2 * TextMargin);
        const QRect r =
            fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, m_control->DisplayText(item));
        size.setHeight(std::max(size.height(), r.height() + 4));
    }
    if (m_control->GetGridLines()) {
        // The grid line takes the cell's last row of pixels: the text's descent ("_", "g") is drawn
        // above it, with a row of air above the text.
        size.setHeight(std::max(size.height(), QFontMetrics(option.font).height() + 2));
    }
    return size;
}

QWidget* ReportDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const
{
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    // A persistent index follows its row when rows are inserted or moved while the editor is open.
    // eventFilter reads it back under this same property name.
    edit->setProperty("reportRow", QVariant::fromValue(QPersistentModelIndex(index)));
    return edit;
}

void ReportDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(index.data(Qt::EditRole).toString());
        edit->selectAll();
    }
}

void ReportDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

// Keeps the editor off the in-cell buttons, which stay visible during an edit.
void ReportDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    editor->setGeometry(ContentRect(m_control->GetModel()->ItemAt(index), option.rect));
}

// Repeats the layout that paint() uses, so the point must be in the same coordinates as
// option.rect. The result is the link's number in the caption, counted from 0 in the order of the
// opening tags.
int ReportDelegate::LinkAt(const QStyleOptionViewItem& option, const QModelIndex& index,
                           const QPoint& point) const
{
    const ReportRecordItem* item = m_control->GetModel()->ItemAt(index);
    if (!item || !m_control->IsMarkupEnabled() || !ReportMarkup::IsMarkup(item->GetCaption()))
        return -1;
    const QStyleOptionViewItem opt = CellOption(option, index);
    const ReportColumn* column = m_control->GetModel()->ColumnAt(index.column());
    return ReportMarkup::LinkAt(ReportMarkup::Parse(item->GetCaption()), MarkupRect(opt), opt.font, point,
                                column && column->IsWordWrap());
}

bool ReportDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* edit = qobject_cast<QLineEdit*>(object);
        if (edit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Read before closing, because closeEditor makes the view dispose of the editor. The
            // commit has to come before the close, as it is what makes the view call setModelData,
            // and the control is told last, when both are done.
            const QPersistentModelIndex index = edit->property("reportRow").value<QPersistentModelIndex>();
            Q_EMIT commitData(edit);
            Q_EMIT closeEditor(edit, QAbstractItemDelegate::NoHint);
            m_control->EditorClosedWithEnter(index);
            // Stops the event here, so that the base class does not commit and close a second time
            // for the same key. Other keys and events still get its usual handling.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
