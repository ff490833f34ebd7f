#pragma once

#include "data/ListConditions.h"
#include "data/RowTables.h"
#include "data/SteppedText.h"
#include "lists/MyReport.h"
#include "lists/RecordRowStore.h"
#include "lists/ShownRows.h"
#include "platform/Dialogs.h"

#include <QLatin1String>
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
    // the engine steps them; false after `failedText`, with no rows.
    bool Load(const SqlCondition& where, const QString& failedText)
    {
        std::vector<Row>& rows = *this->Start();
        QString from = QStringLiteral(" from ") + QLatin1String(TableOf<Row>().Name());
        if (!where.isEmpty())
            from += QStringLiteral(" where ") + where.sql;
        // One pass (the condition is not run over the table a second time to count the rows):
        // the rows are read into blocks of their own, then moved once into a vector of their
        // number, so no row is moved again as the rows grow.
        std::vector<std::vector<Row>> blocks;
        size_t count = 0;
        const bool ran = StepRows<Row>(QStringLiteral("select *") + from, where.params, [&](Row&& row) {
            if (blocks.empty() || blocks.back().size() == blocks.back().capacity()) {
                blocks.emplace_back();
                blocks.back().reserve(kBlockRows);
            }
            blocks.back().push_back(std::move(row));
            ++count;
        });
        if (!ran) {
            ShowMessage(failedText);
            return false;
        }
        rows.reserve(count);
        AdviseLargePages(rows.data(), rows.capacity() * sizeof(Row));
        for (std::vector<Row>& block : blocks) {
            for (Row& row : block)
                rows.push_back(std::move(row));
            std::vector<Row>().swap(block);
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

private:
    static constexpr size_t kBlockRows = 1024;
};
