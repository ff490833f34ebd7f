#include "followup/CustomerRecordView.h"

#include "common/DialogHooks.h"
#include "common/DialogListHeadSet.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/ListConditions.h"
#include "data/RowTables.h"
#include "data/ScopedLookups.h"
#include "data/SharedHelpers.h"
#include "followup/ContactRecords.h"
#include "followup/DialogContactRecord.h"
#include "lists/MessageRecordContact.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportRecords.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kContactItem = 2; // the contact name's cell

struct SearchField
{
    const char16_t* caption;
    const char* column;
};
const SearchField kSearchFields[] = {
    {u"联系人姓名", "contactorname"}, {u"单位名称", "compname"},       {u"产品名称", "productname"},
    {u"联系方式", "contactmethod"},   {u"联系内容", "contactcontent"}, {u"联系结果", "contactresult"},
    {u"点评内容", "auditcontent"},
};

} // namespace

CCustomerRecordView::CCustomerRecordView(QWidget* parent) : QWidget(parent)
{
    iniPath = ConfigPath(QStringLiteral("custreordview.ini"));
    fromDate = Now().addDays(-3);
    toDate = Now();

    timeCheck = new QCheckBox(QStringLiteral("联系时间"), this);
    fromEdit = new QDateEdit(this);
    auto* to = new QLabel(QStringLiteral("到"), this);
    toEdit = new QDateEdit(this);
    for (QDateEdit* e : {fromEdit, toEdit}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
    }
    sellerCheck = new QCheckBox(QStringLiteral("业务员"), this);
    sellerCombo = new QComboBox(this);
    searchCheck = new QCheckBox(QStringLiteral("其他条件"), this);
    searchFieldCombo = new QComboBox(this);
    searchEdit = new QLineEdit(this);
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    countLabel = new QLabel(this);
    wrapCheck = new QCheckBox(QStringLiteral("自动换行"), this);
    settingsButton = new QPushButton(QStringLiteral("设置"), this);
    addButton = new QPushButton(QStringLiteral("添加联系记录"), this);
    modifyButton = new QPushButton(QStringLiteral("修改"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    exportButton = new QPushButton(QStringLiteral("导出Excel"), this);
    list = new CMyReport(this);
    list->iniPath = iniPath;

    timeCheck->setGeometry(10, 10, 82, 24);
    fromEdit->setGeometry(95, 10, 110, 24);
    to->setGeometry(210, 10, 20, 24);
    toEdit->setGeometry(230, 10, 110, 24);
    sellerCheck->setGeometry(360, 10, 70, 24);
    sellerCombo->setGeometry(432, 10, 130, 24);
    searchCheck->setGeometry(10, 45, 82, 24);
    searchFieldCombo->setGeometry(95, 45, 110, 24);
    searchEdit->setGeometry(210, 45, 170, 24);
    queryButton->setGeometry(390, 44, 70, 26);
    for (QPushButton* b : {addButton, modifyButton, deleteButton, exportButton})
        b->resize(100, 28);

    connect(addButton, &QPushButton::clicked, this, &CCustomerRecordView::OnAddContactRecord);
    connect(modifyButton, &QPushButton::clicked, this, &CCustomerRecordView::OnModifyContactRecord);
    connect(deleteButton, &QPushButton::clicked, this, &CCustomerRecordView::OnDeleteContactRecords);
    connect(queryButton, &QPushButton::clicked, this, &CCustomerRecordView::OnQuery);
    connect(exportButton, &QPushButton::clicked, this, &CCustomerRecordView::OnExport);
    connect(settingsButton, &QPushButton::clicked, this, &CCustomerRecordView::OnColumnSettings);
    connect(wrapCheck, &QCheckBox::clicked, this, &CCustomerRecordView::OnWordWrap);
    connect(list, &ReportControl::itemDoubleClicked, this, &CCustomerRecordView::OnListDblClk);
    connect(list, &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int item, int) { OnContactLinkClick(record, item); });
}

void CCustomerRecordView::OnInitialUpdate()
{
    ShowControls();
    list->EnableMarkup(true);
    list->SetHighlightColors(QColor(212, 227, 227), QColor(0, 0, 255));
    list->LoadColumnLayout();
    DefineColumns();
    SetupColumns();
    LoadRecords();
    FillList();
    for (const SearchField& f : kSearchFields)
        searchFieldCombo->addItem(QString::fromUtf16(f.caption));
    searchFieldCombo->setCurrentIndex(0);
    FillSellerList();
    initialised = 1;
    LayoutControls();
}

void CCustomerRecordView::DefineColumns()
{
    catalogue = BuildContactRecordColumns();
    list->RebuildColumns(ContactRecordColumnDefinitions(catalogue));
}

void CCustomerRecordView::SetupColumns()
{
    catalogue = ContactRecordListCatalogue();
    columns = list->ApplyColumnLayout(ContactRecordColumnDefinitions(catalogue));
}

void CCustomerRecordView::TakeControls()
{
    searchText = searchEdit->text();
    useTimeRange = timeCheck->isChecked() ? 1 : 0;
    fromDate = QDateTime(fromEdit->date(), fromDate.time());
    toDate = QDateTime(toEdit->date(), toDate.time());
    useSeller = sellerCheck->isChecked() ? 1 : 0;
    useSearch = searchCheck->isChecked() ? 1 : 0;
    wordWrap = wrapCheck->isChecked() ? 1 : 0;
}

void CCustomerRecordView::ShowControls()
{
    searchEdit->setText(searchText);
    timeCheck->setChecked(useTimeRange != 0);
    fromEdit->setDate(fromDate.date());
    toEdit->setDate(toDate.date());
    sellerCheck->setChecked(useSeller != 0);
    searchCheck->setChecked(useSearch != 0);
    countLabel->setText(countText);
    wrapCheck->setChecked(wordWrap != 0);
}

SqlCondition CCustomerRecordView::BuildSearchCondition()
{
    TakeControls();
    const QString text = searchText.trimmed();
    const int index = searchFieldCombo->currentIndex();
    if (text.isEmpty() || index < 0 || index >= static_cast<int>(std::size(kSearchFields)))
        return {};
    // '%', '_' and the backslash in the text match themselves, as in the customer search.
    return ContainsTextCondition(QLatin1String(kSearchFields[index].column), text);
}

bool CCustomerRecordView::LoadRecords()
{
    TakeControls();
    SqlCondition where;
    if (useSeller && sellerCombo->currentIndex() >= 0)
        where = where && SqlCondition{QStringLiteral("member = ?"), {sellerCombo->currentText()}};
    if (useTimeRange)
        where = where && SqlCondition{QStringLiteral("datediff('day', contacttime, ?) <= 0 and "
                                                     "datediff('day', contacttime, ?) >= 0"),
                                      {fromDate.date().toString(QStringLiteral("yyyy-MM-dd")),
                                       toDate.date().toString(QStringLiteral("yyyy-MM-dd"))}};
    if (useSearch)
        where = where && BuildSearchCondition();
    where = where &&
            BuildVisibleRowsFilter(QStringLiteral("member"), g_currentUser.rights.viewAllContactRecords != 0,
                                   g_currentUser.rights.viewDeptContactRecords != 0);
    std::vector<ContactRecordInfo> loaded;
    if (!QueryRowsWhere(where.isEmpty() ? QStringLiteral("1 = 1") : where.sql, where.params, &loaded)) {
        ShowMessage(ContactQueryFailedText());
        return false;
    }
    rows = loaded;
    return true;
}

void CCustomerRecordView::MarkLink(ReportRecord* record)
{
    ReportRecordItem* item = record->GetItem(kContactItem);
    const auto* r = dynamic_cast<const CMessageRecord*>(record);
    if (!item || !r)
        return;
    const QString name = r->CellText(kContactItem).trimmed();
    if (!name.isEmpty())
        item->SetCaption(ReportMarkup::HyperlinkBlock(name));
}

void CCustomerRecordView::FillList()
{
    list->ResetContent();
    for (const ContactRecordInfo& r : rows)
        MarkLink(list->AddRecord(new CMessageRecordContactRecord(r)));
    list->Populate();
    countText = CountLineText(static_cast<int>(rows.size()));
    ShowControls();
}

void CCustomerRecordView::RefreshLinks()
{
    ReportRecords* records = list->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i)
        MarkLink(records->GetAt(i));
    list->Populate();
    countText = CountLineText(records->GetCount());
    countLabel->setText(countText);
}

