#pragma once

#include "common/listpage/ListPage.h"
#include "lists/PlainRecordList.h"
#include "lists/StripeListCtrl.h"

#include <QCloseEvent>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// A list page over stored rows shown in the plain record list: the rows are a vector the view
// loads, the list is rebuilt from it, a header click sorts it and the column order and sort
// state live in the view's settings file. A row command acts on the row selected in the list
// (a sort keeps it selected, a reload leaves none), the page saves the settings when it closes or
// goes, and after a delete reads its rows again. `Page` is CListPage or CCustomerTabPage.
template <class Row, class Page = CListPage> class CStoredRowsPage : public Page
{
public:
    ~CStoredRowsPage() override
    {
        if (this->IsOpened())
            m_rows.SaveSettings();
    }

    CPlainRecords<Row>& Rows() { return m_rows; }
    // The row selected in the list; -1 when there is none or it lies beyond the rows.
    int CurrentRow() const
    {
        const int row = this->SelectedRow();
        return row >= 0 && row < static_cast<int>(m_rows.rows.size()) ? row : -1;
    }

protected:
    // iniPath empty: the settings are neither read nor written.
    template <class... PageArgs>
    CStoredRowsPage(QString iniPath, std::vector<PlainColumn<Row>> columns, PageArgs&&... pageArgs)
        : Page(std::forward<PageArgs>(pageArgs)...), m_rows(nullptr, std::move(iniPath), std::move(columns))
    {
    }

    // After Build()/BuildTab() with a plain list: the rows fill it; a double click on a row
    // runs `doubleClicked` with it, or, on a page that may not modify its rows (a read-only
    // editor's tab), the guarded modify, which opens the row for viewing when the view declares
    // a View command and otherwise does nothing.
    void AttachRows(std::function<void(int row)> doubleClicked = {})
    {
        m_rows.SetList(this->PlainList());
        if (doubleClicked)
            QObject::connect(this->PlainList(), &QAbstractItemView::doubleClicked, this,
                             [this, doubleClicked](const QModelIndex& index) {
                                 if (!index.isValid() || index.row() >= static_cast<int>(m_rows.rows.size()))
                                     return;
                                 if (this->IsAllowed(ListCommand::Modify))
                                     doubleClicked(index.row());
                                 else
                                     this->RunCommand(ListCommand::Modify);
                             });
    }

    // The delete of one list row: the stored row's own delete, false when it failed.
    std::function<bool(int row)> DeleteStoredRow(std::function<bool(const Row&)> deleteOne)
    {
        return [this, deleteOne](int row) {
            return row >= 0 && row < static_cast<int>(m_rows.rows.size()) &&
                   deleteOne(m_rows.rows[static_cast<size_t>(row)]);
        };
    }

    // In LoadRows: the first rows come sorted by the saved column and flag; later loads keep
    // the order the database gives.
    void SortOnFirstLoad()
    {
        if (m_sortedOnce)
            return;
        m_sortedOnce = true;
        // A click on the sorted column turns its flag over: two keep it.
        m_rows.OnHeaderClick(m_rows.SortedColumn());
        m_rows.OnHeaderClick(m_rows.SortedColumn());
    }

    void OnOpening() override { m_rows.Open(); }
    void FillList() override { m_rows.Fill(); }
    void LoadFailed() override
    {
        m_rows.rows.clear();
        Page::LoadFailed();
    }
    // After a delete: the rows are read again, nothing stays selected.
    void RowsChanged() override { this->Reload(); }
    void closeEvent(QCloseEvent* event) override
    {
        if (this->IsOpened())
            m_rows.SaveSettings();
        Page::closeEvent(event);
    }

    CPlainRecords<Row> m_rows;

private:
    bool m_sortedOnce = false;
};
