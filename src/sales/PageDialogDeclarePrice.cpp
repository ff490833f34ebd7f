#include "sales/PageDialogDeclarePrice.h"

#include "common/CustomerTabPages.h"
#include "common/DatePicker.h"
#include "data/CurrentUser.h"
#include "data/RowTables.h"
#include "followup/ContactRecords.h"
#include "lists/MessageRecordDeclare.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"
#include "sales/DialogDeclarePrice.h"
#include "sales/DialogDeclareProductList.h"
#include "sales/QuotationStore.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kQuoteTabListTop = 42;

// The twelve columns; contact, company, phone and fax start hidden (every row is this customer's).
std::vector<ReportColumnInfo> QuoteTabColumns()
{
    struct Entry
    {
        const char16_t* caption;
        int shown;
    };
    static const Entry kEntries[] = {{u"报价主题", 1}, {u"报价时间", 1}, {u"报价截止时间", 1},
                                     {u"报价单号", 1}, {u"报价总额", 1}, {u"联系人", 0},
                                     {u"公司名称", 0}, {u"电话", 0},     {u"传真", 0},
                                     {u"报价人", 1},   {u"添加人", 1},   {u"备注", 1}};
    std::vector<ReportColumnInfo> defs;
    for (const Entry& e : kEntries) {
        ReportColumnInfo c;
        c.caption = QString::fromUtf16(e.caption);
        c.shown = e.shown;
        c.itemIndex = static_cast<int>(defs.size());
        defs.push_back(c);
    }
    return defs;
}

QString QuoteTabTotalText(double total)
{
    return QStringLiteral("总金额: %1").arg(total, 0, 'f', 2);
}

} // namespace

