#include "products/PageProductSupplyInfo.h"
#include "lists/ListTexts.h"

#include "data/CurrentUser.h"
#include "data/ProductHelpers.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/SharedHelpers.h"
#include "lists/ExcelExport.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordSupplyProduct.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProduct.h"
#include "products/OtherModuleDialogs.h"
#include "products/ProductTexts.h"

#include <QCheckBox>
#include <QPushButton>

#include <set>

CPageProductSupplyInfo::CPageProductSupplyInfo(QWidget* parent) : QWidget(parent)
{
    m_iniPath = ConfigPath(QStringLiteral("pagesupplyproduct.ini"));
    auto* add = new QPushButton(QStringLiteral("添加供应信息"), this);
    add->setGeometry(5, 2, 110, 26);
    auto* remove = new QPushButton(QStringLiteral("删除供应信息"), this);
    remove->setGeometry(120, 2, 110, 26);
    auto* exportButton = new QPushButton(QStringLiteral("导出供应信息"), this);
    exportButton->setGeometry(235, 2, 110, 26);
    m_wordWrapCheck = new QCheckBox(ProductText::WordWrap(), this);
    m_wordWrapCheck->setGeometry(355, 2, 100, 26);
    m_report = new CMyReport(this);
    m_report->iniPath = m_iniPath;
    connect(add, &QPushButton::clicked, this, &CPageProductSupplyInfo::OnAddSupply);
    connect(remove, &QPushButton::clicked, this, &CPageProductSupplyInfo::OnDeleteSupply);
    connect(exportButton, &QPushButton::clicked, this, &CPageProductSupplyInfo::OnExportSupply);
    connect(m_wordWrapCheck, &QCheckBox::toggled, this, &CPageProductSupplyInfo::OnWordWrap);
    connect(m_report, &ReportControl::itemDoubleClicked, this,
            [this](ReportRecord*, int itemIndex) { OnSupplyDblClk(itemIndex); });
}

CPageProductSupplyInfo::~CPageProductSupplyInfo()
{
    OnDestroy();
}

void CPageProductSupplyInfo::showEvent(QShowEvent* event)
{
    if (!m_layoutReady)
        OnInitDialog();
    QWidget::showEvent(event);
}

void CPageProductSupplyInfo::OnInitDialog()
{
    m_columns = SetUpListColumns(m_report, {ListColumn("supplyer", QStringLiteral("供应商"), 0),
                                            ListColumn("contactor", QStringLiteral("联系人"), 1),
                                            ListColumn("phone", QStringLiteral("联系电话"), 2),
                                            ListColumn("productname", QStringLiteral("产品名称"), 3, 0),
                                            ListColumn("productspecs", QStringLiteral("规格"), 4, 0),
                                            ListColumn("producttype", QStringLiteral("型号"), 5, 0),
                                            ListColumn("productno", QStringLiteral("产品编号"), 6, 0),
                                            ListColumn("supplyprice", QStringLiteral("供应价格"), 7),
                                            ListColumn("sellprice", QStringLiteral("市场价"), 8),
                                            ListColumn("otherinfo", QStringLiteral("其他信息"), 9),
                                            ListColumn("summary", QStringLiteral("备注"), 10)});
    m_layoutReady = 1;
    resizeEvent(nullptr);
    LoadSupplyProducts();
    FillSupplyList();
}

int CPageProductSupplyInfo::LoadSupplyProducts()
{
    if (m_productInfo.productid <= 0 || !g_currentUser.loggedIn)
        return 1;
    const SqlCondition visible =
        BuildVisibleRowsFilter(QStringLiteral("ownpersion"), HasRight(&RightsInfo::viewAllSuppliers),
                               HasRight(&RightsInfo::viewDeptSuppliers));
    m_supplyRows = LoadProductSupplies(m_productInfo.productid, visible);
    return 1;
}

void CPageProductSupplyInfo::FillSupplyList()
{
    m_report->ResetContent();
    for (const SupplyProductInfo& s : m_supplyRows)
        m_report->AddRecord(new CMessageRecordSupplyProduct(s));
    m_report->Populate();
}

