/*
 * Stores, deletes and converts quotations, each made of a quotation row, its product lines and one
 * set of contract fields. New and changed quotations both go through QuoteStore, which writes the
 * three parts in one transaction and gives ids back to the caller only on success. Deleting
 * removes the same three parts together. Turning a quotation into an order builds the order in
 * memory and leaves the storing to the order editor. QuotationLineColumns maps the product
 * catalogue to the cells of a quotation line.
 */
#include "sales/QuotationStore.h"

#include "common/ViewRegistry.h"
#include "common/WorkingPane.h"
#include "data/BillLines.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SalesHelpers.h"
#include "lists/BillLineNumberItem.h"
#include "lists/MessageRecordDeclare.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "sales/OrderEditing.h"

#include <algorithm>

template <> const RowTable<DeclareContactInfo>& TableOf<DeclareContactInfo>()
{
    using Row = DeclareContactInfo;
    // Built on the first call and shared by later ones. The key stands apart from the other
    // columns; a field of the row that is not bound here is not part of the table's description.
    static const RowTable<Row> table("declarecontact", BIND_COLUMN(declarecontactid),
                                     {BIND_COLUMN(customerid), BIND_COLUMN(declarepriceid),
                                      BIND_COLUMN(contactno), BIND_COLUMN(selfdef0), BIND_COLUMN(selfdef1),
                                      BIND_COLUMN(selfdef2), BIND_COLUMN(selfdef3), BIND_COLUMN(selfdef4),
                                      BIND_COLUMN(selfdef5), BIND_COLUMN(selfdef6)});
    return table;
}

QString QuotationQueryFailedText()
{
    return QStringLiteral("查询数据库 declareprice失败");
}

QString QuotationDeleteRefusedText()
{
    return QStringLiteral("您没有删除报价的权限");
}

QString QuotationSelectToModifyText()
{
    return QStringLiteral("请选择修改的报价");
}

QString QuotationTotalsText(int count, MoneySum total)
{
    return QStringLiteral("数目: %1, 总金额: %2").arg(count).arg(total.Text());
}

QString QuotationExportRefusedText()
{
    return QStringLiteral("你没有权限导出数据到Excel");
}