CPageDialogDeclarePrice::CPageDialogDeclarePrice(ICustomerEditorContext& editor, QWidget* parent)
    : QWidget(parent), m_editor(editor)
{
    const QDate today = Today();
    fromDate = QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0));
    toDate = Now();
    fromEdit = MakeDatePicker(this, fromDate.date());
    auto* to = new QLabel(QStringLiteral("到"), this);
    toEdit = MakeDatePicker(this, toDate.date());
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    totalLabel = new QLabel(QStringLiteral("报价数目"), this);
    exportButton = new QPushButton(QStringLiteral("导出到Excel"), this);
    addButton = new QPushButton(QStringLiteral("添加报价"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    orderButton = new QPushButton(QStringLiteral("转成订单"), this);
    detailButton = new QPushButton(QStringLiteral("明细"), this);
    list = new CMyReport(this);
    list->iniPath = ConfigPath(QStringLiteral("PageDialogDeclarePrice.ini"));
    list->SetMultipleSelection(true);

    fromEdit->setGeometry(8, 9, 110, 24);
    to->setGeometry(123, 9, 20, 24);
    toEdit->setGeometry(143, 9, 110, 24);
    queryButton->setGeometry(262, 8, 64, 26);
    totalLabel->setGeometry(335, 9, 150, 24);

    connect(queryButton, &QPushButton::clicked, this, &CPageDialogDeclarePrice::OnQuery);
    connect(exportButton, &QPushButton::clicked, this, &CPageDialogDeclarePrice::OnExport);
    connect(addButton, &QPushButton::clicked, this, &CPageDialogDeclarePrice::OnAddQuotation);
    connect(deleteButton, &QPushButton::clicked, this, &CPageDialogDeclarePrice::OnDelete);
    connect(orderButton, &QPushButton::clicked, this, &CPageDialogDeclarePrice::OnConvertToOrder);
    connect(detailButton, &QPushButton::clicked, this, &CPageDialogDeclarePrice::OnQuotedProducts);
    connect(list, &ReportControl::itemClicked, this, &CPageDialogDeclarePrice::OnRowClick);
    connect(list, &ReportControl::itemDoubleClicked, this, &CPageDialogDeclarePrice::OnRowDblClick);

    // A member the customer is shared with adds his own quotations to a customer he only sees.
    const bool readOnly = m_editor.IsReadOnly();
    addButton->setEnabled(m_editor.MayAddRecords());
    for (QPushButton* b : {deleteButton, orderButton})
        b->setEnabled(!readOnly);
}

CPageDialogDeclarePrice::~CPageDialogDeclarePrice()
{
    // The editor destroys its pages without closing them.
    if (initialised)
        SaveColumnLayout();
}

int CPageDialogDeclarePrice::CustomerId() const
{
    return m_editor.CustomerId();
}

void CPageDialogDeclarePrice::OnInitDialog()
{
    customer = m_editor.CurrentCustomer();
    list->LoadColumnLayout();
    list->RebuildColumns(QuoteTabColumns());
    columns = list->ApplyColumnLayout(QuoteTabColumns());
    LoadQuotations();
    // Oldest quotation first; dates that do not read as one go last.
    std::stable_sort(quotations.begin(), quotations.end(),
                     [](const DeclarePriceInfo& a, const DeclarePriceInfo& b) {
                         const QDateTime ta = ParseStoredDateTime(a.declaretime);
                         const QDateTime tb = ParseStoredDateTime(b.declaretime);
                         if (ta.isValid() != tb.isValid())
                             return ta.isValid();
                         return ta.isValid() && ta < tb;
                     });
    FillList();
    initialised = 1;
    LayoutControls();
}

bool CPageDialogDeclarePrice::LoadQuotations()
{
    const int id = CustomerId();
    if (id <= 0 || !g_currentUser.loggedIn)
        return true;
    std::vector<DeclarePriceInfo> loaded;
    if (!QueryRowsWhere(QStringLiteral("customerid = ?"), {id}, &loaded)) {
        ShowMessage(QuotationQueryFailedText());
        return false;
    }
    const bool ownOnly = CustomerTabShowsOwnRowsOnly(customer);
    quotations.clear();
    for (const DeclarePriceInfo& q : loaded)
        if (!ownOnly || q.addpersion.compare(g_currentUser.name, Qt::CaseInsensitive) == 0)
            quotations.push_back(q);
    return true;
}

void CPageDialogDeclarePrice::FillList()
{
    list->ResetContent();
    double sum = 0.0;
    for (const DeclarePriceInfo& q : quotations) {
        list->AddRecord(new CMessageRecordDeclare(q));
        sum += q.declaretotalprice;
    }
    list->Populate();
    totalText = QuoteTabTotalText(sum);
    totalLabel->setText(totalText);
}

void CPageDialogDeclarePrice::RefreshTotal()
{
    list->Populate();
    const ReportRecords* records = list->GetRecords();
    double sum = 0.0;
    for (int i = 0; i < records->GetCount(); ++i)
        if (auto* r = dynamic_cast<const CMessageRecord*>(records->GetAt(i)))
            sum += r->CellNumber(4);
    totalText = QuoteTabTotalText(sum);
    totalLabel->setText(totalText);
}

void CPageDialogDeclarePrice::OnQuery()
{
    fromDate = QDateTime(fromEdit->date(), fromDate.time());
    toDate = QDateTime(toEdit->date(), toDate.time());
    customer = m_editor.CurrentCustomer();
    if (LoadQuotations())
        FillList();
}

void CPageDialogDeclarePrice::OnRowClick(ReportRecord* record, int)
{
    selectedQuotation = record ? record->GetIndex() : -1;
}

void CPageDialogDeclarePrice::OnRowDblClick(ReportRecord* record, int itemIndex)
{
    OnRowClick(record, itemIndex);
    if (m_editor.IsReadOnly())
        return;
    auto* row = selectedQuotation < 0
                    ? nullptr
                    : dynamic_cast<CMessageRecordDeclare*>(list->GetRecords()->GetAt(selectedQuotation));
    if (!row) {
        ShowMessage(QuotationSelectToModifyText());
        return;
    }
    DeclarePriceInfo q;
    row->GetInfo(selectedQuotation, &q);
    if (ModifyQuotationWithEditor(this, q))
        row->SetInfo(selectedQuotation, q);
    RefreshTotal();
}

void CPageDialogDeclarePrice::OnAddQuotation()
{
    if (!m_editor.MayAddRecords())
        return;
    customer = m_editor.CurrentCustomer();
    if (customer.customerid <= 0) {
        if (!AskToSaveCustomer(m_editor))
            return;
        customer = m_editor.CurrentCustomer();
        customer.customerid = m_editor.CustomerId();
    }
    DeclarePriceInfo preset;
    preset.customerid = customer.customerid;
    preset.contactorname = customer.contactor;
    preset.compname = customer.companyname;
    preset.phone = customer.phone;
    preset.customertype = customer.fax;
    DeclarePriceInfo stored;
    if (!AddQuotationWithEditor(this, preset, &stored))
        return;
    quotations.push_back(stored);
    list->AddRecord(new CMessageRecordDeclare(stored));
    RefreshTotal();
}

void CPageDialogDeclarePrice::OnDelete()
{
    if (m_editor.IsReadOnly())
        return;
    if (DeleteSelectedQuotations(*list))
        RefreshTotal();
    selectedQuotation = -1;
}

void CPageDialogDeclarePrice::OnQuotedProducts()
{
    CDialogDeclareProductList dialog(this);
    dialog.customerId = CustomerId();
    dialog.OnInitDialog();
    ExecModal(&dialog);
}

void CPageDialogDeclarePrice::OnConvertToOrder()
{
    auto* row = selectedQuotation < 0
                    ? nullptr
                    : dynamic_cast<CMessageRecordDeclare*>(list->GetRecords()->GetAt(selectedQuotation));
    if (!row) {
        ShowMessage(PleaseSelectText());
        return;
    }
    DeclarePriceInfo q;
    row->GetInfo(selectedQuotation, &q);
    CreateOrderFromQuotation(this, q, nullptr);
}

void CPageDialogDeclarePrice::OnExport()
{
    if (!HasRight(&RightsInfo::exportQuotations)) {
        ShowMessage(QuotationExportRefusedText());
        return;
    }
    ExportListRecords(*list, columns, QStringLiteral("报价记录"));
}

void CPageDialogDeclarePrice::SaveColumnLayout()
{
    list->SaveColumnLayout(columns);
}

void CPageDialogDeclarePrice::closeEvent(QCloseEvent* event)
{
    SaveColumnLayout();
    QWidget::closeEvent(event);
}

void CPageDialogDeclarePrice::LayoutControls()
{
    if (!initialised)
        return;
    const QRect c = rect();
    list->setGeometry(0, kQuoteTabListTop, c.width(), std::max(0, c.height() - kQuoteTabListTop));
    int x = c.width() - 8;
    for (QPushButton* b : {detailButton, orderButton, deleteButton, addButton, exportButton}) {
        const int width = b == exportButton ? 100 : (b == deleteButton || b == detailButton ? 60 : 84);
        x -= width;
        b->setGeometry(x, 8, width, 26);
        x -= 6;
    }
}

void CPageDialogDeclarePrice::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}
