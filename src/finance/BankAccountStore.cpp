/*
 * Computes account balances from the rows of three tables and stores, changes and deletes the
 * accounts, transfers and direct entries behind them. kSources describes the three tables once,
 * and both the balances and the account flow build their queries from it, so the two cover the
 * same rows by the same account and date columns. Writes that touch several rows run inside a
 * DbTransaction and return before Commit when a step fails. Functions that hand an id back to the
 * caller work on a copy and assign it only once the commit has succeeded.
 */
#include "finance/BankAccountStore.h"

#include "data/ListConditions.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SteppedText.h"
#include "data/StoredAmountSum.h"
#include "finance/ReceiptStore.h"
#include "platform/Dialogs.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace {

// One of the three tables that move money through an account.
struct MoneySource
{
    const char* table;
    const char* accountColumn;
    const char* inColumn;
    const char* outColumn;
    const char* dateColumn;
    // Shown by SumSource when the balance query on this table fails; LoadAccountFlow has its own
    // messages.
    const char16_t* failedText;
};

// The order matters: LoadAccountFlow picks the entries by index, 0 for bankproclist, 1 for
// yingshourecord and 2 for prepayshou. The column names go into the SQL text as they stand, so
// they must stay fixed names and never come from input.
const MoneySource kSources[] = {
    {"bankproclist", "bankaccid", "inmoneynum", "outmoneynum", "proctime", u"查询数据库bankproclist失败"},
    {"yingshourecord", "recvbankid", "inbankmoney", "outbankmoney", "owetime",
     u"查询数据库yingshourecord失败"},
    {"prepayshou", "assbankid", "preshoumoney", "prepaymoney", "owetime", u"查询数据库prepayshou失败"},
};

// Gives the sum unrounded, so that the sums of several tables can be added before Rounded() is
// taken.
StoredAmountSum AccountSum(const QString& column)
{
    StoredAmountSum value;
    g_localDb.GetAmountSumField(column, &value);
    return value;
}

int AccountInt(const QString& column)
{
    int value = 0;
    g_localDb.GetIntField(column, &value);
    return value;
}

// The money of an account in and out, before the period, within it and up to its end: each side
// the sum of the cents the stored amounts of all three tables show.
struct Sums
{
    // upToIn and upToOut are summed by their own condition and not derived from before plus
    // within, so the closing balance does not depend on the first day of the period.
    StoredAmountSum beforeIn, beforeOut, in, out, upToIn, upToOut;

    // Adds field by field; a sum added to the struct must be added here too, or it is lost from
    // the totals.
    Sums& operator+=(const Sums& o)
    {
        beforeIn += o.beforeIn;
        beforeOut += o.beforeOut;
        in += o.in;
        out += o.out;
        upToIn += o.upToIn;
        upToOut += o.upToOut;
        return *this;
    }
    // A balance is the money in less the money out, as both are shown.
    AccountBalances Balances() const
    {
        // Each side is rounded before the subtraction. With 100 in and 30 out before the period,
        // and 50 in and 20 out within it, opening is 70, in 50, out 20 and closing 150 - 50 = 100.
        // The order of the values must follow the members of AccountBalances.
        return {beforeIn.Rounded() - beforeOut.Rounded(), in.Rounded(), out.Rounded(),
                upToIn.Rounded() - upToOut.Rounded()};
    }
};