void CPageProductSupplyInfo::OnAddSupply()
{
    if (!HasRight(&RightsInfo::editSuppliers)) {
        ShowMessage(QStringLiteral("您没有权限添加供应商产品信息"));
        return;
    }
    if (!m_owner) {
        ShowMessage(QStringLiteral("产品信息对话框指针为空, 不能添加"));
        return;
    }
    m_owner->CollectProductInfo();
    m_productInfo = m_owner->m_productInfo;
    SupplyProductInfo entry;
    entry.productid = m_productInfo.productid;
    entry.productname = m_productInfo.productname;
    entry.productno = m_productInfo.productno;
    entry.productspecs = m_productInfo.specs;
    entry.producttype = m_productInfo.producttype;
    if (!EditSupplyProduct(&entry, false, this))
        return;
    if (m_productInfo.productid <= 0) {
        entry.supplyproductid = 0;
        m_pendingSupply.push_back(entry); // stored with the product
    } else if (InsertSupplyProduct(entry) > 0) {
        entry.supplyproductid = static_cast<int>(GetLastInsertId());
    }
    m_report->AddRecord(new CMessageRecordSupplyProduct(entry));
    m_report->Populate();
}

void CPageProductSupplyInfo::OnSupplyDblClk(int itemIndex)
{
    if (itemIndex < 0)
        return;
    const std::vector<ReportRecord*> selected = m_report->GetSelectedRecords();
    if (selected.empty()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // changing a supplier's offer asks the right that adding it asks
    if (!HasRight(&RightsInfo::editSuppliers)) {
        ShowMessage(QStringLiteral("您没有权限修改供应商产品信息"));
        return;
    }
    auto* row = dynamic_cast<CMessageRecordSupplyProduct*>(selected.front());
    if (!row)
        return;
    const int index = row->GetIndex();
    SupplyProductInfo entry;
    row->GetInfo(index, &entry);
    if (!EditSupplyProduct(&entry, true, this))
        return;
    row->SetInfo(index, entry);
    if (entry.supplyproductid != 0)
        UpdateSupplyProduct(entry);
    else if (m_productInfo.productid <= 0 && index < static_cast<int>(m_pendingSupply.size()))
        m_pendingSupply[static_cast<size_t>(index)] = entry;
    m_report->Populate();
}

void CPageProductSupplyInfo::OnDeleteSupply()
{
    if (!HasRight(&RightsInfo::editSuppliers)) {
        ShowMessage(QStringLiteral("您没有权限删除供应商产品信息"));
        return;
    }
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO, PromptCaption()) != IDYES)
        return;
    std::set<int, std::greater<int>> rows;
    for (ReportRecord* r : m_report->GetSelectedRecords())
        rows.insert(r->GetIndex());
    ReportRecords* records = m_report->GetRecords();
    for (int index : rows) {
        auto* row = dynamic_cast<CMessageRecordSupplyProduct*>(records->GetAt(index));
        if (!row)
            continue;
        SupplyProductInfo entry;
        row->GetInfo(index, &entry);
        if (entry.supplyproductid != 0)
            DeleteSupplyProduct(entry.supplyproductid);
        else if (m_productInfo.productid <= 0 && index < static_cast<int>(m_pendingSupply.size()))
            m_pendingSupply.erase(m_pendingSupply.begin() + index);
        records->RemoveAt(index);
    }
    m_report->Populate();
}

void CPageProductSupplyInfo::OnWordWrap()
{
    m_wordWrap = m_wordWrapCheck->isChecked() ? 1 : 0;
    m_report->SetWordWrap(m_wordWrap != 0);
}

void CPageProductSupplyInfo::OnExportSupply()
{
    if (!HasRight(&RightsInfo::exportSuppliers)) {
        ShowMessage(QStringLiteral("您没有权限导出供应商信息"));
        return;
    }
    ExportListToExcel(*m_report, QStringLiteral("产品供应商信息"));
}

void CPageProductSupplyInfo::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    if (!m_layoutReady)
        return;
    const QRect c = rect();
    m_report->setGeometry(c.left(), c.top() + 30, c.right() - 5, c.height() - 30);
}

void CPageProductSupplyInfo::OnDestroy()
{
    if (m_destroyed || !m_layoutReady)
        return;
    m_destroyed = true;
    m_report->SaveColumnLayout(m_columns);
}
