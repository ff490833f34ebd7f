#pragma once

#include "data/TeamRows.h"
#include "lists/SheetColumnStyle.h"
#include "lists/StripeListCtrl.h"
#include "platform/TextCodec.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// The plain record list of the customer editor's tabs (contact persons, complaints, return
// visits): a striped list over a vector of rows, the vector being the only source of the list's
// content. A header click sorts the vector by that column; the column order and the sort state
// live in the tab's settings file (section "ColumnOrder": "colcount", "col%d", "nSortedCol",
// "bAscending").
//
// The sort flag: set, the greater value comes first; clear, the smaller. A click on the sorted
// column turns the flag over; a click on another column keeps it (or sets it, for the lists
// that start every new column with the greater value: SetNewColumnFlag(true)).
class CPlainRecordList
{
public:
    static constexpr int maxColumns = 100;

    // iniPath empty: the settings are neither read nor written.
    CPlainRecordList(CStripeListCtrl* list, QString iniPath);
    virtual ~CPlainRecordList() = default;
    CPlainRecordList(const CPlainRecordList&) = delete;
    CPlainRecordList& operator=(const CPlainRecordList&) = delete;

    CStripeListCtrl* List() const { return m_list; }
    // The list the rows fill, when it was not known at construction.
    void SetList(CStripeListCtrl* list) { m_list = list; }
    int SortedColumn() const { return m_sortedColumn; }
    bool SortFlag() const { return m_sortFlag; }

    // Columns (left-aligned, 100 pixels), styles, the stored column order and sort mark, and the
    // header clicks. The rows are loaded by the owner afterwards.
    void Open(const QStringList& captions);
    void LoadSettings();
    // Nothing is written while the list holds more than maxColumns columns.
    void SaveSettings() const;
    // A header click on the column: the rows sorted, the selected rows still selected.
    void OnHeaderClick(int column);
    // The flag a click on another column sorts with; unset: the flag stays as it is.
    void SetNewColumnFlag(bool flag)
    {
        m_newColumnFlag = flag;
        m_newColumnFlagSet = true;
    }
    // Rebuilds the list from the rows.
    virtual void Fill() = 0;

    // "导出到Excel": the rows as the list shows them, columns in display order, into a new
    // workbook with the sheet name. Refused without the right (or administrator) with
    // "你没有权限导出数据到Excel", and with "没有要导出的数据" when the list is empty.
    bool Export(int RightsInfo::*right, const QString& sheetName) const;

protected:
    // Sorts the rows; returns, for each new position, the position the row had before.
    virtual std::vector<int> SortRows(int column, bool flag) = 0;

    CStripeListCtrl* m_list;
    QString m_iniPath;
    int m_sortedColumn = 0;
    bool m_sortFlag = false;
    bool m_newColumnFlag = false;
    bool m_newColumnFlagSet = false;
    std::vector<int> m_columnOrder;
};

// One column of the list: its caption, the text a row shows in it, and, where it does not sort
// by that text in pinyin order, its own order (negative when a comes before b with the flag
// clear). A column of numbers, amounts or dates sorts by the values its texts hold.
template <class Row> struct PlainColumn
{
    using Text = std::function<QString(const Row&)>;
    using Order = std::function<int(const Row&, const Row&, bool flag)>;

    PlainColumn(QString columnCaption, Text columnText, Order columnOrder = nullptr)
        : caption(std::move(columnCaption)), text(std::move(columnText)), order(std::move(columnOrder))
    {
    }
    // Sorted by the values of its texts (CompareSheetCells): "220.00" before "1800.00".
    PlainColumn(QString columnCaption, Text columnText, SheetCellOrder values)
        : PlainColumn(std::move(columnCaption), columnText,
                      [columnText, values](const Row& a, const Row& b, bool flag) {
                          const int cmp = CompareSheetCells(values, columnText(a), columnText(b));
                          return flag ? -cmp : cmp;
                      })
    {
    }

    QString caption;
    Text text;
    Order order;
};

template <class Row> class CPlainRecords : public CPlainRecordList
{
public:
    CPlainRecords(CStripeListCtrl* list, QString iniPath, std::vector<PlainColumn<Row>> columnList)
        : CPlainRecordList(list, std::move(iniPath)), columns(std::move(columnList))
    {
    }

    std::vector<PlainColumn<Row>> columns;
    std::vector<Row> rows;

    void Open()
    {
        QStringList captions;
        for (const PlainColumn<Row>& c : columns)
            captions << c.caption;
        CPlainRecordList::Open(captions);
    }

    void Fill() override
    {
        m_list->DeleteAllItems();
        for (size_t r = 0; r < rows.size(); ++r) {
            const int row = m_list->InsertItem(static_cast<int>(r), columns.front().text(rows[r]));
            for (size_t c = 1; c < columns.size(); ++c)
                m_list->SetItemText(row, static_cast<int>(c), columns[c].text(rows[r]));
        }
    }

protected:
    std::vector<int> SortRows(int column, bool flag) override
    {
        std::vector<int> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        if (column < 0 || column >= static_cast<int>(columns.size()))
            return order;
        const PlainColumn<Row>& c = columns[static_cast<size_t>(column)];
        std::stable_sort(order.begin(), order.end(), [this, &c, flag](int ia, int ib) {
            const Row& a = rows[static_cast<size_t>(ia)];
            const Row& b = rows[static_cast<size_t>(ib)];
            if (c.order)
                return c.order(a, b, flag) < 0;
            const int cmp = CompareGbk(c.text(a), c.text(b));
            return flag ? cmp > 0 : cmp < 0;
        });
        std::vector<Row> sorted;
        sorted.reserve(rows.size());
        for (const int i : order)
            sorted.push_back(std::move(rows[static_cast<size_t>(i)]));
        rows = std::move(sorted);
        return order;
    }
};
