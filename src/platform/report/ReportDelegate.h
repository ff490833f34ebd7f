#pragma once

#include <QStyledItemDelegate>

class ReportControl;
class ReportRecordItem;

// Draws the cells of a report list (text, check boxes, markup, in-cell buttons, grid lines)
// and runs its in-place editors. Enter in an editor ends the edit and tells the list.
class ReportDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ReportDelegate(ReportControl* control);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The rectangle of button `i` of the item inside the cell rectangle, counted from the right.
    static QRect ButtonRect(const ReportRecordItem* item, const QRect& cell, int i);
    // The cell rectangle left for the text once the buttons are drawn.
    static QRect ContentRect(const ReportRecordItem* item, const QRect& cell);
    // The link under a point of a cell showing markup; -1 when none. `option` is the list's option
    // of its items with the cell's rectangle, as the list paints the cell with it.
    int LinkAt(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& point) const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // The option a cell is drawn with: the list's option with the cell's data, colours and wrapping,
    // its rectangle the part left of the in-cell buttons.
    QStyleOptionViewItem CellOption(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Where a cell's markup is laid out, for drawing it and for finding its links alike.
    static QRect MarkupRect(const QStyleOptionViewItem& cell);

    ReportControl* m_control;
};