namespace {

QString QuoteSaveFailedText()
{
    return QStringLiteral("保存报价记录失败");
}

bool QuoteExec(const QString& sql, const QVariantList& params)
{
    return g_localDb.Execute(sql, params);
}

// Writes the contract fields of a stored quotation: the row it has, or a new one.
bool QuoteStoreContract(int declarepriceid, int customerid, DeclareContactInfo& contract)
{
    // Whatever ids the contract came with, it is tied to the quotation and customer being stored.
    contract.declarepriceid = declarepriceid;
    contract.customerid = customerid;
    // Looked up by quotation, not by the contract's own id, so saving again updates the row it has
    // instead of adding a second one.
    const DeclareContactInfo existing = LoadQuotationContract(declarepriceid);
    if (existing.declarecontactid > 0) {
        contract.declarecontactid = existing.declarecontactid;
        return UpdateRow(contract) == 1;
    }
    if (InsertRowReturningCount(contract) != 1)
        return false;
    // Read straight after the insert, before another insert can change the last id.
    contract.declarecontactid = static_cast<int>(GetLastInsertId());
    return true;
}

// The quotation (inserted when it has no id yet), its lines and its contract fields, all or
// nothing; lines and contract take their ids only when everything was stored.
bool QuoteStore(DeclarePriceInfo& quotation, std::vector<DeclareProductInfo>& lines,
                DeclareContactInfo& contract)
{
    // The work is done on copies. If a later step fails, the caller's lines and contract do not
    // keep ids of rows that were never committed.
    std::vector<DeclareProductInfo> stored = lines;
    DeclareContactInfo storedContract = contract;
    const bool isNew = quotation.declarepriceid <= 0;
    int id = quotation.declarepriceid;
    bool ok = false;
    {
        DbTransaction transaction;
        ok = transaction.ok();
        if (ok && isNew) {
            ok = InsertDeclarePrice(quotation) == 1;
            // The new id is needed by the lines and the contract, so the quotation row goes first.
            // On failure ok is false and the steps below are skipped.
            id = ok ? static_cast<int>(GetLastInsertId()) : 0;
        } else if (ok) {
            ok = UpdateRow(quotation) == 1;
        }
        for (DeclareProductInfo& line : stored)
            line.customerid = quotation.customerid;
        ok = ok && StoreBillLines(&DeclareProductInfo::declarepriceid, id, stored);
        // The commit is the last link of the chain, so it runs only when every write before it
        // succeeded. Otherwise the block ends without one and nothing is kept.
        ok = ok && QuoteStoreContract(id, quotation.customerid, storedContract) && transaction.Commit();
    }
    // Told once the transaction is over: nothing is held while the message is up.
    if (!ok) {
        ShowMessage(QuoteSaveFailedText());
        return false;
    }
    // From here on everything is committed and the caller's objects may take the ids.
    quotation.declarepriceid = id;
    lines = std::move(stored);
    contract = storedContract;
    return true;
}

// The cell of the quotation line record (and +4 of the quoted-products record) that shows a
// catalogue field; -1 for a field it has no cell for.
int QuoteLineCellOf(const QString& field)
{
    // The position in this table is the cell number: productname is 0, purchasenum 5, totalprice
    // 8. The order must match the record.
    static const char* const kFixed[] = {"productname", "productno", "specs",    "producttype", "unit",
                                         "purchasenum", "perprice",  "discount", "totalprice"};
    for (int i = 0; i < 9; ++i)
        if (field.compare(QLatin1String(kFixed[i]), Qt::CaseInsensitive) == 0)
            return i;
    if (field.startsWith(QLatin1String("selfdef"), Qt::CaseInsensitive)) {
        bool ok = false;
        // The seven letters of "selfdef" are cut off and the rest must be a number from 0 to 11,
        // which follows the nine fixed cells: selfdef3 gives 9 + 3 = 12, while selfdef12 gives -1.
        const int n = field.mid(7).toInt(&ok);
        if (ok && n >= 0 && n < 12)
            return 9 + n;
    }
    return -1;
}

} // namespace

DeclareContactInfo LoadQuotationContract(int declarepriceid)
{
    const std::vector<DeclareContactInfo> rows =
        LoadRowsWhere<DeclareContactInfo>(QStringLiteral("declarepriceid = ?"), {declarepriceid});
    // No row gives a default contract rather than an error; QuoteStoreContract tells the two apart
    // by declarecontactid.
    return rows.empty() ? DeclareContactInfo() : rows.front();
}

bool StoreNewQuotation(DeclarePriceInfo& quotation, std::vector<DeclareProductInfo>& lines,
                       DeclareContactInfo& contract)
{
    DeclarePriceInfo stored = quotation;
    // An id of 0 makes QuoteStore insert, even when the caller passes a quotation that already has
    // one. The caller's quotation changes only in its id, and only on success.
    stored.declarepriceid = 0;
    if (!QuoteStore(stored, lines, contract))
        return false;
    quotation.declarepriceid = stored.declarepriceid;
    return true;
}

bool StoreChangedQuotation(const DeclarePriceInfo& quotation, std::vector<DeclareProductInfo>& lines,
                           DeclareContactInfo& contract)
{
    DeclarePriceInfo stored = quotation;
    // A quotation without an id is refused here, without a message; otherwise QuoteStore would
    // insert it as a new one.
    return stored.declarepriceid > 0 && QuoteStore(stored, lines, contract);
}

bool DeleteQuotations(const std::vector<int>& declarepriceids)
{
    bool ok = false;
    {
        DbTransaction transaction;
        ok = transaction.ok();
        for (int id : declarepriceids) {
            // Once one statement fails, ok stays false and the remaining quotations are skipped as
            // well. Without the commit the earlier deletes do not last either, so the whole
            // selection goes or none of it.
            ok = ok && QuoteExec(QStringLiteral("delete from declareprice where declarepriceid = ?"), {id}) &&
                 QuoteExec(QStringLiteral("delete from declareproduct where declarepriceid = ?"), {id}) &&
                 QuoteExec(QStringLiteral("delete from declarecontact where declarepriceid = ?"), {id});
        }
        ok = ok && transaction.Commit();
    }
    if (!ok) {
        ShowMessage(QStringLiteral("删除报价记录失败"));
        return false;
    }
    return true;
}

