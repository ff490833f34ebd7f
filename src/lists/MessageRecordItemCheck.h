#pragma once

#include "platform/report/ReportRecordItem.h"

// A check-box cell, ticked when built from a nonzero flag. Sorting ascending puts unticked rows
// first. Reads back as 1 or 0 (IsChecked).
class CMessageRecordItemCheck : public ReportRecordItem
{
public:
    explicit CMessageRecordItemCheck(bool checked = false);

    int Compare(const ReportRecordItem* other) const override;
};
