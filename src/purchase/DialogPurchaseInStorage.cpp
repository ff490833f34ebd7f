/*
 * Lists the stock-in movements that were booked for one purchase. The constructor only builds the
 * empty window; the caller sets `purchase` and then calls OnInitDialog, which sets up the columns,
 * loads the matching movements into `rows` and fills the list. FillList works from `rows` alone,
 * so it can run again without another query.
 */
#include "purchase/DialogPurchaseInStorage.h"

#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordProductStorageDetail.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "purchase/PurchaseDetailView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Its own ten columns, the product catalogue's (each on the record's cell of its field), who
// added the row and the remark.
std::vector<ReportColumnInfo> PurchaseInStorageColumns()
{
    std::vector<ReportColumnInfo> columns =
        CaptionColumns({u"类型", u"仓库名称", u"已入库数目", u"采购数目", u"单号", u"是否处理",
                        u"供应商或客户", u"关联单号", u"时间", u"经办人"});
    // The ten captions above take cells 0 to 9, so the product's five texts take 10 to 14.
    // Self-defined fields are counted from 15: selfdef3 lands on cell 18.
    AppendCatalogueColumns(columns, 10, 15);
    // The cell is given by number because the count of catalogue columns varies, so a column's
    // place in the vector does not tell its cell.
    columns.push_back(ListColumn("", QStringLiteral("添加人"), 27));
    columns.push_back(ListColumn("", QStringLiteral("备注"), 28));
    return columns;
}

} // namespace

CDialogPurchaseInStorage::CDialogPurchaseInStorage(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("采购入库"));
    auto* layout = new QVBoxLayout(this);
    statusLabel = new QLabel(QStringLiteral("已入库产品如下："), this);
    layout->addWidget(statusLabel);
    list = new CMyReport(this);
    list->iniPath = ConfigPath(QStringLiteral("purchaseinstorage.ini"));
    layout->addWidget(list, 1);
    resize(900, 460);
}

CDialogPurchaseInStorage::~CDialogPurchaseInStorage()
{
    // The list is a child widget and is deleted only by the base destructor, after `rows` and
    // `columns` are gone, so it is emptied first.
    list->ResetContent();
}

void CDialogPurchaseInStorage::OnInitDialog()
{
    columns = SetUpListColumns(list, PurchaseInStorageColumns());
    rows = LoadRows(purchase.purchaseid);
    FillList();
}

std::vector<InStorageInfo> CDialogPurchaseInStorage::LoadRows(int purchaseid)
{
    // Without a login no query runs, and the list looks the same as for a purchase with no
    // movements.
    if (!g_currentUser.loggedIn)
        return {};
    return LoadRowsWhere<InStorageInfo>(QStringLiteral("puchaseid = ? and type = ?"),
                                        {purchaseid, static_cast<int>(StockPurchaseIn)});
}

void CDialogPurchaseInStorage::FillList()
{
    list->ResetContent();
    double stocked = 0;
    for (const InStorageInfo& r : rows) {
        list->AddRecord(new CMessageRecordProductStorageDetail(r));
        stocked = AddQuantities(stocked, r.innum);
    }
    list->Populate();
    // The first figure counts movements, the second sums their quantities: movements of 3 and 4.5
    // show 2 and 7.50.
    statusLabel->setText(
        QStringLiteral("数目: %1, 产品数目: %2").arg(rows.size()).arg(QString::asprintf("%.2f", stocked)));
}
