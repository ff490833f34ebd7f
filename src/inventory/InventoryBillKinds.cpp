/*
 * Describes to the print kit how outgoing and incoming stock bills are printed, and totals their
 * quantities. Each kind pairs the names of its head fields with their captions and takes its line
 * columns from StockLineColumns, so the two differ in their head fields and in the quantity
 * column. RegisterInventoryBillKinds hands both descriptions over.
 */
#include "inventory/InventoryBillKinds.h"

#include "common/BillKinds.h"
#include "data/Money.h"

namespace {

using F = BillFieldFormat;

// Stock lines print their warehouse and no prices; the quantity is the one of the bill's direction.
BillLineColumns StockLineColumns(const QString& quantity)
{
    BillLineColumns c;
    c.unit = QStringLiteral("productunit");
    c.num = quantity;
    c.customPrefix = QStringLiteral("inproductselfdef");
    c.warehouse = QStringLiteral("storagename");
    return c;
}

BillKind OutStorageKind()
{
    BillKind k;
    k.Name(kPrintOutStorage, QStringLiteral("outstorage"), QStringLiteral("出库单"),
           QStringLiteral("outstorage"), QStringLiteral("出库单"));
    k.fields = {{"outstoragetitle", u"出库主题"},
                {"outstorageno", u"出库单号"},
                {"storagename", u"仓库名称"},
                {"addpersion", u"填单人"},
                {"asstradetitle", u"关联订单"},
                {"outtime", u"出库时间", F::Day},
                {"outpersion", u"经办人"},
                {"addtime", u"填单时间"},
                {"summary", u"备注"},
                {kQuantityTotalField, QStringLiteral("数目合计")}};
    k.layout = BillLineLayout::Storage;
    // An outgoing bill prints outnum. Its innum is set to zero by
    // CDialogOutStorageBill::CompleteLines, so that column would show nothing useful here.
    k.lineColumns = StockLineColumns(QStringLiteral("outnum"));
    return k;
}

BillKind InStorageKind()
{
    BillKind k;
    k.Name(kPrintInStorage, QStringLiteral("instorage"), QStringLiteral("入库单"),
           QStringLiteral("instorage"), QStringLiteral("入库单"));
    k.fields = {{"instoragetitle", u"入库主题"},
                {"instorageno", u"入库单号"},
                {"storagename", u"库存名称"},
                {"addpersion", u"填单人"},
                {"asspurchase", u"关联采购"},
                {"assreturngoods", u"关联退货"},
                {"intime", u"入库时间", F::Day},
                {"inpersion", u"入库人"},
                {"addtime", u"填单时间"},
                {"summary", u"备注"},
                {kQuantityTotalField, QStringLiteral("数目合计")}};
    k.layout = BillLineLayout::Storage;
    k.lineColumns = StockLineColumns(QStringLiteral("innum"));
    return k;
}

} // namespace

QString StockQuantityTotalText(const std::vector<InStorageInfo>& lines, bool outgoing)
{
    double total = 0.0;
    for (const InStorageInfo& l : lines) {
        // Units are compared as text with the first line's. Lines of 3 and 2 in one unit total 5,
        // while one line in another unit makes the whole result empty. front() is read inside the
        // loop only, so an empty list never reaches it and gives the text for zero.
        if (l.productunit != lines.front().productunit)
            return {};
        total = AddQuantities(total, outgoing ? l.outnum : l.innum);
    }
    return QuantityText(total);
}

void RegisterInventoryBillKinds()
{
    RegisterBillKind(OutStorageKind());
    RegisterBillKind(InStorageKind());
}
