/*
 * Keeps stock movements, the bills that own them and each product's running total in the local
 * database in agreement. The bill functions work on copies of what the caller passed, open one
 * transaction, match the given lines to the stored ones, move the totals by the net difference and
 * hand the copies back only after the commit. Single-row helpers touch just the table they name,
 * so a caller that uses them has to keep lines and totals in step itself. All statements go
 * through the shared g_localDb, and the result of a query is read to its end before the next
 * statement is issued.
 */
#include "data/StockHelpers.h"

#include "data/ListConditions.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/ProductHelpers.h"
#include "data/RowTables.h"
#include "platform/Clock.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

// Adds the line alone: even with isproc 1 the product's curstoragenum stays as it was, whereas
// StoreInStorageBill and StoreOutStorageBill move both.
int InsertInStorage(const InStorageInfo& s)
{
    return InsertRowReturningCount(s);
}

int UpdateInStorage(const InStorageInfo& s)
{
    return UpdateRow(s);
}

// Does not give back what a processed line had moved; the running total has to be corrected
// separately.
int DeleteInStorage(int instorageid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from instorage where instorageid = ?"), {instorageid});
}

// Flips the flag without moving any total. Called before CarryOutStockBill, it leaves that
// function no isproc 0 lines to find, so their quantities would never reach curstoragenum.
int MarkInStorageProcessed(int instoragebillid, int type)
{
    return g_localDb.ExecSql(
        QStringLiteral("update instorage set isproc = 1 where instoragebillid = ? and type = ?"),
        {instoragebillid, type});
}

bool CarryOutStockBill(int instoragebillid, int type)
{
    // Opened before the lines are read, so reading, moving and marking form one unit. Each early
    // return below skips Commit.
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    // The isproc = 0 filter keeps a repeated call from counting twice: the second run finds no
    // lines, moves nothing and still succeeds.
    if (!g_localDb.ExecQuery(QStringLiteral("select productid, innum, outnum, unitpercent from instorage "
                                            "where instoragebillid = ? and type = ? and isproc = 0"),
                             {instoragebillid, type}))
        return false;
    struct Change
    {
        int productid;
        double quantity;
    };
    // Collected first because the updates run on the same g_localDb whose rows the loop is
    // stepping through.
    std::vector<Change> changes;
    g_localDb.GetRowCount();
    while (!g_localDb.IsEof()) {
        Change c{0, 0.0};
        double innum = 0.0, outnum = 0.0, unitpercent = 0.0;
        g_localDb.GetIntField(QStringLiteral("productid"), &c.productid);
        g_localDb.GetFloatField(QStringLiteral("innum"), &innum);
        g_localDb.GetFloatField(QStringLiteral("outnum"), &outnum);
        g_localDb.GetFloatField(QStringLiteral("unitpercent"), &unitpercent);
        InStorageInfo line;
        line.type = type;
        // The stored flag is still 0, for which StockEffectOfLine would return 0; the line is
        // valued as it will count once carried out. An out-kind line with outnum 2 and unitpercent
        // 12 gives -24.
        line.isproc = 1;
        line.innum = innum;
        line.outnum = outnum;
        line.unitpercent = unitpercent;
        c.quantity = StockEffectOfLine(line);
        changes.push_back(c);
        g_localDb.NextRow();
    }
    // A failed statement stops the bill, while a product that no longer exists just changes
    // no row.
    for (const Change& c : changes)
        if (!g_localDb.Execute(
                QStringLiteral("update product set curstoragenum = curstoragenum + (?) where productid = ?"),
                {c.quantity, c.productid}))
            return false;
    if (!g_localDb.Execute(
            QStringLiteral("update instorage set isproc = 1 where instoragebillid = ? and type = ?"),
            {instoragebillid, type}))
        return false;
    return transaction.Commit();
}

int InsertInStorageBill(const InStorageBillInfo& b)
{
    return InsertRowReturningCount(b);
}

InStorageBillInfo LoadInStorageBill(int instoragebillid)
{
    return LoadRowById<InStorageBillInfo>(instoragebillid);
}

int InsertOutStorageBill(const OutStorageBillInfo& b)
{
    return InsertRowReturningCount(b);
}

OutStorageBillInfo LoadOutStorageBill(int outstoragebillid)
{
    return LoadRowById<OutStorageBillInfo>(outstoragebillid);
}