// Adds one table's sums to the map, one query for all the accounts. Each of the three day
// conditions sits in a "case when" that gives null for rows outside it, so one pass yields all six
// figures, grouped by account. Called once per table with the same map, which must start empty.
bool SumSource(const MoneySource& s, const std::vector<int>& ids, const QString& fromDay,
               const QString& toDay, std::map<int, Sums>* sums)
{
    const QString date = QLatin1String(s.dateColumn);
    const QString in = QLatin1String(s.inColumn);
    const QString out = QLatin1String(s.outColumn);
    const SqlCondition before = DayBeforeCondition(date, fromDay);
    const SqlCondition within = DayRangeCondition(date, fromDay, toDay);
    const SqlCondition upTo = DayUpToCondition(date, toDay);
    const SqlCondition accounts = IdInCondition(QLatin1String(s.accountColumn), ids);
    // Each side summed by itself (amountsumexact), to be added to the other tables' sums.
    const QString sql = QStringLiteral("select %1 as accid, "
                                       "amountsumexact(case when %2 then %5 end) as beforein, "
                                       "amountsumexact(case when %2 then %6 end) as beforeout, "
                                       "amountsumexact(case when %3 then %5 end) as periodin, "
                                       "amountsumexact(case when %3 then %6 end) as periodout, "
                                       "amountsumexact(case when %4 then %5 end) as upToin, "
                                       "amountsumexact(case when %4 then %6 end) as upToout "
                                       "from %7 where %8 group by %1")
                            .arg(QLatin1String(s.accountColumn), before.sql, within.sql, upTo.sql, in, out,
                                 QLatin1String(s.table), accounts.sql);
    // The values in the order of their marks: the select list, then the where clause.
    const QVariantList params = before.params + before.params + within.params + within.params + upTo.params +
                                upTo.params + accounts.params;
    if (!g_localDb.ExecQuery(sql, params)) {
        ShowMessage(QString::fromUtf16(s.failedText));
        return false;
    }
    for (int i = 0; i < g_localDb.GetRowCount(); ++i, g_localDb.NextRow()) {
        // The first table that has rows for an account creates its entry, later tables add to it.
        // If account 7 has 100 in from bankproclist and 40 in from yingshourecord, its entry ends
        // with 140. An account without rows in any table gets no entry.
        Sums& sum = (*sums)[AccountInt(QStringLiteral("accid"))];
        sum.beforeIn += AccountSum(QStringLiteral("beforein"));
        sum.beforeOut += AccountSum(QStringLiteral("beforeout"));
        sum.in += AccountSum(QStringLiteral("periodin"));
        sum.out += AccountSum(QStringLiteral("periodout"));
        sum.upToIn += AccountSum(QStringLiteral("upToin"));
        sum.upToOut += AccountSum(QStringLiteral("upToout"));
    }
    return true;
}

} // namespace

