#pragma once

#include "lists/MessageRecord.h"
#include "lists/MyReport.h"

#include <QStringList>

// Fills a report list anew with one record of one text cell for each of `rows`.
inline void FillTextRecords(CMyReport* list, const QStringList& rows)
{
    list->ResetContent();
    for (const QString& r : rows) {
        auto* record = new CMessageRecord;
        record->AddText(r);
        list->AddRecord(record);
    }
    list->Populate();
}
