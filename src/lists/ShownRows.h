#pragma once

#include "lists/RecordRowStore.h"
#include "platform/report/ReportControl.h"

#include <memory>
#include <type_traits>
#include <vector>

// A row stored again after the list was filled (a command wrote it): `record` shows `stored`, its
// cells made again from it by the cells a load makes, and the row with the same key in `rows`
// (what the next refill makes records of) becomes it. A record of `store` (a store over `rows`)
// shows it there; any other record its own copy.
template <class Info, class Key>
void ShowStoredRow(CStoredRowRecord<Info>* record, const Info& stored, std::vector<Info>& rows,
                   std::type_identity_t<const RecordRowStore<Info>*> store, Key Info::*key)
{
    for (Info& row : rows)
        if (row.*key == stored.*key)
            row = stored;
    int at = -1;
    if (store && record->ShowsRowOf(store, &at) && at >= 0 && static_cast<size_t>(at) < rows.size() &&
        rows[static_cast<size_t>(at)].*key == stored.*key)
        record->RowChanged();
    else
        record->ShowRow(stored);
}

// The rows a list page loads and shows through records that make their cells from them on
// demand (RecordRowStore): the page loads into Start(), fills the list with AddRecords, and may
// append rows or show a row stored again (ShowStored). A new load hands the rows the listed
// records still show over to their store first, so a failed load leaves the list as it was.
//
//     bool LoadRows() { return LoadPlans(m_shown.Start()); }
//     void FillList() { List()->ResetContent(); m_shown.AddRecords<CMessageRecordPlan>(List()); ... }
template <class Info> class ShownRows
{
public:
    // The rows loaded last.
    const std::vector<Info>& Rows() const { return m_rows; }
    std::vector<Info>& Rows() { return m_rows; }

    // Starts a new load: the rows, empty, to load into.
    std::vector<Info>* Start()
    {
        if (m_store)
            m_store->Keep(std::move(m_rows));
        m_store.reset();
        m_rows.clear();
        return &m_rows;
    }

    // Before the rows change other than by appending or rewriting a row together with its record:
    // the listed records go on showing the rows they were made from.
    void Release()
    {
        if (m_store)
            m_store->Keep(std::vector<Info>(m_rows));
        m_store.reset();
    }

    // A row stored again, shown by its record and kept with the rows (ShowStoredRow).
    template <class Key> void ShowStored(CStoredRowRecord<Info>* record, const Info& stored, Key Info::*key)
    {
        ShowStoredRow(record, stored, m_rows, m_store.get(), key);
    }

    // Adds one record per row to the list (after the list's ResetContent).
    template <class Record> void AddRecords(ReportControl* list)
    {
        m_store = std::make_shared<RecordRowStore<Info>>(&m_rows);
        for (size_t i = 0; i < m_rows.size(); ++i)
            list->AddRecord(new Record(m_store, static_cast<int>(i)));
    }

private:
    std::vector<Info> m_rows;
    std::shared_ptr<RecordRowStore<Info>> m_store;
};