SqlCondition IdInCondition(const QString& column, const std::vector<int>& ids)
{
    // An empty list must match nothing. Leaving the condition out instead would widen a query to
    // the rows of all accounts.
    if (ids.empty())
        return {QStringLiteral("0 = 1"), {}};
    QStringList marks;
    QVariantList params;
    for (int id : ids) {
        // One mark and one value per id, in step: ids 3 and 8 on column c give "c in (?, ?)" with
        // the values 3, 8. Callers joining conditions must append the values in the order of the
        // marks.
        marks << QStringLiteral("?");
        params << id;
    }
    return {column + QStringLiteral(" in (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'), params};
}

std::vector<int> AccountIds(const std::vector<BankAccInfo>& accounts)
{
    std::vector<int> ids;
    ids.reserve(accounts.size());
    for (const BankAccInfo& a : accounts)
        ids.push_back(a.bankaccinfoid);
    return ids;
}

bool ComputeAccountBalances(std::vector<BankAccInfo>& accounts, const QString& fromDay, const QString& toDay,
                            AccountBalances* totals)
{
    // Cleared before anything can fail, so that an early return leaves zeros and not the figures
    // of an earlier period.
    for (BankAccInfo& a : accounts)
        a.origmoney = a.inmoney = a.outmoney = a.lastmoney = 0.0;
    if (totals)
        *totals = AccountBalances();
    if (accounts.empty())
        return true;
    const std::vector<int> ids = AccountIds(accounts);
    std::map<int, Sums> sums;
    // All three tables are read before any account is filled; a failure in the third leaves no
    // account with a balance made from only two.
    for (const MoneySource& s : kSources)
        if (!SumSource(s, ids, fromDay, toDay, &sums))
            return false;
    Sums all;
    std::set<int> counted; // an account listed twice counts once in the totals
    for (BankAccInfo& a : accounts) {
        const auto it = sums.find(a.bankaccinfoid);
        // No row in any of the tables: the zeros set above are the right balances.
        if (it == sums.end())
            continue;
        const AccountBalances b = it->second.Balances();
        a.origmoney = b.opening.ToDouble();
        a.inmoney = b.in.ToDouble();
        a.outmoney = b.out.ToDouble();
        a.lastmoney = b.closing.ToDouble();
        // The insert tells whether the id is new. A second listing of the same account still gets
        // its own figures above but adds nothing to the totals.
        if (counted.insert(a.bankaccinfoid).second)
            all += it->second;
    }
    // Taken from the added sums of the accounts, not by adding up the balances already converted
    // to double.
    if (totals)
        *totals = all.Balances();
    return true;
}

int InsertBankAccount(const BankAccInfo& account)
{
    DbTransaction transaction;
    if (!transaction.ok() || InsertRowReturningCount(account) != 1)
        return 0;
    // Read straight after the insert, before another insert could replace the last id; it is
    // handed out only if the commit succeeds.
    const int id = static_cast<int>(GetLastInsertId());
    return transaction.Commit() ? id : 0;
}

bool DeleteBankAccount(int bankaccinfoid)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    // The orders and purchases whose receipts and payments go with the account: each is
    // recounted afterwards by the rule every receipt and payment write uses.
    std::set<std::tuple<int, int, int>> named;
    // Must run before the deletes, because afterwards the rows that name the orders and purchases
    // are gone. Rows with tradeid 0 name none and are left out.
    if (!g_localDb.ExecQuery(QStringLiteral("select distinct type, yewutype, tradeid from yingshourecord "
                                            "where recvbankid = ? and tradeid > 0"),
                             {bankaccinfoid}))
        return false;
    for (int i = 0; i < g_localDb.GetRowCount(); ++i, g_localDb.NextRow())
        named.insert({AccountInt(QStringLiteral("type")), AccountInt(QStringLiteral("yewutype")),
                      AccountInt(QStringLiteral("tradeid"))});
    // Exactly one account row must go. An unknown id ends here, before the movements and receipts
    // are touched.
    if (g_localDb.ExecSql(QStringLiteral("delete from bankaccinfo where bankaccinfoid = ?"),
                          {bankaccinfoid}) != 1)
        return false;
    // Here the number of rows does not matter: an account without movements or receipts is deleted
    // just the same, and only a failing statement stops the deletion.
    if (!g_localDb.Execute(QStringLiteral("delete from bankproclist where bankaccid = ?"), {bankaccinfoid}) ||
        !g_localDb.Execute(QStringLiteral("delete from yingshourecord where recvbankid = ?"),
                           {bankaccinfoid}))
        return false;
    // Runs after the deletes, so that the recount no longer finds the removed rows, and before the
    // commit, so that a failed recount undoes the deletion as well.
    for (const auto& [type, yewutype, tradeid] : named)
        if (!UpdateLinkedPaidState(type, yewutype, tradeid))
            return false;
    return transaction.Commit();
}

QString TransferRowSummary(const QString& summary)
{
    return QStringLiteral("通过账户间调拨生成") + summary;
}

// For a transfer of 500 from account 2 to account 5, proctype 1 gives a row on account 2 with
// outmoneynum 500, and proctype 0 a row on account 5 with inmoneynum 500. Any value other than 1
// is treated as the in row. The amount on the other side keeps its default.
BankAccDetailInfo TransferRow(const BankAccChangeInfo& transfer, int proctype)
{
    BankAccDetailInfo row;
    row.proctype = proctype;
    if (proctype == 1) {
        row.bankaccid = transfer.outbankid;
        row.bankaccname = transfer.outbankaccname;
        row.outmoneynum = transfer.chanagemoney;
    } else {
        row.bankaccid = transfer.inbankid;
        row.bankaccname = transfer.inbankaccname;
        row.inmoneynum = transfer.chanagemoney;
    }
    row.addpersion = transfer.addpersion;
    row.proctime = transfer.proctime;
    row.summary = TransferRowSummary(transfer.summary);
    // Ties the half to its transfer: StoreTransfer and DeleteTransfer find it by this id. The
    // transfer must therefore have its id before this is called.
    row.genid = transfer.bankaccchangeid;
    return row;
}

bool StoreTransfer(BankAccChangeInfo& transfer)
{
    // All changes go to the copy; the caller's transfer is still as it was if a step or the commit
    // fails.
    BankAccChangeInfo stored = transfer;
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    const bool isNew = stored.bankaccchangeid <= 0;
    if (isNew) {
        if (InsertRowReturningCount(stored) != 1)
            return false;
        // Needed before the loop below, since TransferRow copies the id into genid of both halves.
        stored.bankaccchangeid = static_cast<int>(GetLastInsertId());
    } else if (UpdateRow(stored) != 1) {
        return false;
    }
    // The out half first, then the in half. Each is looked up by genid and proctype, so a transfer
    // moved to other accounts takes its existing rows along instead of getting new ones.
    for (int proctype : {1, 0}) {
        const BankAccDetailInfo row = TransferRow(stored, proctype);
        if (!isNew) {
            // The half keeps the summary it was written with.
            int changed = 0;
            // An amount the transfer kept as stored stays so in its halves.
            if (!g_localDb.Execute(QStringLiteral("update bankproclist set %1, %2, bankaccname = ?, "
                                                  "bankaccid = ?, addpersion = ?, proctime = ?, proctype = ? "
                                                  "where genid = ? and proctype = ?")
                                       .arg(KeptAmountAssignment(QStringLiteral("inmoneynum")),
                                            KeptAmountAssignment(QStringLiteral("outmoneynum"))),
                                   KeptAmountValues(row.inmoneynum) + KeptAmountValues(row.outmoneynum) +
                                       QVariantList{row.bankaccname, row.bankaccid, row.addpersion,
                                                    row.proctime, row.proctype, row.genid, row.proctype},
                                   &changed))
                return false;
            if (changed > 0)
                continue;
            // The half went with its deleted account: the transfer gets it again.
        }
        // Reached for both halves of a new transfer, and for a half of a stored one that the
        // update did not find.
        if (InsertRowReturningCount(row) != 1)
            return false;
    }
    if (!transaction.Commit())
        return false;
    transfer = stored;
    return true;
}

bool DeleteTransfer(int bankaccchangeid)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    // The transfer itself must be found before its halves are deleted. Direct entries carry genid
    // 0, so running the second delete for an id of 0 would remove all of them.
    if (g_localDb.ExecSql(QStringLiteral("delete from bankaccchange where bankaccchangeid = ?"),
                          {bankaccchangeid}) != 1)
        return false;
    if (!g_localDb.Execute(QStringLiteral("delete from bankproclist where genid = ?"), {bankaccchangeid}))
        return false;
    return transaction.Commit();
}

