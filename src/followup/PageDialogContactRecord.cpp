#include "followup/PageDialogContactRecord.h"

#include "common/CustomerTabPages.h"
#include "common/DatePicker.h"
#include "common/DialogListHeadSet.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/RowTables.h"
#include "followup/ContactRecords.h"
#include "followup/DialogContactRecord.h"
#include "lists/MessageRecordContact.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kListTop = 52;

// The company column starts hidden: every row is this customer's.
std::vector<ReportColumnInfo> PageDefinitions(const std::vector<ContactRecordColumnInfo>& catalogue)
{
    std::vector<ReportColumnInfo> defs = ContactRecordColumnDefinitions(catalogue);
    for (ReportColumnInfo& d : defs)
        if (d.fieldName.compare(QLatin1String("compname"), Qt::CaseInsensitive) == 0)
            d.shown = 0;
    return defs;
}

} // namespace

CPageDialogContactRecord::CPageDialogContactRecord(ICustomerEditorContext& editor, QWidget* parent)
    : QWidget(parent), m_editor(editor)
{
    const QDate today = Today();
    fromDate = QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0));
    toDate = Now();
    fromEdit = MakeDatePicker(this, fromDate.date());
    auto* to = new QLabel(QStringLiteral("到"), this);
    toEdit = MakeDatePicker(this, toDate.date());
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    countLabel = new QLabel(QStringLiteral("联系记录次数"), this);
    exportButton = new QPushButton(QStringLiteral("导出到Excel"), this);
    addButton = new QPushButton(QStringLiteral("添加联系记录"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    settingsButton = new QPushButton(QStringLiteral("设置"), this);
    settingsButton->hide();
    wrapCheck = new QCheckBox(QStringLiteral("自动换行"), this);
    list = new CMyReport(this);
    list->iniPath = ConfigPath(QStringLiteral("PageDialogContactRecord.ini"));

    fromEdit->setGeometry(8, 12, 110, 24);
    to->setGeometry(123, 12, 20, 24);
    toEdit->setGeometry(143, 12, 110, 24);
    queryButton->setGeometry(262, 11, 64, 26);
    countLabel->setGeometry(335, 12, 120, 24);

    connect(queryButton, &QPushButton::clicked, this, &CPageDialogContactRecord::OnQuery);
    connect(exportButton, &QPushButton::clicked, this, &CPageDialogContactRecord::OnExport);
    connect(addButton, &QPushButton::clicked, this, &CPageDialogContactRecord::OnAddRecord);
    connect(deleteButton, &QPushButton::clicked, this, &CPageDialogContactRecord::OnDelete);
    connect(settingsButton, &QPushButton::clicked, this, &CPageDialogContactRecord::OnColumnSettings);
    connect(wrapCheck, &QCheckBox::clicked, this, &CPageDialogContactRecord::OnWordWrap);
    connect(list, &ReportControl::itemDoubleClicked, this, &CPageDialogContactRecord::OnRowDblClick);

    // A page of an editor that only shows the customer changes nothing; a member the customer is
    // shared with still adds his own records.
    addButton->setEnabled(m_editor.MayAddRecords());
    deleteButton->setEnabled(!m_editor.IsReadOnly());
}

CPageDialogContactRecord::~CPageDialogContactRecord()
{
    // The editor destroys its pages without closing them.
    if (initialised)
        SaveColumnLayout();
}

int CPageDialogContactRecord::CustomerId() const
{
    return m_editor.CustomerId();
}

void CPageDialogContactRecord::OnInitDialog()
{
    customer = m_editor.CurrentCustomer();
    list->LoadColumnLayout();
    CreateColumns();
    SetupReportColumns();
    LoadRecords();
    // Newest contact first; times that do not read as one go last.
    std::stable_sort(records.begin(), records.end(),
                     [](const ContactRecordInfo& a, const ContactRecordInfo& b) {
                         const QDateTime ta = ParseStoredDateTime(a.contacttime);
                         const QDateTime tb = ParseStoredDateTime(b.contacttime);
                         if (ta.isValid() != tb.isValid())
                             return ta.isValid();
                         return ta.isValid() && ta > tb;
                     });
    FillList();
    initialised = 1;
    LayoutControls();
}

void CPageDialogContactRecord::CreateColumns()
{
    catalogue = BuildContactRecordColumns();
    list->RebuildColumns(ContactRecordColumnDefinitions(catalogue));
}

void CPageDialogContactRecord::SetupReportColumns()
{
    catalogue = ContactRecordListCatalogue();
    columns = list->ApplyColumnLayout(PageDefinitions(catalogue));
}

bool CPageDialogContactRecord::LoadRecords()
{
    const int id = CustomerId();
    if (id <= 0)
        return true;
    std::vector<ContactRecordInfo> loaded;
    if (!QueryRowsWhere(QStringLiteral("customerid = ?"), {id}, &loaded)) {
        ShowMessage(ContactQueryFailedText());
        return false;
    }
    const bool ownOnly = CustomerTabShowsOwnRowsOnly(customer);
    records.clear();
    for (const ContactRecordInfo& r : loaded)
        if (!ownOnly || r.member.compare(g_currentUser.name, Qt::CaseInsensitive) == 0)
            records.push_back(r);
    return true;
}

void CPageDialogContactRecord::FillList()
{
    list->ResetContent();
    for (const ContactRecordInfo& r : records)
        list->AddRecord(new CMessageRecordContactRecord(r));
    list->Populate();
    countText = CountLineText(static_cast<int>(records.size()));
    countLabel->setText(countText);
}

void CPageDialogContactRecord::RefreshCount()
{
    list->Populate();
    countText = CountLineText(list->GetRecords()->GetCount());
    countLabel->setText(countText);
}

void CPageDialogContactRecord::OnQuery()
{
    fromDate = QDateTime(fromEdit->date(), fromDate.time());
    toDate = QDateTime(toEdit->date(), toDate.time());
    customer = m_editor.CurrentCustomer();
    if (LoadRecords())
        FillList();
}

void CPageDialogContactRecord::OnWordWrap()
{
    wordWrap = wrapCheck->isChecked() ? 1 : 0;
    list->SetWordWrap(wordWrap != 0);
}

void CPageDialogContactRecord::OnAddRecord()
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
    CDialogContactRecord editor;
    editor.ownerView = this;
    editor.ownerKind = 1;
    editor.contactorText = customer.contactor;
    editor.compnameText = customer.companyname;
    editor.customerId = customer.customerid;
    editor.presetCustomer = 1;
    editor.customer = customer;
    editor.contactors = m_editor.Contactors();
    if (editor.contactors.empty()) {
        // The customer's own contact name stands for its primary contact person.
        ContactorInfo only;
        only.contactorname = customer.contactor;
        only.isprimary = 1;
        editor.contactors.push_back(only);
    }
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return;
    ContactRecordInfo added = editor.record;
    if (!StoreNewContactRecord(&added)) {
        ShowMessage(ContactSaveFailedText());
        return;
    }
    records.push_back(added);
    list->AddRecord(new CMessageRecordContactRecord(added));
    m_editor.SetContactSummary(ContactSummaryText(added));
    RefreshCount();
}