void CCustomerRecordView::FillSellerList()
{
    sellerCombo->clear();
    std::vector<DeptMemberInfo> members;
    GetVisibleMembers(g_currentUser.rights.viewAllContactRecords, g_currentUser.rights.viewDeptContactRecords,
                      &members);
    for (const DeptMemberInfo& m : members)
        sellerCombo->addItem(m.name);
    sellerCombo->setCurrentIndex(sellerCombo->findText(g_currentUser.name, Qt::MatchFixedString));
}

void CCustomerRecordView::OnQuery()
{
    if (LoadRecords())
        FillList();
}

void CCustomerRecordView::OnAddContactRecord()
{
    CDialogContactRecord editor;
    editor.ownerView = this;
    editor.ownerKind = 0;
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return;
    ContactRecordInfo added = editor.record;
    if (!StoreNewContactRecord(&added)) {
        ShowMessage(ContactSaveFailedText());
        return;
    }
    list->AddRecord(new CMessageRecordContactRecord(added));
    RefreshLinks();
}

void CCustomerRecordView::OnModifyContactRecord()
{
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
    editor.ownerKind = 0;
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return;
    if (!StoreChangedContactRecord(before, editor.record)) {
        ShowMessage(ContactSaveFailedText());
        return;
    }
    record->SetInfo(record->GetIndex(), editor.record);
    RefreshLinks();
}

