/*
 * Lists the stock movements of one product over a chosen period, either inside a product editor or
 * in a window of its own. The list page asks its IProductEditorContext for the product and the
 * storage filter at each load, so the same page serves both uses. CPageProductInStorage supplies a
 * fixed context made from the product and storage it is given. Data runs from LoadRows through
 * m_movements to FillList, and a click on a bill number leads on to the stock bill.
 */
#include "products/PageProductInStorage.h"

#include "data/CurrentUser.h"
#include "data/ProductHelpers.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordProductInOutDetail.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportMarkup.h"
#include "products/OtherModuleDialogs.h"
#include "products/ProductTexts.h"

#include <QVBoxLayout>

CProductLedgerPage::CProductLedgerPage(IProductEditorContext& host, QWidget* parent)
    : CListPage(parent), m_host(host)
{
    FilterDecl period = PeriodFilter(kPeriodFilter, {}, {}, PeriodFrom::MonthStart);
    period.label = QStringLiteral("时间：");
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CPageProductInStorage");
    decl.layoutFile = QStringLiteral("pageinstorage.ini");
    decl.strip = {FilterItem(std::move(period)), QueryButton(ProductText::Query()),
                  StripButton({ProductText::ExportToExcel(), ListCommand::Export}), StatusLine()};
    decl.defineColumns = [] {
        return std::vector<ReportColumnInfo>{ListColumn("intime", QStringLiteral("进出时间"), 0),
                                             ListColumn("instorageno", QStringLiteral("单号"), 1),
                                             ListColumn("storagename", QStringLiteral("仓库名称"), 2),
                                             ListColumn("innum", QStringLiteral("入库数目"), 3),
                                             ListColumn("outnum", QStringLiteral("出库数目"), 4),
                                             ListColumn("inpersion", QStringLiteral("经办人"), 5),
                                             ListColumn("summary", QStringLiteral("备注"), 6)};
    };
    decl.sheetName = QStringLiteral("产品库存流水");
    decl.openOnShow = true;
    Build(std::move(decl));
    List()->EnableMarkup(true);
    connect(List(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int, int) { OnBillClick(record); });
}

bool CProductLedgerPage::LoadRows()
{
    const int productid = m_host.CurrentProduct().productid;
    // A product not stored yet or a user who is not logged in is no failure: no query runs, no
    // message appears and the load counts as done.
    if (productid <= 0 || !g_currentUser.loggedIn)
        return true;
    const CStripFilter* period = Filter(kPeriodFilter);
    bool ok = false;
    // An empty result alone could mean a period without movements, so ok is what tells a failed
    // query apart.
    m_movements = LoadProductMovements(productid, period->FirstDay().toString(QStringLiteral("yyyy-MM-dd")),
                                       period->LastDay().toString(QStringLiteral("yyyy-MM-dd")),
                                       m_host.StorageFilter(), &ok);
    if (!ok)
        ShowMessage(QStringLiteral("查询数据库 instorage失败"));
    return ok;
}

void CProductLedgerPage::FillList()
{
    List()->ResetContent();
    double in = 0.0;
    double out = 0.0;
    for (const InStorageInfo& movement : m_movements) {
        auto* record = List()->AddRecord(new CMessageRecordProductInOutDetail(movement));
        // Item 1 is the bill number column; its own text is read first and then put back wrapped
        // as a link.
        record->GetItem(1)->SetCaption(ReportMarkup::HyperlinkBlock(record->CellText(1)));
        in += movement.innum;
        out += movement.outnum;
    }
    List()->Populate();
    // Movements with innum 5 and 3 and one with outnum 2 show as 8.00 and 2.00. The format is a
    // plain char literal, which asprintf reads as UTF-8.
    SetStatusText(QString::asprintf("本期入库数目: %.2f, 出库数目%.2f", in, out));
}

void CProductLedgerPage::OnBillClick(ReportRecord* record)
{
    auto* row = dynamic_cast<CMessageRecordProductInOutDetail*>(record);
    if (!row)
        return;
    InStorageInfo movement;
    row->GetInfo(record->GetIndex(), &movement);
    OpenStockBillOfMovement(movement, this);
}

// The page keeps a reference to m_host, so m_host must exist before the page is made. On
// destruction the members go before the child widgets, so the page's destructor must not use its
// host.
CPageProductInStorage::CPageProductInStorage(const ProductInfo& product, const QString& storage,
                                             QWidget* parent)
    : QDialog(parent), m_host(product, storage), m_storage(storage)
{
    setWindowTitle(QStringLiteral("进仓出库记录"));
    resize(760, 460);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new CProductLedgerPage(m_host, this);
    layout->addWidget(m_page);
}

CPageProductInStorage::~CPageProductInStorage() = default;

// OK, cancel and closing by the title bar all pass through done, so the column layout is saved
// whichever way the window ends, and while the page is still in place.
void CPageProductInStorage::done(int result)
{
    m_page->SaveLayout();
    QDialog::done(result);
}