// Appends the lines of three queries to out, one table after the other. The lines are not merged
// by date, and fromrecord tells which table each came from.
bool LoadAccountFlow(const AccountFlowQuery& query, std::vector<BankAccDetailInfo>* out)
{
    out->clear();
    if (query.accountIds.empty())
        return true;
    // Builds the part of the where clause the three queries share: kind, account and period. The
    // column that holds the kind differs per table, so each call names it: proctype, type or
    // inouttype.
    const auto conditions = [&query](const MoneySource& s, const char* kindColumn) {
        SqlCondition where;
        // A kind of -1 adds no condition; 0 and 1 are compared with the stored value.
        if (query.kind >= 0)
            where = where && SqlCondition{QLatin1String(kindColumn) + QStringLiteral(" = ?"), {query.kind}};
        where = where && IdInCondition(QLatin1String(s.accountColumn), query.accountIds);
        if (query.dated)
            where = where && DayRangeCondition(QLatin1String(s.dateColumn), query.fromDay, query.toDay);
        return where;
    };
    // Each table is stepped straight into the lines, reading only the columns a line shows;
    // the few texts that repeat (account, member, kind) are decoded once. Amounts stay as stored,
    // so that the flow adds up to what the account's balances sum.

    // Direct entries and the halves of transfers.
    SqlCondition where = conditions(kSources[0], "proctype") &&
                         ContainsTextCondition(QStringLiteral("summary"), query.summaryText.trimmed());
    // The summary text narrows only this query; receipts, payments and advances are listed
    // whatever text was asked for.
    if (!StepRowsInto(TableOf<BankAccDetailInfo>().SelectSql() + where.sql, where.params, out)) {
        ShowMessage(QStringLiteral("查询数据库 bankproclist失败"));
        return false;
    }

    // Receipts and payments: what came from an advance is not money on the account. A row moves
    // the money it stored as reaching and leaving the account (inbankmoney, outbankmoney), the
    // very figures the account's balances add, so that both windows say one figure per row.
    where = conditions(kSources[1], "type");
    // The numbers are positions in the select list below, counted from 0: recvbankacc is 4,
    // owetime 5, addpersion 6, yingshoutype 7. A column inserted into that list shifts these and
    // the row.Int and row.Float positions too.
    SteppedTextColumn account(4), time(5), member(6), kind(7);
    bool ok = g_localDb.StepQuery(
        QStringLiteral("select type, inmoneyrecord, outmoneyrecord, decpremoney, recvbankacc, owetime, "
                       "addpersion, yingshoutype, recvbankid, inbankmoney, outbankmoney from yingshourecord "
                       "where ") +
            where.sql,
        where.params, [&](const CSqliteRowView& row) {
            BankAccDetailInfo& e = out->emplace_back();
            e.proctype = row.Int(0);
            // The full amount, used only in the summary text: outmoneyrecord for a type other than
            // 0, else inmoneyrecord.
            const double total = row.Float(e.proctype != 0 ? 2 : 1);
            const double deducted = row.Float(3);
            e.inmoneynum = row.Float(9);
            e.outmoneynum = row.Float(10);
            account.Read(row, &e.bankaccname);
            time.Read(row, &e.proctime);
            member.Read(row, &e.addpersion);
            kind.Read(row, &e.summary);
            // With a total of 1000 of which 200 came from an advance, the summary names both
            // figures, while the line's own amounts remain what the row stored as reaching or
            // leaving the account.
            if (Money::FromDouble(deducted) > Money())
                e.summary =
                    QStringLiteral("%1(总额: %2 其中抵扣了 %3)")
                        .arg(e.summary, Money::FromDouble(total).Text(), Money::FromDouble(deducted).Text());
            e.bankaccid = row.Int(8);
            // Marks the line as made from a receipt or payment; lines from advances carry 2.
            e.fromrecord = 1;
        });
    if (!ok) {
        ShowMessage(QStringLiteral("查询数据库 yingshou失败"));
        return false;
    }

    // Advances and direct deductions (a deduction carries its negative amount).
    where = conditions(kSources[2], "inouttype");
    // Separate readers, because this select list has its texts at other positions, 2 to 5.
    SteppedTextColumn advanceAccount(2), advanceTime(3), advanceMember(4), advanceKind(5);
    ok = g_localDb.StepQuery(
        QStringLiteral("select preshoumoney, prepaymoney, assbankacc, owetime, addpersion, prepayshoutype, "
                       "assbankid, inouttype from prepayshou where ") +
            where.sql,
        where.params, [&](const CSqliteRowView& row) {
            BankAccDetailInfo& e = out->emplace_back();
            // Taken with their sign, so a deduction lowers the sum of its column here as it does
            // in the balances.
            e.inmoneynum = row.Float(0);
            e.outmoneynum = row.Float(1);
            advanceAccount.Read(row, &e.bankaccname);
            advanceTime.Read(row, &e.proctime);
            advanceMember.Read(row, &e.addpersion);
            advanceKind.Read(row, &e.summary);
            e.bankaccid = row.Int(6);
            e.proctype = row.Int(7);
            e.fromrecord = 2;
        });
    if (!ok) {
        ShowMessage(QStringLiteral("查询数据库 prepayshou失败"));
        return false;
    }
    return true;
}

