#include "products/PageProductInStorage.h"

#include "common/DatePicker.h"
#include "data/CurrentUser.h"
#include "data/ProductHelpers.h"
#include "lists/ExcelExport.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordProductInOutDetail.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportMarkup.h"
#include "products/OtherModuleDialogs.h"
#include "products/ProductTexts.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

CPageProductInStorage::CPageProductInStorage(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("进仓出库记录"));
    resize(760, 460);
    m_dateTo = Now();
    m_dateFrom = QDateTime(QDate(m_dateTo.date().year(), m_dateTo.date().month(), 1), QTime(0, 0));
    m_iniPath = ConfigPath(QStringLiteral("pageinstorage.ini"));
    auto* timeLabel = new QLabel(QStringLiteral("时间："), this);
    timeLabel->setGeometry(10, 12, 40, 24);
    m_fromPicker = MakeDatePicker(this);
    m_fromPicker->setGeometry(50, 12, 120, 24);
    auto* toLabel = new QLabel(QStringLiteral("到"), this);
    toLabel->setGeometry(178, 12, 20, 24);
    m_toPicker = MakeDatePicker(this);
    m_toPicker->setGeometry(200, 12, 120, 24);
    auto* query = new QPushButton(ProductText::Query(), this);
    query->setGeometry(330, 10, 70, 28);
    auto* exportButton = new QPushButton(ProductText::ExportToExcel(), this);
    exportButton->setGeometry(410, 10, 100, 28);
    m_totalLabel = new QLabel(this);
    m_totalLabel->setGeometry(520, 12, 300, 24);
    m_list = new CMyReport(this);
    m_list->iniPath = m_iniPath;
    m_list->EnableMarkup(true);
    connect(query, &QPushButton::clicked, this, &CPageProductInStorage::OnQuery);
    connect(exportButton, &QPushButton::clicked, this, &CPageProductInStorage::OnExport);
    connect(m_list, &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int, int) { OnBillClick(record); });
}

CPageProductInStorage::~CPageProductInStorage()
{
    OnDestroy();
}

void CPageProductInStorage::showEvent(QShowEvent* event)
{
    if (!m_layoutReady)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CPageProductInStorage::OnInitDialog()
{
    m_fromPicker->setDate(m_dateFrom.date());
    m_toPicker->setDate(m_dateTo.date());
    m_columnDefs = SetUpListColumns(m_list, {ListColumn("intime", QStringLiteral("进出时间"), 0),
                                             ListColumn("instorageno", QStringLiteral("单号"), 1),
                                             ListColumn("storagename", QStringLiteral("仓库名称"), 2),
                                             ListColumn("innum", QStringLiteral("入库数目"), 3),
                                             ListColumn("outnum", QStringLiteral("出库数目"), 4),
                                             ListColumn("inpersion", QStringLiteral("经办人"), 5),
                                             ListColumn("summary", QStringLiteral("备注"), 6)});
    m_layoutReady = 1;
    LoadMovements(m_productInfo.productid);
    FillMovementList();
    resizeEvent(nullptr);
}

void CPageProductInStorage::OnQuery()
{
    m_dateFrom = QDateTime(m_fromPicker->date(), QTime(0, 0));
    m_dateTo = QDateTime(m_toPicker->date(), m_dateTo.time());
    LoadMovements(m_productInfo.productid);
    FillMovementList();
}

void CPageProductInStorage::LoadMovements(int productid)
{
    if (productid <= 0 || !g_currentUser.loggedIn)
        return;
    m_movements.clear();
    bool ok = false;
    m_movements = LoadProductMovements(productid, PickerDayText(m_fromPicker), PickerDayText(m_toPicker),
                                       m_storageFilter, &ok);
    if (!ok)
        ShowMessage(QStringLiteral("查询数据库 instorage失败"));
}

void CPageProductInStorage::FillMovementList()
{
    m_list->ResetContent();
    double in = 0.0;
    double out = 0.0;
    for (const InStorageInfo& movement : m_movements) {
        auto* record = m_list->AddRecord(new CMessageRecordProductInOutDetail(movement));
        record->GetItem(1)->SetCaption(ReportMarkup::HyperlinkBlock(record->CellText(1)));
        in += movement.innum;
        out += movement.outnum;
    }
    m_list->Populate();
    m_totalText = QString::asprintf("本期入库数目: %.2f, 出库数目%.2f", in, out);
    m_totalLabel->setText(m_totalText);
}

void CPageProductInStorage::OnBillClick(ReportRecord* record)
{
    auto* row = dynamic_cast<CMessageRecordProductInOutDetail*>(record);
    if (!row)
        return;
    InStorageInfo movement;
    row->GetInfo(record->GetIndex(), &movement);
    OpenStockBillOfMovement(movement, this);
}

void CPageProductInStorage::OnExport()
{
    ExportListToExcel(*m_list, QStringLiteral("产品库存流水"));
}

void CPageProductInStorage::resizeEvent(QResizeEvent* event)
{
    if (event)
        QDialog::resizeEvent(event);
    if (!m_layoutReady)
        return;
    const QRect c = rect();
    m_list->setGeometry(c.left(), c.top() + 50, c.right() - 5, c.height() - 50);
}

void CPageProductInStorage::OnDestroy()
{
    if (m_destroyed || !m_layoutReady)
        return;
    m_destroyed = true;
    m_list->SaveColumnLayout(m_columnDefs);
}

void CPageProductInStorage::done(int result)
{
    OnDestroy();
    QDialog::done(result);
}
