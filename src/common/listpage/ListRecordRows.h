#pragma once

#include "data/ListConditions.h"
#include "data/RowTables.h"
#include "lists/MyReport.h"
#include "lists/RecordRowStore.h"
#include "lists/ShownRows.h"
#include "platform/Dialogs.h"

#include <QString>

#include <memory>
#include <vector>

// The rows a list page loaded and the records that show them (ShownRows), with the loader and
// the commands of the bill lists: each record makes its cells from its row when they are first
// drawn or asked for, so a list of a year's rows fills about as fast as its rows are read. Record
// is a CStoredRowRecord of Row made from (store, row index) or from a row of its own.
template <class Row, class Record> class ListRecordRows : public ShownRows<Row>
{
public:
    using Store = RecordRowStore<Row>;

    // Loads the rows of Row's table that `where` selects (all for an empty condition), read as
    // the engine steps them (LoadTableRows); false after `failedText`, with no rows.
    bool Load(const SqlCondition& where, const QString& failedText)
    {
        if (!LoadTableRows(where, this->Start())) {
            ShowMessage(failedText);
            return false;
        }
        return true;
    }

    // Lists one record per row.
    void Fill(CMyReport* list)
    {
        list->ResetContent();
        this->template AddRecords<Record>(list);
    }

    // A row stored after the load (a new bill): kept with the rows and listed.
    void Append(CMyReport* list, const Row& row)
    {
        this->Rows().push_back(row);
        // a record of its own copy, shown as the loaded ones are
        list->AddRecord(new Record(std::make_shared<const Store>(std::vector<Row>{row}), 0));
    }

    // A row stored again (a changed bill): its record and the loaded row with the same `key` show
    // it, the record's cells made as the load makes them.
    template <class Key> void Rewrite(Record* record, const Row& row, Key Row::*key)
    {
        this->ShowStored(record, row, key);
    }

    // No rows; the records still listed go on showing the rows they were made from.
    void Clear() { this->Start(); }
};