bool InsertDirectEntry(BankAccDetailInfo& entry)
{
    BankAccDetailInfo stored = entry;
    // Forces a direct entry whatever the caller passed: with another genid the row would count as
    // a transfer's half, and UpdateDirectEntry and DeleteDirectEntry would refuse it.
    stored.genid = 0;
    DbTransaction transaction;
    if (!transaction.ok() || InsertRowReturningCount(stored) != 1)
        return false;
    stored.bankproclistid = static_cast<int>(GetLastInsertId());
    if (!transaction.Commit())
        return false;
    entry = stored;
    return true;
}

// The genid is tested twice: on the entry passed in, and by the added SQL condition on the stored
// row, which catches an entry whose genid in memory differs from the table. No matching row gives
// false.
bool UpdateDirectEntry(const BankAccDetailInfo& entry)
{
    // Only a direct entry: a transfer's half changes with its transfer.
    return entry.genid == 0 && entry.bankproclistid > 0 &&
           g_localDb.ExecSql(TableOf<BankAccDetailInfo>().UpdateSql() + QStringLiteral(" and genid = 0"),
                             TableOf<BankAccDetailInfo>().UpdateValues(entry)) == 1;
}

// The id of a transfer's half matches no row here and gives false, so a transfer cannot lose one
// side this way.
bool DeleteDirectEntry(int bankproclistid)
{
    return g_localDb.ExecSql(
               QStringLiteral("delete from bankproclist where bankproclistid = ? and genid = 0"),
               {bankproclistid}) == 1;
}