// Changes the bill row only; whether its lines count as stock depends on their own isproc.
int SetOutStorageBillStatus(int outstoragestatus, int outstoragebillid)
{
    return g_localDb.ExecSql(
        QStringLiteral("update outstoragebill set outstoragestatus = ? where outstoragebillid = ?"),
        {outstoragestatus, outstoragebillid});
}

// The unit ratio is not applied here, so the quantity must already be in base units: 2 packs of 12
// are passed as 24.
int IncreaseProductStock(int productid, double quantity)
{
    return g_localDb.ExecSql(
        QStringLiteral("update product set curstoragenum = curstoragenum + (?) where productid = ?"),
        {quantity, productid});
}

int DecreaseProductStock(int productid, double quantity)
{
    return g_localDb.ExecSql(
        QStringLiteral("update product set curstoragenum = curstoragenum - (?) where productid = ?"),
        {quantity, productid});
}

bool CheckStockForOut(int productid, const QString& storagename, double outnum, QString* message)
{
    QString ignored;
    if (!message)
        message = &ignored;
    // Because of the group by, a product without processed movements in this storage yields no row
    // at all, and the zeros set below stand as its stock.
    if (!g_localDb.ExecQuery(
            QStringLiteral("select productid, sum(innum * unitpercent) as curinnum, "
                           "sum(outnum * unitpercent) as curoutnum from instorage where isproc = 1 and "
                           "productid = ? and storagename = ? group by productid"),
            {productid, storagename})) {
        *message = QStringLiteral("查询数据库产品表失败");
        return false;
    }
    double curinnum = 0.0;
    double curoutnum = 0.0;
    if (g_localDb.GetRowCount() > 0) {
        while (!g_localDb.IsEof()) {
            g_localDb.GetFloatField(QStringLiteral("curinnum"), &curinnum);
            g_localDb.GetFloatField(QStringLiteral("curoutnum"), &curoutnum);
            g_localDb.NextRow();
        }
    }
    // For example, 3 in at ratio 12 and 10 out at ratio 1 leave 36 - 10 = 26.
    const double stock = curinnum - curoutnum;
    if (QuantityCovers(stock, outnum))
        return true;
    *message = QString::asprintf("库存数目%.2f小于出库数目%.2f", stock, outnum);
    return false;
}

// A result of 0 can mean no movements, balanced movements or a failed query; a caller that must
// tell these apart cannot use this value alone.
double GetStockTotals(int productid, const QString& storagename)
{
    const SqlCondition upToToday = DayUpToCondition(QStringLiteral("intime"), TodayText());
    // The date condition's parameters are appended last because its placeholders come last in the
    // text. The parentheses around it keep an "or" inside it from loosening the product and
    // storage filters.
    if (!g_localDb.ExecQuery(
            QStringLiteral("select storagename, productid, sum(innum * unitpercent) as totalinnum, "
                           "sum(outnum * unitpercent) as totaloutnum from instorage where isproc = 1 and "
                           "productid = ? and storagename = ? and (") +
                upToToday.sql + QStringLiteral(") group by storagename, productid"),
            QVariantList{productid, storagename} + upToToday.params))
        return 0.0;
    double result = 0.0;
    if (g_localDb.GetRowCount() == 0)
        return result;
    while (!g_localDb.IsEof()) {
        double totalinnum = 0.0;
        double totaloutnum = 0.0;
        g_localDb.GetFloatField(QStringLiteral("totalinnum"), &totalinnum);
        g_localDb.GetFloatField(QStringLiteral("totaloutnum"), &totaloutnum);
        result = totalinnum - totaloutnum;
        g_localDb.NextRow();
    }
    return result;
}

ProductInfo LoadProduct(int productid)
{
    return LoadRowById<ProductInfo>(productid);
}

// Only the column of the line's kind is read: innum 3 at ratio 12 gives 36 for an in-kind, outnum
// 5 at ratio 1 gives -5 for an out-kind. The SQL sums in this code subtract outnum from innum
// whatever the kind, so both agree only while the other column is 0.
double StockEffectOfLine(const InStorageInfo& line)
{
    if (line.isproc != 1)
        return 0.0;
    return IsStockInKind(line.type) ? line.innum * line.unitpercent : -(line.outnum * line.unitpercent);
}

