#include "finance/ReceiptStore.h"

#include "data/KeptColumns.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "data/SalesHelpers.h"
#include "data/StoredAmountSum.h"

namespace {

// What a stored row names, before it is rewritten or deleted, and its money.
struct Link
{
    bool found = false;
    int type = 0;
    int yewutype = 0;
    int tradeid = 0;
    YingShouRecordInfo money; // the amounts, the deduction and the account's money
};

Link StoredLink(int id)
{
    Link link;
    if (id < 1 ||
        !g_localDb.ExecQuery(QStringLiteral("select type, yewutype, tradeid, inmoneyrecord, "
                                            "outmoneyrecord, decpremoney, inbankmoney, outbankmoney "
                                            "from yingshourecord where yingshourecordid = ?"),
                             {id}))
        return link;
    if (g_localDb.GetRowCount() < 1)
        return link;
    link.found = true;
    g_localDb.GetIntField(QStringLiteral("type"), &link.type);
    g_localDb.GetIntField(QStringLiteral("yewutype"), &link.yewutype);
    g_localDb.GetIntField(QStringLiteral("tradeid"), &link.tradeid);
    ReadRow(&link.money);
    return link;
}

// Whether the row keeps the amount, the deduction and the kind it has stored, as they were read.
bool SameMoney(const YingShouRecordInfo& row, const Link& stored)
{
    return stored.found && row.type == stored.type && row.inmoneyrecord == stored.money.inmoneyrecord &&
           row.outmoneyrecord == stored.money.outmoneyrecord && row.decpremoney == stored.money.decpremoney;
}

bool NamesOrder(int type, int yewutype)
{
    return type == 0 && yewutype == 0;
}

} // namespace

void SetBankMoney(YingShouRecordInfo& record)
{
    // Amount and deduction as they are shown, one less the other.
    StoredAmountSum bank;
    bank.AddDouble(record.type == 1 ? record.outmoneyrecord : record.inmoneyrecord);
    bank.AddDouble(-record.decpremoney);
    const double money = bank.Rounded().ToDouble();
    record.inbankmoney = record.type == 1 ? 0.0 : money;
    record.outbankmoney = record.type == 1 ? money : 0.0;
}

bool UpdateLinkedPaidState(int type, int yewutype, int tradeid)
{
    if (tradeid < 1)
        return true;
    if (NamesOrder(type, yewutype))
        return UpdateTransactionPaidState(tradeid);
    if (type != 1)
        return true;
    if (!g_localDb.ExecQuery(QStringLiteral("select count(*) as n from purchase where purchaseid = ?"),
                             {tradeid}))
        return false;
    int n = 0;
    g_localDb.GetIntField(QStringLiteral("n"), &n);
    if (n == 0)
        return true; // no such purchase: nothing to keep in step
    bool ok = false;
    const MoneySum paid = PurchasePaidTotal(tradeid, &ok);
    // A total that could not be read writes nothing rather than "unpaid".
    return ok && UpdatePurchasePaidState(tradeid, paid);
}

bool StoreYingShouRecord(YingShouRecordInfo& record, const YingShouRecordInfo* asRead)
{
    YingShouRecordInfo row = record;
    SetBankMoney(row);
    if (asRead && row.yingshourecordid > 0) {
        // with the amount and deduction as they were read, the account's money as it was read
        if (row.type == asRead->type && row.inmoneyrecord == asRead->inmoneyrecord &&
            row.outmoneyrecord == asRead->outmoneyrecord && row.decpremoney == asRead->decpremoney) {
            row.inbankmoney = asRead->inbankmoney;
            row.outbankmoney = asRead->outbankmoney;
        }
        if (!ColumnsChanged(*asRead, row)) {
            record = row; // left as it was: nothing to write
            return true;
        }
    }
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    Link before;
    if (row.yingshourecordid > 0) {
        before = StoredLink(row.yingshourecordid);
        // The account's money follows a changed amount or deduction; with both as stored it stays
        // as it is stored.
        if (SameMoney(row, before)) {
            row.inbankmoney = before.money.inbankmoney;
            row.outbankmoney = before.money.outbankmoney;
        }
        if (!before.found || (asRead ? WriteChangedColumns(*asRead, row) : UpdateYingShouRecord(row)) != 1)
            return false;
    } else {
        if (InsertYingShouRecord(row) != 1)
            return false;
        row.yingshourecordid = static_cast<int>(GetLastInsertId());
        if (row.yingshourecordid < 1)
            return false;
    }
    const bool moved = before.found && (before.tradeid != row.tradeid || before.type != row.type ||
                                        before.yewutype != row.yewutype);
    // What the row names is paid as its receipts make it: kept in step when its money or its link
    // changed (a stored row whose other columns alone changed leaves it as it is stored).
    const bool paidStateMoves = !asRead || !before.found || moved || !SameMoney(row, before);
    if (paidStateMoves && !UpdateLinkedPaidState(row.type, row.yewutype, row.tradeid))
        return false;
    if (moved && !UpdateLinkedPaidState(before.type, before.yewutype, before.tradeid))
        return false;
    if (!transaction.Commit())
        return false;
    record = row;
    return true;
}

bool DeleteYingShouRecord(int yingshourecordid)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    const Link link = StoredLink(yingshourecordid);
    if (!link.found)
        return false;
    if (!g_localDb.Execute(QStringLiteral("delete from yingshourecord where yingshourecordid = ?"),
                           {yingshourecordid}))
        return false;
    return UpdateLinkedPaidState(link.type, link.yewutype, link.tradeid) && transaction.Commit();
}

bool LoadYingShouRecords(const QString& condition, const QVariantList& params,
                         std::vector<YingShouRecordInfo>* out)
{
    // stepped straight into the rows, the repeated texts decoded once
    return LoadTableRows(SqlCondition{condition, params}, out);
}
