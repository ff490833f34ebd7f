#pragma once

#include "data/ListConditions.h"
#include "data/RowTables.h"
#include "data/SteppedText.h"
#include "lists/MyReport.h"
#include "lists/RecordRowStore.h"
#include "platform/Dialogs.h"

#include <QLatin1String>
#include <QString>

#include <memory>
#include <vector>

// The rows a list page loaded and the records that show them: each record makes its cells from
// its row when they are first drawn or asked for, so a list of a year's rows fills about as fast
// as its rows are read. Record is a CStoredRowRecord of Row made from (store, row index) or from
// a row of its own.
template <class Row, class Record> class ListRecordRows
{
public:
    using Store = RecordRowStore<Row>;

    // Loads the rows of Row's table that `where` selects (all for an empty condition), read as
    // the engine steps them; false after `failedText`, with no rows.
    bool Load(const SqlCondition& where, const QString& failedText)
    {
        Clear();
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
        m_shown = std::make_shared<Store>(&rows);
        for (size_t i = 0; i < rows.size(); ++i)
            list->AddRecord(new Record(m_shown, static_cast<int>(i)));
    }

    // A row stored after the load (a new bill): kept with the rows and listed.
    void Append(CMyReport* list, const Row& row)
    {
        rows.push_back(row);
        // a record of its own copy, shown as the loaded ones are
        list->AddRecord(new Record(std::make_shared<const Store>(std::vector<Row>{row}), 0));
    }

    // A row stored again (a changed bill): its record at list position `index` and the loaded
    // row with the same `key` show it.
    template <class Key> void Rewrite(Record* record, int index, const Row& row, Key Row::*key)
    {
        record->SetInfo(index, row);
        for (Row& r : rows)
            if (r.*key == row.*key)
                r = row;
    }

    // No rows; the records still listed go on showing the rows they were made from.
    void Clear()
    {
        if (m_shown)
            m_shown->Keep(std::move(rows));
        m_shown.reset();
        rows.clear();
    }

    // Before `rows` change other than by Append or Rewrite: the records listed go on showing the
    // rows they were made from.
    void Release()
    {
        if (m_shown)
            m_shown->Keep(std::vector<Row>(rows));
        m_shown.reset();
    }

    std::vector<Row> rows;

private:
    static constexpr size_t kBlockRows = 1024;

    // The rows the listed records show their cells from (`rows`, until released).
    std::shared_ptr<Store> m_shown;
};