namespace {

// What the stored processed lines of one bill took out of a storage, per product, in base units.
bool StoredOutPerProduct(int billId, int type, const QString& storagename, std::map<int, double>* out)
{
    // A bill not stored yet has taken nothing, so the map stays as given and that counts as
    // success.
    if (billId <= 0)
        return true;
    if (!g_localDb.ExecQuery(
            QStringLiteral("select productid, sum(outnum * unitpercent) as taken from instorage "
                           "where instoragebillid = ? and type = ? and isproc = 1 and "
                           "storagename = ? group by productid"),
            {billId, type, storagename}))
        return false;
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        int productid = 0;
        double taken = 0.0;
        g_localDb.GetIntField(QStringLiteral("productid"), &productid);
        g_localDb.GetFloatField(QStringLiteral("taken"), &taken);
        (*out)[productid] += taken;
    }
    return true;
}

// What a line counted before the store. The product is kept beside the effect because an edited
// line may name another product, and the old effect must go back to the old one.
struct StoredLine
{
    int productid = 0;
    // Signed, in base units; 0 for a line that was not processed.
    double effect = 0.0;
};

// The stored lines of a bill of one kind, by their id.
bool LoadStoredLines(int billId, int type, std::map<int, StoredLine>* out)
{
    if (billId <= 0)
        return true;
    std::vector<InStorageInfo> rows;
    if (!QueryRowsWhere(QStringLiteral("instoragebillid = ? and type = ?"), {billId, type}, &rows))
        return false;
    for (const InStorageInfo& r : rows)
        (*out)[r.instorageid] = {r.productid, StockEffectOfLine(r)};
    return true;
}

// Issues one update per product with its net change. A product whose old and new effects cancel,
// such as -24 + 24, is skipped.
bool MoveRunningTotals(const std::map<int, double>& delta)
{
    for (const auto& [productid, quantity] : delta)
        if (quantity != 0.0 &&
            !g_localDb.Execute(
                QStringLiteral("update product set curstoragenum = curstoragenum + (?) where productid = ?"),
                {quantity, productid}))
            return false;
    return true;
}

// The lines of a bill and the running totals, inside the caller's transaction.
bool StoreStockLines(int billId, int type, std::vector<InStorageInfo>& lines)
{
    std::map<int, StoredLine> stored;
    if (!LoadStoredLines(billId, type, &stored))
        return false;
    std::set<int> kept;
    // Checked before any line is written: an id not among this bill's stored lines, or one given
    // twice, refuses the store. A repeated id would take the old effect back once but add a new
    // one twice.
    for (const InStorageInfo& line : lines)
        if (line.instorageid > 0 &&
            (!stored.count(line.instorageid) || !kept.insert(line.instorageid).second))
            return false;
    // Every old effect is taken back and every new one added. An in-kind line edited from 10 to 4
    // nets -10 + 4 = -6; the same line moved from product 7 to product 9 gives -10 for 7 and +10
    // for 9.
    std::map<int, double> delta;
    for (const auto& [id, old] : stored) {
        delta[old.productid] -= old.effect;
        if (!kept.count(id) &&
            !g_localDb.Execute(QStringLiteral("delete from instorage where instorageid = ?"), {id}))
            return false;
    }
    for (InStorageInfo& line : lines) {
        // The bill's id and kind overwrite whatever the line carried, and the kind must be set
        // before StockEffectOfLine reads it to choose the sign.
        line.instoragebillid = billId;
        line.type = type;
        delta[line.productid] += StockEffectOfLine(line);
        if (line.instorageid > 0) {
            if (UpdateRow(line) != 1)
                return false;
            continue;
        }
        if (InsertRowReturningCount(line) != 1)
            return false;
        // Read straight after the insert, before another insert replaces the last id.
        line.instorageid = static_cast<int>(GetLastInsertId());
    }
    return MoveRunningTotals(delta);
}

