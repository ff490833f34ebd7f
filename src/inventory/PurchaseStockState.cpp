/*
 * Compares what a purchase orders with what its kind-6 stock lines hold, both turned into base
 * units and summed per product. One sum serves two questions: over all the lines it tells what a
 * new bill still has to offer, over the booked ones whether the purchase is wholly in stock.
 * Storing or deleting a bill writes the bill first and works the state out afterwards in the same
 * transaction, so the state rests on the lines just written.
 */
#include "inventory/PurchaseStockState.h"

#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "data/StockHelpers.h"
#include "inventory/StockBillEditor.h"

namespace {

InStorageInfo StockLineOf(const PurchaseInfo& purchase, const PurchaseProductInfo& p, double num)
{
    InStorageInfo l;
    l.productid = p.productid;
    l.productname = p.productname;
    l.productno = p.productno;
    l.specs = p.specs;
    l.producttype = p.producttype;
    l.summary = p.summary;
    l.unitid = p.unitid;
    l.multunit = p.multunit;
    l.unitpercent = p.unitpercent > 0.0 ? p.unitpercent : 1.0;
    l.perprice = p.perprice;
    l.discount = p.discount;
    l.totalprice = p.totalprice;
    l.productunit = p.unit;
    l.innum = num;
    const QString selfdefs[12] = {p.selfdef0, p.selfdef1, p.selfdef2, p.selfdef3, p.selfdef4,  p.selfdef5,
                                  p.selfdef6, p.selfdef7, p.selfdef8, p.selfdef9, p.selfdef10, p.selfdef11};
    // The index stays within 0 to 11, the range for which StockLineSelfField returns a field and
    // not null.
    for (int i = 0; i < 12; ++i)
        *StockLineSelfField(l, i) = selfdefs[i];
    l.productpic = p.picpath;
    l.supplierorcustomer = purchase.supplier;
    l.puchaseid = purchase.purchaseid;
    l.tradepurchaseno = purchase.purchaseno;
    l.customersupplyerid = purchase.customerid;
    l.type = StockPurchaseIn;
    l.addpersion = g_currentUser.name;
    return l;
}

// A ratio of zero or less counts as 1, because PurchaseLinesToStock divides by it.
double RatioOf(const PurchaseProductInfo& p)
{
    return p.unitpercent > 0.0 ? p.unitpercent : 1.0;
}

double Found(const std::map<int, double>& sums, int productid)
{
    const auto found = sums.find(productid);
    return found == sums.end() ? 0.0 : found->second;
}

} // namespace

bool PurchaseStockedPerProduct(int purchaseid, bool bookedOnly, std::map<int, double>* sums)
{
    sums->clear();
    // Without a login the answer is an empty map and success, just as for a purchase that has no
    // stock lines.
    if (!g_currentUser.loggedIn)
        return true;
    std::vector<InStorageInfo> lines;
    const QString where = bookedOnly ? QStringLiteral("puchaseid = ? and type = 6 and isproc = 1")
                                     : QStringLiteral("puchaseid = ? and type = 6");
    if (!QueryRowsWhere(where, {purchaseid}, &lines))
        return false;
    for (const InStorageInfo& l : lines)
        (*sums)[l.productid] = AddQuantities((*sums)[l.productid], l.innum * l.unitpercent);
    return true;
}

std::vector<InStorageInfo> PurchaseLinesToStock(const PurchaseInfo& purchase,
                                                const std::vector<PurchaseProductInfo>& products)
{
    std::map<int, double> onBills;
    PurchaseStockedPerProduct(purchase.purchaseid, false, &onBills);
    std::vector<InStorageInfo> lines;
    // Example: two lines of one product order 5 and 2 at ratio 12, and 24 pieces are on bills. The
    // first wants 60 and is offered (60 - 24) / 12 = 3; that uses up the 24, so the second is
    // offered its full 2.
    for (const PurchaseProductInfo& p : products) {
        const double ratio = RatioOf(p);
        const double wanted = p.num * ratio;
        // Several lines of one product share what is on the bills, first come first served.
        double& stocked = onBills[p.productid];
        if (QuantityCovers(stocked, wanted)) {
            stocked -= wanted;
            continue;
        }
        lines.push_back(StockLineOf(purchase, p, (wanted - stocked) / ratio));
        stocked = 0.0;
    }
    return lines;
}

bool UpdatePurchaseStockState(PurchaseInfo& purchase)
{
    std::map<int, double> booked;
    if (!PurchaseStockedPerProduct(purchase.purchaseid, true, &booked))
        return false;
    std::map<int, double> wanted;
    for (const PurchaseProductInfo& p : LoadPurchaseProducts(purchase.purchaseid))
        wanted[p.productid] = AddQuantities(wanted[p.productid], p.num * RatioOf(p));
    // Stays 0 for a purchase without product lines, since nothing is then missing.
    int needinstorage = 0;
    for (const auto& [productid, quantity] : wanted)
        if (!QuantityCovers(Found(booked, productid), quantity)) {
            needinstorage = 1;
            break;
        }
    // The status can also go back: a paid purchase at 2 returns to 0 when a deleted bill leaves a
    // product short.
    int status = purchase.purchasestatus;
    if (status != 1)
        status = purchase.haspaid != 0 && needinstorage == 0 ? 2 : 0;
    if (SetPurchaseInStorageState(needinstorage, status, purchase.purchaseid) != 1)
        return false;
    // The caller's object changes only after the write has succeeded, so a false result leaves it
    // as it was.
    purchase.needinstorage = needinstorage;
    purchase.purchasestatus = status;
    return true;
}

bool UpdatePurchaseStockState(int purchaseid)
{
    std::vector<PurchaseInfo> found;
    if (!QueryRowsWhere(QStringLiteral("purchaseid = ?"), {purchaseid}, &found))
        return false;
    // A purchase deleted since its bill was made has no state to keep.
    return found.empty() || UpdatePurchaseStockState(found.front());
}

bool StoreInStorageBillOfPurchase(InStorageBillInfo& bill, std::vector<InStorageInfo>& lines)
{
    // Read before the bill is stored, because afterwards the former purchase could no longer be
    // found. A bill moved from purchase 3 to purchase 7 has to update both.
    const int formerPurchase =
        bill.instoragebillid > 0 ? LoadInStorageBill(bill.instoragebillid).asspurchaseid : 0;
    // The work is done on copies, so a failure at any step leaves the caller's bill and lines
    // unchanged.
    InStorageBillInfo written = bill;
    std::vector<InStorageInfo> writtenLines = lines;
    DbTransaction transaction;
    if (!transaction.ok() || !StoreInStorageBill(written, writtenLines))
        return false;
    for (int purchaseid : {formerPurchase, written.asspurchaseid})
        if (purchaseid > 0 && !UpdatePurchaseStockState(purchaseid))
            return false;
    if (!transaction.Commit())
        return false;
    bill = written;
    lines = std::move(writtenLines);
    return true;
}

bool DeleteInStorageBillOfPurchase(int instoragebillid)
{
    // The purchase has to be looked up before the delete removes the bill that names it.
    const int purchaseid = LoadInStorageBill(instoragebillid).asspurchaseid;
    DbTransaction transaction;
    // The chain stops at the first failure, so Commit is reached only when the delete and the
    // state update have both succeeded.
    return transaction.ok() && DeleteInStorageBillWithLines(instoragebillid) &&
           (purchaseid <= 0 || UpdatePurchaseStockState(purchaseid)) && transaction.Commit();
}