bool DeleteQuotationsOfRows(const std::vector<ReportRecord*>& records)
{
    // All ids are gathered before anything is deleted. A single record of another kind ends the
    // call with false and leaves every quotation in place.
    std::vector<int> ids;
    for (ReportRecord* record : records) {
        auto* r = dynamic_cast<CMessageRecordDeclare*>(record);
        if (!r)
            return false;
        DeclarePriceInfo q;
        r->GetInfo(r->GetIndex(), &q);
        ids.push_back(q.declarepriceid);
    }
    return DeleteQuotations(ids);
}

bool CreateOrderFromQuotation(QWidget* parent, const DeclarePriceInfo& quotation, TransactionInfo* stored)
{
    OrderEditRequest request;
    // A reference into the request: what is filled in here is what the editor receives, and what
    // the editor leaves there is what the caller gets through stored.
    TransactionInfo& order = request.order;
    const CustomerInfo customer = LoadCustomer(quotation.customerid);
    order.customerid = quotation.customerid;
    // The customer's present data is preferred. When the customer cannot be loaded, the contact,
    // company and phone kept on the quotation are used instead.
    if (customer.customerid > 0) {
        order.contactorname = customer.contactor;
        order.compname = customer.companyname;
        order.compphone = customer.phone;
        order.fax = customer.fax;
        order.addr = customer.address;
    } else {
        order.contactorname = quotation.contactorname;
        order.compname = quotation.compname;
        order.compphone = quotation.phone;
        order.fax = quotation.customertype;
    }
    MoneySum done, profits;
    for (const DeclareProductInfo& q : LoadDeclareProducts(quotation.declarepriceid)) {
        TransactionProductInfo line;
        line.includetax = q.includetax;
        line.discount = q.discount;
        line.num = q.num;
        line.perprice = q.perprice;
        line.totalprice = q.totalprice;
        line.customerid = q.customerid;
        line.productid = q.productid;
        line.productno = q.productno;
        line.productname = q.productname;
        line.specs = q.specs;
        line.producttype = q.producttype;
        line.summary = q.summary;
        line.unit = q.unit;
        line.multunit = q.multunit;
        line.multspecs = q.multspecs;
        line.unitid = q.unitid;
        line.unitpercent = q.unitpercent;
        line.picpath = q.picpath;
        const QString* selfs[] = {&q.declareproductself0, &q.declareproductself1,  &q.declareproductself2,
                                  &q.declareproductself3, &q.declareproductself4,  &q.declareproductself5,
                                  &q.declareproductself6, &q.declareproductself7,  &q.declareproductself8,
                                  &q.declareproductself9, &q.declareproductself10, &q.declareproductself11};
        // Both arrays run in the same order and are paired by index, so declareproductself4 goes
        // to selfdef4. A change in one needs the same change in the other.
        QString* targets[] = {&line.selfdef0, &line.selfdef1, &line.selfdef2,  &line.selfdef3,
                              &line.selfdef4, &line.selfdef5, &line.selfdef6,  &line.selfdef7,
                              &line.selfdef8, &line.selfdef9, &line.selfdef10, &line.selfdef11};
        for (int i = 0; i < 12; ++i)
            *targets[i] = *selfs[i];
        line.basecost0 = q.costprice;
        // Worked out from the quoted total and the goods' cost, with no other costs given. One
        // line without a storable profit stops the whole conversion, before the editor opens and
        // before anything is stored.
        const std::optional<Money> profit =
            BillLineProfit(q.totalprice, q.num, q.unitpercent, q.costprice, {}, {});
        if (!profit) {
            // The line's profit at the goods' cost is beyond what the cents keep: no line of an
            // order. The message names that profit.
            ShowMessage(TypedAmountRefusedText(
                QStringLiteral("利润"),
                BillLineProfitText(q.totalprice, q.num, q.unitpercent, q.costprice, {}, {}),
                NumberRefusal::TooLarge));
            return false;
        }
        line.profits = profit->ToDouble();
        order.productnum = AddQuantities(order.productnum, q.num);
        // Amounts are added as Money and turned back to double once after the loop, so the order's
        // total agrees with the sum of its lines.
        done += Money::FromDouble(q.totalprice);
        profits += Money::FromDouble(line.profits);
        request.lines.push_back(line);
    }
    order.doneprice = done.ToDouble();
    order.totalprofits = profits.ToDouble();
    order.yingshouprice = order.doneprice;

    // The order list takes the working pane, also when the editor is then cancelled.
    SelectWorkingPaneItem(QStringLiteral("成交记录"));
    // The editor stores the order, its lines and the return visit asked for, all or nothing.
    request.addAfterSalesPlan = true;
    // Cancelled or failed, nothing is handed back and the list is not told to reload.
    if (!RunOrderEditor(parent, request))
        return false;
    // Callers that do not need the new order may pass null.
    if (stored)
        *stored = order;
    // The order list shows the new order: a list the navigation keeps is told to reload.
    if (QWidget* view = SelectWorkingPaneItem(QStringLiteral("成交记录"))) {
        // A pane without INavigationTarget is left as it is; the order is stored all the same and
        // the result stays true.
        if (auto* target = dynamic_cast<INavigationTarget*>(view)) {
            NavigationEntry entry;
            entry.reused = true;
            target->ApplyNavigation(entry);
        }
    }
    return true;
}