// The id is reached through a member pointer because the two bill types name that field
// differently. hasFillEntries must be false for out-storage bills: the clean-up matches
// serialinput by instoragebillid alone, and an in-storage bill may have the same number.
template <class Bill>
bool StoreStockBill(Bill& bill, int Bill::*idMember, int type, std::vector<InStorageInfo>& lines,
                    bool hasFillEntries)
{
    // All changes, new ids included, go into copies, so a failure at any step leaves the caller's
    // bill and lines as they were.
    Bill written = bill;
    std::vector<InStorageInfo> writtenLines = lines;
    DbTransaction transaction;
    bool ok = transaction.ok();
    if (ok && written.*idMember > 0) {
        ok = UpdateRow(written) == 1;
    } else if (ok) {
        ok = InsertRowReturningCount(written) == 1;
        written.*idMember = ok ? static_cast<int>(GetLastInsertId()) : 0;
        // A positive id is required before going on, since LoadStoredLines treats anything else as
        // a bill without stored lines.
        ok = ok && written.*idMember > 0;
    }
    // Fill entries are dropped after the lines are stored, because the statement decides by the
    // lines then present in instorage.
    ok = ok && StoreStockLines(written.*idMember, type, writtenLines) &&
         (!hasFillEntries || DropStrayFillEntries(written.*idMember, type));
    if (!ok || !transaction.Commit())
        return false;
    bill = written;
    lines = std::move(writtenLines);
    return true;
}

// Storing an empty list removes every line and gives its effect back: a processed in-kind line of
// 24 lowers the total by 24. Table and column names cannot be bound as parameters, so they are put
// into the SQL text and must be fixed names from the code.
bool DeleteStockBill(const QString& table, const QString& idColumn, int billId, int type, bool hasFillEntries)
{
    DbTransaction transaction;
    std::vector<InStorageInfo> none;
    return transaction.ok() && StoreStockLines(billId, type, none) &&
           (!hasFillEntries || DropStrayFillEntries(billId, type)) &&
           g_localDb.Execute(QStringLiteral("delete from %1 where %2 = ?").arg(table, idColumn), {billId}) &&
           transaction.Commit();
}

} // namespace

bool CheckOutBillStock(const std::vector<InStorageInfo>& lines, const QString& storagename, int billId,
                       int type, QString* message)
{
    QString ignored;
    if (!message)
        message = &ignored;
    std::map<int, double> before;
    if (!StoredOutPerProduct(billId, type, storagename, &before)) {
        *message = QStringLiteral("查询数据库产品表失败");
        return false;
    }
    // Summed per product first: with 5 in stock, lines of 3 and 4 would each pass alone, but
    // together they need 7.
    std::map<int, double> needed;
    for (const InStorageInfo& line : lines)
        needed[line.productid] += line.outnum * line.unitpercent;
    std::set<int> checked;
    for (const InStorageInfo& line : lines) {
        if (!checked.insert(line.productid).second)
            continue;
        // The stock figure already lacks what the stored bill took. If that was 10, 5 remain and
        // the bill now asks for 12, the need is 2 and it passes. A product the bill did not take
        // from this storage before reads as 0 here, and a reduced quantity gives a negative need.
        const double need = needed[line.productid] - before[line.productid];
        QString text;
        if (!CheckStockForOut(line.productid, storagename, need, &text)) {
            *message = line.productname + QStringLiteral(": ") + text;
            return false;
        }
    }
    return true;
}

// With no lines left the subselect is empty and "not in" holds for every entry of the bill.
// Deleting no rows is a normal outcome, so the result is whether the statement ran, not a row
// count.
bool DropStrayFillEntries(int instoragebillid, int type)
{
    return g_localDb.Execute(
        QStringLiteral("delete from serialinput where instoragebillid = ? and productid not in "
                       "(select productid from instorage where instoragebillid = ? and type = ?)"),
        {instoragebillid, instoragebillid, type});
}

// Stored lines are looked up under bill.intype, so a stored bill has to keep the kind its lines
// were written with; under another kind their ids are not found and the store is refused.
bool StoreInStorageBill(InStorageBillInfo& bill, std::vector<InStorageInfo>& lines)
{
    return StoreStockBill(bill, &InStorageBillInfo::instoragebillid, bill.intype, lines, true);
}

bool StoreOutStorageBill(OutStorageBillInfo& bill, std::vector<InStorageInfo>& lines)
{
    return StoreStockBill(bill, &OutStorageBillInfo::outstoragebillid, bill.outtype, lines, false);
}

// The kind needed to find the lines comes from the stored bill rather than from the caller.
// Without a positive id in the loaded bill nothing is deleted.
bool DeleteInStorageBillWithLines(int instoragebillid)
{
    const InStorageBillInfo bill = LoadInStorageBill(instoragebillid);
    return bill.instoragebillid > 0 &&
           DeleteStockBill(QStringLiteral("instoragebill"), QStringLiteral("instoragebillid"),
                           instoragebillid, bill.intype, true);
}

