#include "products/PageProductPurchase.h"

#include "common/DatePicker.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/ProductHelpers.h"
#include "data/SharedHelpers.h"
#include "lists/ExcelExport.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordPurchaseProductDetail.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/ColorRef.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportMarkup.h"
#include "products/OtherModuleDialogs.h"
#include "products/ProductTexts.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace {

// The product columns the purchase list leaves out.
bool PurchaseListLeavesOut(const QString& dbname)
{
    for (const char* name : {"productpic", "curstorage", "costprice", "declareprice", "isused", "remindmin",
                             "minnum", "remindmax", "maxnum"})
        if (dbname.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

CPageProductPurchase::CPageProductPurchase(QWidget* parent) : QWidget(parent)
{
    m_dateTo = Now();
    m_dateFrom = QDateTime(QDate(m_dateTo.date().year(), m_dateTo.date().month(), 1), QTime(0, 0));
    m_iniPath = ConfigPath(QStringLiteral("pageproductpurchase.ini"));
    m_fromPicker = MakeDatePicker(this);
    m_fromPicker->setGeometry(5, 12, 120, 24);
    auto* toLabel = new QLabel(QStringLiteral("到"), this);
    toLabel->setGeometry(132, 12, 20, 24);
    m_toPicker = MakeDatePicker(this);
    m_toPicker->setGeometry(155, 12, 120, 24);
    auto* query = new QPushButton(ProductText::Query(), this);
    query->setGeometry(285, 10, 70, 28);
    auto* exportButton = new QPushButton(ProductText::ExportToExcel(), this);
    exportButton->setGeometry(365, 10, 100, 28);
    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setGeometry(475, 12, 400, 24);
    m_report = new CMyReport(this);
    m_report->iniPath = m_iniPath;
    connect(query, &QPushButton::clicked, this, &CPageProductPurchase::OnQuery);
    connect(exportButton, &QPushButton::clicked, this, &CPageProductPurchase::OnExportExcel);
    connect(m_report, &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int, int) { OnPurchaseLineLinkClick(record); });
}

CPageProductPurchase::~CPageProductPurchase()
{
    OnDestroy();
}

void CPageProductPurchase::showEvent(QShowEvent* event)
{
    if (!m_layoutReady)
        OnInitDialog();
    QWidget::showEvent(event);
}

void CPageProductPurchase::OnInitDialog()
{
    m_fromPicker->setDate(m_dateFrom.date());
    m_toPicker->setDate(m_dateTo.date());
    m_report->EnableMarkup(true);
    m_report->SetGridColor(ColorFromRef(14934996));
    m_report->SetHighlightColors(ColorFromRef(16711680), Qt::white);
    std::vector<ReportColumnInfo> columns = {
        ListColumn("purchasetime", QStringLiteral("采购时间"), 0),
        ListColumn("purchasetitle", QStringLiteral("采购主题"), 1),
        ListColumn("purchaseno", QStringLiteral("采购单号"), 2),
        ListColumn("purchasepersion", QStringLiteral("采购人"), 3),
        ListColumn("supplier", QStringLiteral("供应商"), 4),
        ListColumn("perprice", QStringLiteral("单价"), 5),
        ListColumn("num", QStringLiteral("数目"), 6),
        ListColumn("innum", QStringLiteral("已入库"), 7, 0),
        ListColumn("totalprice", QStringLiteral("总金额"), 8),
    };
    for (const ColumnFieldInfo& c : BuildProductColumns()) {
        if (PurchaseListLeavesOut(c.dbname))
            continue;
        const int index = static_cast<int>(columns.size());
        columns.push_back(ListColumn("", c.caption, index, 0));
        columns.back().fieldName = c.dbname;
    }
    columns.push_back(ListColumn("summary", QStringLiteral("备注"), static_cast<int>(columns.size())));
    m_columns = SetUpListColumns(m_report, columns);
    m_layoutReady = 1;
    LoadPurchaseLines();
    FillPurchaseList();
    resizeEvent(nullptr);
}

int CPageProductPurchase::LoadPurchaseLines()
{
    if (m_productInfo.productid <= 0)
        return 1;
    m_dateFrom = QDateTime(m_fromPicker->date(), QTime(0, 0));
    m_dateTo = QDateTime(m_toPicker->date(), m_dateTo.time());
    m_lines.clear();
    if (!g_currentUser.loggedIn)
        return 1;
    const SqlCondition visible =
        BuildVisibleRowsFilter(QStringLiteral("purchasepersion"), HasRight(&RightsInfo::viewAllPurchases),
                               HasRight(&RightsInfo::viewDeptPurchases));
    m_lines = LoadProductPurchaseLines(m_productInfo.productid, PickerDayText(m_fromPicker),
                                       PickerDayText(m_toPicker), visible);
    return 1;
}

void CPageProductPurchase::FillPurchaseList()
{
    m_report->ResetContent();
    double quantity = 0.0;
    double inStorage = 0.0;
    double amount = 0.0;
    for (const PurchaseProductInfo& line : m_lines) {
        auto* record = m_report->AddRecord(new CMessageRecordPurchaseProductDetail(line));
        record->GetItem(2)->SetCaption(ReportMarkup::HyperlinkBlock(record->CellText(2)));
        quantity += line.num;
        inStorage += line.innum;
        amount += line.totalprice;
    }
    m_report->Populate();
    m_summaryText =
        QString::asprintf("产品数目: %.2f,已入库: %.2f, 总金额: %.2f", quantity, inStorage, amount);
    m_summaryLabel->setText(m_summaryText);
}

void CPageProductPurchase::OnQuery()
{
    LoadPurchaseLines();
    FillPurchaseList();
}

void CPageProductPurchase::OnPurchaseLineLinkClick(ReportRecord* record)
{
    auto* row = dynamic_cast<CMessageRecordPurchaseProductDetail*>(record);
    if (!row)
        return;
    PurchaseProductInfo line;
    row->GetInfo(record->GetIndex(), &line);
    OpenPurchaseBillOfLine(line, this);
}

void CPageProductPurchase::OnExportExcel()
{
    if (!HasRight(&RightsInfo::exportPurchases)) {
        ShowMessage(QStringLiteral("你没有权限导出数据到Excel"));
        return;
    }
    ExportListToExcel(*m_report, QStringLiteral("采购明细"));
}

void CPageProductPurchase::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    if (!m_layoutReady)
        return;
    const QRect c = rect();
    m_report->setGeometry(c.left(), c.top() + 50, c.right() - 5, c.height() - 50);
}

void CPageProductPurchase::OnDestroy()
{
    if (m_destroyed || !m_layoutReady)
        return;
    m_destroyed = true;
    m_report->SaveColumnLayout(m_columns);
}
