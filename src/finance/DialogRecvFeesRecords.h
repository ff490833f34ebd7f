#pragma once

#include "data/FinanceRows.h"

#include <QDialog>

#include <vector>

class CListPage;

// "抵扣记录": what has used up one advance: the receipts and payments that drew on it and its
// direct deductions (shown as receipts: the negative amount as the deduction), with their number
// and total. Read only; exports to Excel ("抵扣记录").
class CDialogRecvFeesRecords final : public QDialog
{
    Q_OBJECT

public:
    CDialogRecvFeesRecords(int advanceId, QWidget* parent = nullptr);

    const std::vector<YingShouRecordInfo>& Records() const;
    CListPage* page = nullptr;
};

// A direct deduction (a prepayshou row with yewutype 3) as a row of the deduction records.
YingShouRecordInfo DeductionAsRecord(const PrePayShouInfo& deduction);