bool DeleteOutStorageBillWithLines(int outstoragebillid)
{
    const OutStorageBillInfo bill = LoadOutStorageBill(outstoragebillid);
    return bill.outstoragebillid > 0 &&
           DeleteStockBill(QStringLiteral("outstoragebill"), QStringLiteral("outstoragebillid"),
                           outstoragebillid, bill.outtype, false);
}

namespace {

// The check's counted lines against its stored ones: ids kept, a re-counted product taking over
// its stored line, what is no longer counted deleted.
bool StoreCheckLines(int checkId, std::vector<ProductCheckInfo>& lines)
{
    std::vector<ProductCheckInfo> stored;
    if (!QueryRowsWhere(QStringLiteral("checkstorageid = ?"), {checkId}, &stored))
        return false;
    std::set<int> kept;
    // Lines that name their stored row claim it first, so a new line earlier in the list cannot
    // take over a row that a later one refers to.
    for (const ProductCheckInfo& line : lines) {
        if (line.productcheckid <= 0)
            continue;
        const bool known = std::any_of(stored.begin(), stored.end(), [&](const ProductCheckInfo& s) {
            return s.productcheckid == line.productcheckid;
        });
        if (!known || !kept.insert(line.productcheckid).second)
            return false;
    }
    for (ProductCheckInfo& line : lines) {
        if (line.productcheckid > 0)
            continue;
        // The insert both tests whether the row is free and claims it. The product comparison has
        // to come first, or rows of other products would be claimed and escape the delete below.
        // Of two new lines for a product with one stored row, the first takes it over and the
        // second is inserted.
        for (const ProductCheckInfo& s : stored)
            if (s.productid == line.productid && kept.insert(s.productcheckid).second) {
                line.productcheckid = s.productcheckid;
                break;
            }
    }
    // Has to follow the take-over pass, which decides the rows that are reused; before it, they
    // would be deleted and their later update would fail.
    for (const ProductCheckInfo& s : stored)
        if (!kept.count(s.productcheckid) &&
            !g_localDb.Execute(QStringLiteral("delete from productcheck where productcheckid = ?"),
                               {s.productcheckid}))
            return false;
    for (ProductCheckInfo& line : lines) {
        // In productcheck the owning check's storagecheckid is held in the column checkstorageid.
        line.checkstorageid = checkId;
        if (line.productcheckid > 0) {
            if (UpdateRow(line) != 1)
                return false;
            continue;
        }
        if (InsertRowReturningCount(line) != 1)
            return false;
        line.productcheckid = static_cast<int>(GetLastInsertId());
    }
    return true;
}

} // namespace

bool StoreStockCheck(StorageCheckInfo& check, std::vector<ProductCheckInfo>& lines)
{
    // Copies again, so ids assigned during a store that fails do not reach the caller.
    StorageCheckInfo written = check;
    std::vector<ProductCheckInfo> writtenLines = lines;
    DbTransaction transaction;
    bool ok = transaction.ok();
    if (ok && written.storagecheckid > 0) {
        ok = UpdateRow(written) == 1;
    } else if (ok) {
        ok = InsertRowReturningCount(written) == 1;
        written.storagecheckid = ok ? static_cast<int>(GetLastInsertId()) : 0;
        // The lines are stored under this id, so a check without a positive one stops here.
        ok = ok && written.storagecheckid > 0;
    }
    ok = ok && StoreCheckLines(written.storagecheckid, writtenLines);
    if (!ok || !transaction.Commit())
        return false;
    check = written;
    lines = std::move(writtenLines);
    return true;
}

// Succeeds for an id that is not stored as well, since deleting no rows is not a failure; the bill
// deletes return false in that case.
bool DeleteStockCheck(int storagecheckid)
{
    DbTransaction transaction;
    return transaction.ok() &&
           g_localDb.Execute(QStringLiteral("delete from productcheck where checkstorageid = ?"),
                             {storagecheckid}) &&
           g_localDb.Execute(QStringLiteral("delete from storagecheck where storagecheckid = ?"),
                             {storagecheckid}) &&
           transaction.Commit();
}
