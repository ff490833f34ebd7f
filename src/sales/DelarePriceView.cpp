#include "sales/DelarePriceView.h"

#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SharedHelpers.h"
#include "followup/ContactRecords.h"
#include "lists/MessageRecordDeclare.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"
#include "sales/DialogDeclarePrice.h"
#include "sales/QuotationStore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

std::vector<ReportColumnInfo> QuoteListColumns()
{
    static const char16_t* const kCaptions[] = {u"报价主题", u"报价时间", u"报价截止时间", u"报价单号",
                                                u"报价总额", u"联系人",   u"公司名称",     u"电话",
                                                u"传真",     u"报价人",   u"添加人",       u"备注"};
    std::vector<ReportColumnInfo> defs;
    for (const char16_t* caption : kCaptions) {
        ReportColumnInfo c;
        c.caption = QString::fromUtf16(caption);
        c.itemIndex = static_cast<int>(defs.size());
        defs.push_back(c);
    }
    return defs;
}

} // namespace

CDelarePriceView::CDelarePriceView(QWidget* parent) : QWidget(parent)
{
    iniPath = ConfigPath(QStringLiteral("declarepriceview.ini"));
    fromDate = QDateTime(QDate(Today().year(), Today().month(), 1), QTime(0, 0));
    toDate = Now();
    periodCheck = new QCheckBox(QStringLiteral("报价时间："), this);
    fromEdit = new QDateEdit(fromDate.date(), this);
    auto* to = new QLabel(QStringLiteral("到"), this);
    toEdit = new QDateEdit(toDate.date(), this);
    for (QDateEdit* e : {fromEdit, toEdit}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
    }
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    filterEdit = new QLineEdit(this);
    statusLabel = new QLabel(this);
    list = new CMyReport(this);
    list->iniPath = iniPath;
    list->SetMultipleSelection(true);
    addButton = new QPushButton(QStringLiteral("添加报价"), this);
    modifyButton = new QPushButton(QStringLiteral("修改报价"), this);
    deleteButton = new QPushButton(QStringLiteral("删除报价"), this);
    orderButton = new QPushButton(QStringLiteral("生成交易单"), this);
    for (QPushButton* b : {addButton, modifyButton, deleteButton, orderButton})
        b->resize(90, 28);

    periodCheck->setGeometry(8, 12, 96, 24);
    fromEdit->setGeometry(106, 12, 110, 24);
    to->setGeometry(222, 12, 20, 24);
    toEdit->setGeometry(242, 12, 110, 24);
    queryButton->setGeometry(360, 11, 64, 26);
    filterEdit->setGeometry(434, 12, 200, 24);
    statusLabel->setGeometry(644, 12, 320, 24);

    connect(queryButton, &QPushButton::clicked, this, &CDelarePriceView::OnQuery);
    connect(addButton, &QPushButton::clicked, this, &CDelarePriceView::OnAdd);
    connect(modifyButton, &QPushButton::clicked, this, &CDelarePriceView::OnModify);
    connect(deleteButton, &QPushButton::clicked, this, &CDelarePriceView::OnDelete);
    connect(orderButton, &QPushButton::clicked, this, &CDelarePriceView::CreateOrderFromQuotation);
    connect(list, &ReportControl::itemClicked, this, &CDelarePriceView::OnListClick);
    connect(list, &ReportControl::itemDoubleClicked, this, &CDelarePriceView::OnListDblClick);
}

void CDelarePriceView::OnInitialUpdate()
{
    list->LoadColumnLayout();
    list->RebuildColumns(QuoteListColumns());
    columns = list->ApplyColumnLayout(QuoteListColumns());
    laidOut = 1;
    LayoutControls();
    LoadQuotations();
    FillQuotationList();
    list->AttachFilterEdit(filterEdit, QStringLiteral("输入过滤条件"));
}

bool CDelarePriceView::LoadQuotations()
{
    if (!g_localDb.IsOpen())
        return false;
    SqlCondition where =
        BuildVisibleRowsFilter(QStringLiteral("addpersion"), g_currentUser.rights.viewAllQuotations != 0,
                               g_currentUser.rights.viewDeptQuotations != 0);
    if (periodBox) {
        where = where && SqlCondition{QStringLiteral("(datediff('day', declaretime, ?) <= 0) and "
                                                     "(datediff('day', declaretime, ?) >= 0)"),
                                      {fromDate.toString(QStringLiteral("yyyy-MM-dd")),
                                       toDate.toString(QStringLiteral("yyyy-MM-dd"))}};
    }
    std::vector<DeclarePriceInfo> loaded;
    if (!QueryRowsWhere(where.isEmpty() ? QStringLiteral("1 = 1") : where.sql, where.params, &loaded)) {
        ShowMessage(QuotationQueryFailedText());
        return false;
    }
    quotations = std::move(loaded);
    return true;
}

