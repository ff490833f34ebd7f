#include "products/PageProductBaseInfo.h"

#include "data/Loaders.h"
#include "data/StockHelpers.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordProductStorage.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportMarkup.h"
#include "products/PageProductInStorage.h"

#include <QLabel>

CPageProductBaseInfo::CPageProductBaseInfo(QWidget* parent) : QWidget(parent)
{
    m_totalLabel = new QLabel(QStringLiteral("总库存数："), this);
    m_totalLabel->setGeometry(5, 5, 400, 20);
    m_list = new CMyReport(this);
    m_list->EnableMarkup(true);
    connect(m_list, &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int, int) { OnDetailClick(record); });
}

void CPageProductBaseInfo::showEvent(QShowEvent* event)
{
    if (!m_layoutReady)
        OnInitDialog();
    QWidget::showEvent(event);
}

void CPageProductBaseInfo::OnInitDialog()
{
    m_columnDefs = {ListColumn("storagename", QStringLiteral("仓库名称"), 0),
                    ListColumn("curnum", QStringLiteral("当前数目"), 1),
                    ListColumn("moredetail", QStringLiteral("明细"), 2)};
    m_list->RebuildColumns(m_columnDefs);
    m_columnDefs = m_list->ApplyColumnLayout(m_columnDefs);
    double total = 0.0;
    m_stocks.clear();
    for (const StorageNameInfo& storage : LoadStorages()) {
        ProductStockInfo stock;
        stock.storagename = storage.storagename;
        // a product not stored yet has no movements: 0 everywhere
        stock.curnum =
            m_productInfo.productid > 0 ? GetStockTotals(m_productInfo.productid, storage.storagename) : 0.0;
        m_stocks.push_back(stock);
        total += stock.curnum;
    }
    FillStockList();
    m_totalText = QString::asprintf("总数目: %.2f", total);
    m_layoutReady = 1;
    m_totalLabel->setText(m_totalText);
    resizeEvent(nullptr);
}

void CPageProductBaseInfo::FillStockList()
{
    m_list->ResetContent();
    for (const ProductStockInfo& stock : m_stocks) {
        auto* record = m_list->AddRecord(new CMessageRecordProductStorage(stock));
        record->GetItem(2)->SetCaption(ReportMarkup::HyperlinkBlock(QStringLiteral("明细列表")));
    }
    m_list->Populate();
}

void CPageProductBaseInfo::OnDetailClick(ReportRecord* record)
{
    auto* row = dynamic_cast<CMessageRecordProductStorage*>(record);
    if (!row)
        return;
    ProductStockInfo entry;
    row->GetInfo(record->GetIndex(), &entry);
    CPageProductInStorage ledger(this);
    ledger.m_productInfo = m_productInfo;
    ledger.m_storageFilter = entry.storagename;
    ExecModal(&ledger);
}

void CPageProductBaseInfo::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    if (!m_layoutReady)
        return;
    const QRect c = rect();
    m_list->setGeometry(c.left(), c.top() + 30, c.right() - 5, c.height() - 30);
}
