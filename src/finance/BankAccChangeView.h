#pragma once

#include "common/listpage/ListPage.h"
#include "data/FinanceRows.h"

#include <vector>

// "账间转账": the transfers between the accounts the user may see, within a period and by paying
// and receiving account, with their count and total; adds, modifies and deletes transfers (each
// with its two account rows) through "转账信息"; exports the list.
class CBankAccChangeView final : public CListPage
{
    Q_OBJECT

public:
    explicit CBankAccChangeView(QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1383;
    static constexpr int kOutAccountFilter = 1888;
    static constexpr int kInAccountFilter = 1889;

    const std::vector<BankAccChangeInfo>& Transfers() const { return m_transfers; }

    void OnAdd();
    void OnModify();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void RowsChanged() final override;

private:
    // The account filter's entries over the given column (inbankid, outbankid).
    std::vector<ChoiceEntry> AccountEntries(const QString& column);

    std::vector<BankAccChangeInfo> m_transfers;
    std::vector<BankAccInfo> m_accounts;
};