// Built from the stored product catalogue, so captions, visibility and order follow it. itemOffset
// shifts every cell for a record that has cells of its own in front: with 4, productname moves
// from cell 0 to cell 4.
std::vector<ReportColumnInfo> QuotationLineColumns(int itemOffset)
{
    struct Renamed
    {
        const char* row;
        const char* field;
        const char16_t* caption;
    };
    // A quotation line has numbers the product catalogue lacks, so four catalogue rows lend their
    // places to them. The costprice row, for one, becomes the quantity column.
    static const Renamed kNumbers[] = {{"costprice", "purchasenum", u"数目"},
                                       {"declareprice", "perprice", u"单价"},
                                       {"isused", "discount", u"折扣"},
                                       {"remindmin", "totalprice", u"总价"}};
    static const char* const kSkipped[] = {"productpic", "curstorage", "minnum", "remindmax", "maxnum"};
    std::vector<ReportColumnInfo> columns;
    for (const ColumnFieldInfo& row : LoadProductColumns()) {
        if (std::any_of(std::begin(kSkipped), std::end(kSkipped), [&row](const char* s) {
                return row.dbname.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
            }))
            continue;
        ReportColumnInfo c;
        c.caption = row.caption;
        c.fieldName = row.dbname;
        c.shown = row.isshow;
        c.columnType = row.columntype;
        c.inStorageFill = row.instoragefill;
        for (const Renamed& n : kNumbers) {
            if (row.dbname.compare(QLatin1String(n.row), Qt::CaseInsensitive) == 0) {
                c.fieldName = QLatin1String(n.field);
                c.caption = QString::fromUtf16(n.caption);
                // The settings stored for the lent row belong to another field, so they are reset,
                // and the column is always shown.
                c.columnType = 0;
                c.inStorageFill = 0;
                c.shown = 1;
                c.keepShown = 1;
            }
        }
        // Each column shows the cell of its own field, wherever the catalogue puts it.
        const int cell = QuoteLineCellOf(c.fieldName);
        // The cell is found by the name after renaming: the costprice row is now purchasenum, cell
        // 5, and an offset of 4 makes it 9. A field without a cell falls back to its position
        // among the columns kept so far.
        c.itemIndex = (cell >= 0 ? cell : static_cast<int>(columns.size())) + itemOffset;
        // The position in the returned list, without the offset; skipped catalogue rows do not
        // count.
        c.ownerIndex = static_cast<int>(columns.size());
        columns.push_back(c);
    }
    return columns;
}