void CCustomerRecordView::OnListDblClk(ReportRecord*, int itemIndex)
{
    if (itemIndex >= 0)
        OnModifyContactRecord();
}

int CCustomerRecordView::DeleteRecordRow(int contactrecordid)
{
    return DeleteContactRecord(contactrecordid);
}

void CCustomerRecordView::OnDeleteContactRecords()
{
    if (DeleteSelectedContactRecords(*list, [this](int id) { return DeleteRecordRow(id); }))
        RefreshLinks();
}

void CCustomerRecordView::OnExport()
{
    if (!HasRight(&RightsInfo::exportContactRecords)) {
        ShowMessage(ContactExportRefusedText());
        return;
    }
    ExportListRecords(*list, columns, ContactRecordSheetName());
}

void CCustomerRecordView::OnColumnSettings()
{
    CDialogListHeadSet dialog(this);
    dialog.columns = columns;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    columns = dialog.columns;
    list->SaveColumnLayout(columns);
    list->LoadColumnLayout();
    DefineColumns();
    columns = list->ApplyColumnLayout(columns);
}

void CCustomerRecordView::OnWordWrap()
{
    TakeControls();
    list->SetWordWrap(wordWrap != 0);
}

void CCustomerRecordView::OnContactLinkClick(ReportRecord* record, int itemIndex)
{
    const auto* r = dynamic_cast<const CMessageRecordContactRecord*>(record);
    if (!r || itemIndex != kContactItem)
        return;
    ContactRecordInfo info;
    r->GetInfo(r->GetIndex(), &info);
    if (info.customerid > 0)
        CustomerEditorDialog().Open(info.customerid);
}

void CCustomerRecordView::closeEvent(QCloseEvent* event)
{
    list->SaveColumnLayout(columns);
    QWidget::closeEvent(event);
}

void CCustomerRecordView::LayoutControls()
{
    if (!initialised)
        return;
    const QRect v = rect();
    const int w = addButton->width();
    const int h = addButton->height();
    list->setGeometry(v.left(), v.top() + 80, std::max(0, v.right() - w - 10), std::max(0, v.height() - 80));
    const int x = v.right() - w - 5;
    addButton->move(x, v.top() + 90);
    modifyButton->move(x, v.top() + h + 100);
    deleteButton->move(x, v.top() + 2 * h + 110);
    exportButton->move(x, v.top() + 3 * (h + 40));
    countLabel->setGeometry(475, 45, std::max(60, v.width() - 475 - 200), 24);
    wrapCheck->setGeometry(v.right() - 190, 45, 90, 24);
    settingsButton->setGeometry(v.right() - 90, 44, 80, 26);
}

void CCustomerRecordView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}
