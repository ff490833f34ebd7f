#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <vector>

// The rows of a report-view list: one text per column and one integer of item data per row,
// as the owners of our lists fill them (insert a row, set its cell texts, set its item data).
// A big list may instead show rows its owner keeps (ShowRows): their texts are asked for when
// drawn or read, and a row keeps texts of its own only once one of its cells is set.
class CListViewModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CListViewModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;

    // Columns; the index is clamped to the column count. Returns the column's index.
    int InsertColumn(int column, const QString& heading, Qt::Alignment format);
    bool RemoveColumn(int column);
    QString Heading(int column) const;
    Qt::Alignment Format(int column) const;

    // Rows; the index is clamped to the row count. Returns the row's index.
    int InsertRow(int row, const QString& text);
    bool RemoveRow(int row);
    void Clear();
    bool SetText(int row, int column, const QString& text);
    QString Text(int row, int column) const;
    bool SetItemData(int row, qint64 data);
    qint64 ItemData(int row) const;
    // Replaces the rows with `count` rows whose cell texts are text(row, column), row counted
    // from 0 in the order given (the rows go on asking after a Reorder or removal). `text` must
    // answer until the next ShowRows or Clear.
    void ShowRows(int count, std::function<QString(int row, int column)> text);

    // Puts the rows in a new order: newOrder[i] is the old index of the row that becomes row i.
    // Selections and the current index follow their rows.
    void Reorder(const std::vector<int>& newOrder);

    void SetRowsDraggable(bool draggable) { m_draggable = draggable; }

private:
    struct Column
    {
        QString heading;
        Qt::Alignment format;
    };
    struct Row
    {
        QStringList cells;
        qint64 data = 0;
        int shown = -1; // the row of the shown rows whose texts it shows past `cells`; -1 none
    };
    // Gives a shown row texts of its own for all columns (before the columns change).
    void OwnTexts(Row& row) const;

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    std::function<QString(int, int)> m_shownText;
    bool m_draggable = false;
};
