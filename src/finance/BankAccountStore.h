#pragma once

#include "data/FinanceRows.h"
#include "data/Money.h"
#include "data/SqlCondition.h"

#include <QString>

#include <vector>

// The bank accounts and the money that moves through them. An account keeps no balance: every
// figure is summed afresh from three tables, matched by account id: bankproclist (direct entries
// and the two halves of each transfer), yingshourecord (receipts and payments, recvbankid) and
// prepayshou (advances and direct deductions, assbankid). Each row counts once. Amounts are
// summed as their rows show them (the cents each shows).

// "column in (?, …)" over the ids; "0 = 1" (nothing) for no id.
SqlCondition IdInCondition(const QString& column, const std::vector<int>& ids);

// The ids of the accounts, in their order.
std::vector<int> AccountIds(const std::vector<BankAccInfo>& accounts);

// The four balances of an account, or of several together.
struct AccountBalances
{
    MoneySum opening, in, out, closing;
};

// Fills the four balances of each account for the days from..to ("yyyy-MM-dd"): opening (before
// from), money in and out within the days, closing (up to to); and, when asked, the balances of
// all the accounts together. Money in and money out are each the sum of the cents the stored
// amounts show (over the accounts' rows for the totals); a balance is the one less the other. False after the
// failing table's message
// ("查询数据库bankproclist失败", …) when a sum cannot be read; the accounts then keep their
// balances 0.
bool ComputeAccountBalances(std::vector<BankAccInfo>& accounts, const QString& fromDay, const QString& toDay,
                            AccountBalances* totals = nullptr);

// A new account: the id of the stored row, or 0 when it was not stored.
int InsertBankAccount(const BankAccInfo& account);
// Deletes an account with its movements (bankproclist by bankaccid) and its receipts and
// payments (yingshourecord by recvbankid) in one transaction; the orders and purchases those
// receipts and payments named get their paid state again. The account's transfers, the other
// halves of them and its advances stay. False when anything failed (then nothing changed).
bool DeleteBankAccount(int bankaccinfoid);

// "通过账户间调拨生成" followed directly by the transfer's summary.
QString TransferRowSummary(const QString& summary);
// The out row (proctype 1 on outbankid) and the in row (proctype 0 on inbankid) of a transfer.
BankAccDetailInfo TransferRow(const BankAccChangeInfo& transfer, int proctype);
// Stores a transfer with its two rows in one transaction: a new one (id 0) gets its id; a stored
// one is rewritten with both rows (found by genid and proctype; their summaries stay as written,
// a missing half is written again). False when anything failed: nothing is changed and the
// transfer keeps its id.
bool StoreTransfer(BankAccChangeInfo& transfer);
// Deletes a transfer and both its rows in one transaction.
bool DeleteTransfer(int bankaccchangeid);

// The conditions of the account flow.
struct AccountFlowQuery
{
    std::vector<int> accountIds; // the accounts listed; none: no row
    int kind = -1;               // -1 both, 0 money in, 1 money out
    bool dated = false;          // within fromDay..toDay
    QString fromDay;
    QString toDay;
    QString summaryText; // bankproclist rows whose summary contains it; empty: all
};

// The flow: the bankproclist rows (fromrecord 0), then those made from receipts and payments (1),
// then those made from advances and deductions (2), each in the database's order. False after
// the failing table's message; rows read before the failure stay in out.
bool LoadAccountFlow(const AccountFlowQuery& query, std::vector<BankAccDetailInfo>* out);

// A direct entry (genid 0): stored, rewritten, deleted. Each returns false when the row was not
// written (then nothing changed); a new entry gets its id.
bool InsertDirectEntry(BankAccDetailInfo& entry);
bool UpdateDirectEntry(const BankAccDetailInfo& entry);
bool DeleteDirectEntry(int bankproclistid);