void CDelarePriceView::FillQuotationList()
{
    list->ResetContent();
    Money sum;
    for (const DeclarePriceInfo& q : quotations) {
        list->AddRecord(new CMessageRecordDeclare(q));
        sum += Money::FromDouble(q.declaretotalprice);
    }
    list->Populate();
    statusText = QuotationTotalsText(static_cast<int>(quotations.size()), sum);
    statusLabel->setText(statusText);
}

void CDelarePriceView::RefreshQuotationStatus()
{
    list->Populate();
    const ReportRecords* records = list->GetRecords();
    Money sum;
    for (int i = 0; i < records->GetCount(); ++i)
        if (auto* r = dynamic_cast<const CMessageRecord*>(records->GetAt(i)))
            sum += Money::FromDouble(r->CellNumber(4));
    statusText = QuotationTotalsText(records->GetCount(), sum);
    statusLabel->setText(statusText);
}

void CDelarePriceView::OnQuery()
{
    periodBox = periodCheck->isChecked() ? 1 : 0;
    fromDate = QDateTime(fromEdit->date(), QTime(0, 0));
    toDate = QDateTime(toEdit->date(), QTime(0, 0));
    if (LoadQuotations())
        FillQuotationList();
    selectedRow = -1;
}

void CDelarePriceView::OnAdd()
{
    DeclarePriceInfo stored;
    if (!AddQuotationWithEditor(this, DeclarePriceInfo(), &stored))
        return;
    quotations.push_back(stored);
    list->AddRecord(new CMessageRecordDeclare(stored));
    RefreshQuotationStatus();
}

void CDelarePriceView::OnListClick(ReportRecord* record, int)
{
    selectedRow = record ? record->GetIndex() : -1;
}

void CDelarePriceView::OnListDblClick(ReportRecord* record, int itemIndex)
{
    OnListClick(record, itemIndex);
    OnModify();
}

void CDelarePriceView::OnModify()
{
    auto* record = selectedRow < 0
                       ? nullptr
                       : dynamic_cast<CMessageRecordDeclare*>(list->GetRecords()->GetAt(selectedRow));
    if (!record) {
        ShowMessage(QuotationSelectToModifyText());
        return;
    }
    DeclarePriceInfo q;
    record->GetInfo(selectedRow, &q);
    if (!ModifyQuotationWithEditor(this, q))
        return;
    record->SetInfo(selectedRow, q);
    RefreshQuotationStatus();
}

void CDelarePriceView::OnDelete()
{
    if (DeleteSelectedQuotations(*list))
        RefreshQuotationStatus();
    selectedRow = -1;
}

void CDelarePriceView::CreateOrderFromQuotation()
{
    auto* record = selectedRow < 0
                       ? nullptr
                       : dynamic_cast<CMessageRecordDeclare*>(list->GetRecords()->GetAt(selectedRow));
    if (!record) {
        ShowMessage(PleaseSelectText());
        return;
    }
    DeclarePriceInfo q;
    record->GetInfo(selectedRow, &q);
    // The order list replaces this view in the working pane: nothing of this view is used after.
    ::CreateOrderFromQuotation(nullptr, q, nullptr);
}

void CDelarePriceView::closeEvent(QCloseEvent* event)
{
    list->SaveColumnLayout(columns);
    QWidget::closeEvent(event);
}

void CDelarePriceView::LayoutControls()
{
    if (!laidOut)
        return;
    const QRect c = rect();
    const int w = addButton->width();
    const int h = addButton->height();
    list->setGeometry(c.left(), c.top() + 50, std::max(0, c.width() - w - 10), std::max(0, c.height() - 50));
    const int x = c.right() - w - 5;
    addButton->setGeometry(x, c.top() + 60, w, h);
    modifyButton->setGeometry(x, c.top() + h + 80, w, h);
    deleteButton->setGeometry(x, c.top() + 2 * h + 90, w, h);
    orderButton->setGeometry(x, c.top() + 3 * h + 100, w, h);
}

void CDelarePriceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}
