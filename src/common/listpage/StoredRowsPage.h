#pragma once

#include "common/listpage/ListPage.h"
#include "lists/PlainRecordList.h"
#include "lists/StripeListCtrl.h"

#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// A list page over stored rows shown in the plain record list: the rows are a vector the view
// loads, the list is rebuilt from it, a header click sorts it and the column order and sort
// state live in the view's settings file. The page remembers the row the user last made current
// (a double click makes the clicked row current first), saves the settings when it closes or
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
    // The remembered row; -1 when there is none or it lies beyond the rows.
    int CurrentRow() const
    {
        return m_currentRow >= 0 && m_currentRow < static_cast<int>(m_rows.rows.size()) ? m_currentRow : -1;
    }

protected:
    // iniPath empty: the settings are neither read nor written.
    template <class... PageArgs>
    CStoredRowsPage(QString iniPath, std::vector<PlainColumn<Row>> columns, PageArgs&&... pageArgs)
        : Page(std::forward<PageArgs>(pageArgs)...), m_rows(nullptr, std::move(iniPath), std::move(columns))
    {
    }

    // After Build()/BuildTab() with a plain list: the rows fill it; a double click on a row
    // makes it current and runs `doubleClicked` with it.
    void AttachRows(std::function<void(int row)> doubleClicked = {})
    {
        m_rows.SetList(this->PlainList());
        if (doubleClicked)
            QObject::connect(this->PlainList(), &QAbstractItemView::doubleClicked, this,
                             [this, doubleClicked](const QModelIndex& index) {
                                 if (!index.isValid())
                                     return;
                                 m_currentRow = index.row();
                                 doubleClicked(index.row());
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

    void OnOpening() override
    {
        m_rows.Open();
        QObject::connect(this->PlainList()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                         [this](const QModelIndex& current) {
                             if (current.isValid())
                                 m_currentRow = current.row();
                         });
    }
    void FillList() override { m_rows.Fill(); }
    // After a delete: the rows are read again, nothing is remembered.
    void RowsChanged() override
    {
        this->Reload();
        m_currentRow = -1;
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (this->IsOpened())
            m_rows.SaveSettings();
        Page::closeEvent(event);
    }

    CPlainRecords<Row> m_rows;
    int m_currentRow = -1;

private:
    bool m_sortedOnce = false;
};