void CPageDialogContactRecord::OnRowDblClick(ReportRecord*, int itemIndex)
{
    if (itemIndex < 0 || m_editor.IsReadOnly())
        return;
    if (!HasRight(&RightsInfo::modifyContactRecord)) {
        ShowMessage(ContactModifyRefusedText());
        return;
    }
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    auto* record = selected.empty() ? nullptr : dynamic_cast<CMessageRecordContactRecord*>(selected.front());
    if (!record) {
        ShowMessage(PleaseSelectText());
        return;
    }
    ContactRecordInfo before;
    record->GetInfo(record->GetIndex(), &before);
    CDialogContactRecord editor;
    editor.modifyMode = 1;
    editor.record = before;
    editor.ownerView = this;
    editor.ownerKind = 1;
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return;
    if (!StoreChangedContactRecord(before, editor.record)) {
        ShowMessage(ContactSaveFailedText());
        return;
    }
    record->SetInfo(record->GetIndex(), editor.record);
    RefreshCount();
}

int CPageDialogContactRecord::DeleteContactRecord(int contactrecordid)
{
    return ::DeleteContactRecord(contactrecordid);
}

void CPageDialogContactRecord::OnDelete()
{
    if (m_editor.IsReadOnly())
        return;
    if (DeleteSelectedContactRecords(*list, [this](int id) { return DeleteContactRecord(id); }))
        RefreshCount();
}

void CPageDialogContactRecord::OnExport()
{
    if (!HasRight(&RightsInfo::exportContactRecords)) {
        ShowMessage(ContactExportRefusedText());
        return;
    }
    ExportListRecords(*list, columns, ContactRecordSheetName());
}

void CPageDialogContactRecord::OnColumnSettings()
{
    CDialogListHeadSet dialog(this);
    dialog.columns = columns;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    columns = dialog.columns;
    SaveColumnLayout();
    list->LoadColumnLayout();
    CreateColumns();
    columns = list->ApplyColumnLayout(columns);
}

void CPageDialogContactRecord::SaveColumnLayout()
{
    list->SaveColumnLayout(columns);
}

void CPageDialogContactRecord::closeEvent(QCloseEvent* event)
{
    SaveColumnLayout();
    QWidget::closeEvent(event);
}

void CPageDialogContactRecord::LayoutControls()
{
    if (!initialised)
        return;
    const QRect c = rect();
    list->setGeometry(0, kListTop, c.width(), std::max(0, c.height() - kListTop));
    int x = c.width() - 8;
    for (QWidget* w : std::initializer_list<QWidget*>{deleteButton, addButton, exportButton}) {
        const int width = w == deleteButton ? 60 : 100;
        x -= width;
        w->setGeometry(x, 11, width, 26);
        x -= 6;
    }
    wrapCheck->setGeometry(x - 90, 12, 90, 24);
}

void CPageDialogContactRecord::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}
