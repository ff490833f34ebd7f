#pragma once

#include "common/listpage/ListPage.h"
#include "data/FinanceRows.h"
#include "finance/BankAccountStore.h"

#include <vector>

// "资金账户" / "账户明细": the accounts the user may see with their balances for a period
// (opening, in, out, closing) and the totals over them; adds accounts ("添加账户"), deletes them
// with their movements, receipts and payments ("删除账户"), exports the list.
class CBankAccInfoView final : public CListPage
{
    Q_OBJECT

public:
    explicit CBankAccInfoView(QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1383;

    const std::vector<BankAccInfo>& Accounts() const { return m_accounts; }

    void OnAddAccount();

protected:
    bool LoadRows() final override;
    void FillList() final override;

private:
    std::vector<BankAccInfo> m_accounts;
    AccountBalances m_totals; // of all the accounts listed
};
