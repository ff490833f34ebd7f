/*
 * Shows how much of one product lies in each storage and sums it in the status line. LoadRows
 * builds m_stocks with one entry per storage, FillList turns the entries into report records, and
 * a click on a record's link opens the ledger window for that storage. m_product is a copy taken
 * at load time, so the figures and the ledger opened from them concern the same product even if
 * the host has moved on to another.
 */
#include "products/PageProductBaseInfo.h"

#include "common/ProductTabPages.h"
#include "data/Loaders.h"
#include "data/StockHelpers.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordProductStorage.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportMarkup.h"
#include "products/PageProductInStorage.h"

CPageProductBaseInfo::CPageProductBaseInfo(IProductEditorContext& host, QWidget* parent)
    : CListPage(parent), m_host(host)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CPageProductBaseInfo");
    decl.strip = {StatusLine()};
    decl.defineColumns = [] {
        return std::vector<ReportColumnInfo>{ListColumn("storagename", QStringLiteral("仓库名称"), 0),
                                             ListColumn("curnum", QStringLiteral("当前数目"), 1),
                                             ListColumn("moredetail", QStringLiteral("明细"), 2)};
    };
    decl.openOnShow = true;
    Build(std::move(decl));
    SetStatusText(QStringLiteral("总库存数："));
    List()->EnableMarkup(true);
    connect(List(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int, int) { OnDetailClick(record); });
}

bool CPageProductBaseInfo::LoadRows()
{
    m_product = m_host.CurrentProduct();
    // Without this a second load would append every storage again and double the total.
    m_stocks.clear();
    for (const StorageNameInfo& storage : LoadStorages()) {
        ProductStockInfo stock;
        stock.storagename = storage.storagename;
        // a product not stored yet has no movements: 0 everywhere
        stock.curnum =
            m_product.productid > 0 ? GetStockTotals(m_product.productid, storage.storagename) : 0.0;
        m_stocks.push_back(stock);
    }
    return true;
}

void CPageProductBaseInfo::FillList()
{
    List()->ResetContent();
    double total = 0.0;
    for (const ProductStockInfo& stock : m_stocks) {
        auto* record = List()->AddRecord(new CMessageRecordProductStorage(stock));
        // Item 2 is the detail column, by its position in defineColumns; its caption is markup,
        // which is why the constructor enables markup on the list.
        record->GetItem(2)->SetCaption(ReportMarkup::HyperlinkBlock(QStringLiteral("明细列表")));
        total += stock.curnum;
    }
    List()->Populate();
    SetStatusText(QString::asprintf("总数目: %.2f", total));
}

void CPageProductBaseInfo::OnDetailClick(ReportRecord* record)
{
    // The cast gives null for a null record as well as for one of another class, so both end here.
    auto* row = dynamic_cast<CMessageRecordProductStorage*>(record);
    if (!row)
        return;
    ProductStockInfo entry;
    row->GetInfo(record->GetIndex(), &entry);
    // The window lives on the stack and is gone when this returns, so it has to be run modally.
    CPageProductInStorage ledger(m_product, entry.storagename, this);
    ExecModal(&ledger);
}
