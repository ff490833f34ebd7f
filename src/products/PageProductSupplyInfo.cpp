/*
 * Lists the supply entries of the host editor's current product and lets the user add, edit and
 * delete them. The constructor hands buttons, columns and layout file to Build; LoadRows fills
 * m_supplyRows and FillList turns it into records. The handlers then change the storage and the
 * one list row together instead of reloading. On edit and delete the entry's supplyproductid picks
 * the path: nonzero goes to the database, zero to m_pendingSupply, whose order has to match the
 * list rows.
 */
#include "products/PageProductSupplyInfo.h"
#include "lists/ListTexts.h"

#include "common/ProductTabPages.h"
#include "data/CurrentUser.h"
#include "data/ProductHelpers.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordSupplyProduct.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"
#include "products/OtherModuleDialogs.h"
#include "products/ProductTexts.h"

#include <set>

CPageProductSupplyInfo::CPageProductSupplyInfo(IProductEditorContext& host, QWidget* parent)
    : CListPage(parent), m_host(host)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CPageProductSupplyInfo");
    decl.layoutFile = QStringLiteral("pagesupplyproduct.ini");
    decl.strip = {
        StripButton({QStringLiteral("添加供应信息"), ListCommand::None, [this] { OnAddSupply(); }}),
        StripButton({QStringLiteral("删除供应信息"), ListCommand::Delete, [this] { OnDeleteSupply(); }}),
        StripButton({QStringLiteral("导出供应信息"), ListCommand::Export}), WordWrapBox()};
    decl.defineColumns = [] {
        return std::vector<ReportColumnInfo>{ListColumn("supplyer", QStringLiteral("供应商"), 0),
                                             ListColumn("contactor", QStringLiteral("联系人"), 1),
                                             ListColumn("phone", QStringLiteral("联系电话"), 2),
                                             ListColumn("productname", QStringLiteral("产品名称"), 3, 0),
                                             ListColumn("productspecs", QStringLiteral("规格"), 4, 0),
                                             ListColumn("producttype", QStringLiteral("型号"), 5, 0),
                                             ListColumn("productno", QStringLiteral("产品编号"), 6, 0),
                                             ListColumn("supplyprice", QStringLiteral("供应价格"), 7),
                                             ListColumn("sellprice", QStringLiteral("市场价"), 8),
                                             ListColumn("otherinfo", QStringLiteral("其他信息"), 9),
                                             ListColumn("summary", QStringLiteral("备注"), 10)};
    };
    decl.sheetName = QStringLiteral("产品供应商信息");
    decl.openOnShow = true;
    // The declaration is moved away here, so every button, column and name has to be set before
    // this call.
    Build(std::move(decl));
    connect(List(), &ReportControl::itemDoubleClicked, this,
            [this](ReportRecord*, int itemIndex) { OnSupplyDblClk(itemIndex); });
}

// With no stored product (id 0 or below) or no login there is nothing to query, and that counts as
// a successful load, not as an error.
bool CPageProductSupplyInfo::LoadRows()
{
    m_product = m_host.CurrentProduct();
    if (m_product.productid <= 0 || !g_currentUser.loggedIn)
        return true;
    m_supplyRows = LoadProductSupplies(m_product.productid, VisibleRows());
    return true;
}

void CPageProductSupplyInfo::FillList()
{
    List()->ResetContent();
    for (const SupplyProductInfo& s : m_supplyRows)
        List()->AddRecord(new CMessageRecordSupplyProduct(s));
    List()->Populate();
}

void CPageProductSupplyInfo::OnAddSupply()
{
    if (!HasRight(&RightsInfo::editSuppliers)) {
        ShowMessage(QStringLiteral("您没有权限添加供应商产品信息"));
        return;
    }
    // Asked from the host again, so that the new entry carries the product data the editor holds
    // now rather than those of the last load.
    m_product = m_host.CurrentProduct();
    SupplyProductInfo entry;
    entry.productid = m_product.productid;
    entry.productname = m_product.productname;
    entry.productno = m_product.productno;
    entry.productspecs = m_product.specs;
    entry.producttype = m_product.producttype;
    if (!EditSupplyProduct(&entry, false, this))
        return;
    // Without a product id the entry cannot be stored yet. Id 0 marks it as waiting for the edit
    // and delete handlers, and it is appended here and to the list in the same call, which keeps
    // row i and entry i together.
    if (m_product.productid <= 0) {
        entry.supplyproductid = 0;
        m_pendingSupply.push_back(entry); // stored with the product
    } else if (InsertSupplyProduct(entry) == 1) {
        // The id has to be read right after the insert, before another insert replaces it; later
        // edits and deletions find the stored row by it.
        entry.supplyproductid = static_cast<int>(GetLastInsertId());
    } else {
        ShowMessage(QStringLiteral("添加供应商产品信息失败"));
        return; // the list shows what is stored
    }
    List()->AddRecord(new CMessageRecordSupplyProduct(entry));
    List()->Populate();
}

// The item index only rules out a double click that hit no item; the entry to edit is the first
// selected record.
void CPageProductSupplyInfo::OnSupplyDblClk(int itemIndex)
{
    if (itemIndex < 0)
        return;
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    if (selected.empty()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    auto* row = dynamic_cast<CMessageRecordSupplyProduct*>(selected.front());
    if (!row)
        return;
    const int index = row->GetIndex();
    SupplyProductInfo entry;
    row->GetInfo(index, &entry);
    entry = StoredRowOf(entry); // a stored entry as stored now; one not stored yet as listed
    if (!EditSupplyProduct(&entry, true, this))
        return;
    // The database is written before the list, and anything but exactly one changed row ends the
    // edit there. An entry with id 0 skips the call and is replaced in m_pendingSupply below.
    if (entry.supplyproductid != 0 && UpdateSupplyProduct(entry) != 1) {
        ShowMessage(QStringLiteral("修改供应商产品信息失败"));
        return; // the row keeps the stored entry
    }
    if (entry.supplyproductid == 0 && m_product.productid <= 0 &&
        index < static_cast<int>(m_pendingSupply.size()))
        m_pendingSupply[static_cast<size_t>(index)] = entry;
    row->SetInfo(index, entry);
    List()->Populate();
}

void CPageProductSupplyInfo::OnDeleteSupply()
{
    // Pending entries leave by their index.
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO, PromptCaption()) != IDYES)
        return;
    // Sorted from the highest row down, because each removal moves the rows below it up. With rows
    // 1 and 3 selected, 3 goes first and 1 still means the same record; the other way round, row 3
    // would have become row 2.
    std::set<int, std::greater<int>> rows;
    for (ReportRecord* r : List()->GetSelectedRecords())
        rows.insert(r->GetIndex());
    ReportRecords* records = List()->GetRecords();
    for (int index : rows) {
        auto* row = dynamic_cast<CMessageRecordSupplyProduct*>(records->GetAt(index));
        if (!row)
            continue;
        SupplyProductInfo entry;
        row->GetInfo(index, &entry);
        if (entry.supplyproductid != 0 && DeleteSupplyProduct(entry.supplyproductid) != 1) {
            ShowMessage(QStringLiteral("删除供应商产品信息失败"));
            continue; // the row stays, as its entry does
        }
        // The waiting entry goes from the same position as its record below: of A, B and C,
        // deleting row 1 leaves A and C in both, so later edits still hit the right entry.
        if (entry.supplyproductid == 0 && m_product.productid <= 0 &&
            index < static_cast<int>(m_pendingSupply.size()))
            m_pendingSupply.erase(m_pendingSupply.begin() + index);
        records->RemoveAt(index);
    }
    List()->Populate();
}
