#pragma once

#include "platform/report/ReportControl.h"
#include "platform/report/ReportRecords.h"

#include <algorithm>

// The one record a row command works on: the focused row when it is selected, else the first
// selected; null when nothing is selected (as after every refill).
template <class Record = ReportRecord> Record* SelectedRecordOf(const ReportControl* list)
{
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    if (selected.empty())
        return nullptr;
    ReportRecord* focused = list->GetFocusedRecord();
    ReportRecord* chosen = focused && std::find(selected.begin(), selected.end(), focused) != selected.end()
                               ? focused
                               : selected.front();
    return dynamic_cast<Record*>(chosen);
}
