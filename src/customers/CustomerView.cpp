#include "customers/CustomerView.h"

#include "common/DialogListHeadSet.h"
#include "common/Modules.h"
#include "customers/CustomerList.h"
#include "customers/CustomerListCommands.h"
#include "customers/CustomerListTexts.h"
#include "data/CurrentUser.h"
#include "data/ScopedLookups.h"
#include "lists/MessageRecordCustomer.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecord.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The strip of query controls above the list.
constexpr int kStripHeight = 70;
constexpr int kGap = 10;

const int kButtonOrder[] = {
    CCustomerView::IDC_ADD,          CCustomerView::IDC_MODIFY,     CCustomerView::IDC_DELETE,
    CCustomerView::IDC_IMPORT,       CCustomerView::IDC_EXPORT,     CCustomerView::IDC_ASSIGN,
    CCustomerView::IDC_CONTACT_PLAN, CCustomerView::IDC_SET_PUBLIC, CCustomerView::IDC_SEND_SMS,
    CCustomerView::IDC_SEND_MAIL,    CCustomerView::IDC_TAKE_PUBLIC};

} // namespace

std::function<bool(QWidget*, SqlCondition*)>& CustomerMoreConditionDialog()
{
    static std::function<bool(QWidget*, SqlCondition*)> dialog;
    return dialog;
}

std::function<void(QWidget*)>& FindCustomerDialog()
{
    static std::function<void(QWidget*)> dialog;
    return dialog;
}

QString CCustomerView::LayoutFile()
{
    return QStringLiteral("cusview.ini");
}

CCustomerView::CCustomerView(QWidget* parent) : QWidget(parent)
{
    // Two rows: the conditions, then the count line with the list's own settings, so that a long
    // count line (a header filter adds its condition) never runs under the controls beside it.
    m_strip = new QWidget(this);
    auto* rows = new QVBoxLayout(m_strip);
    rows->setContentsMargins(4, 4, 4, 2);
    rows->setSpacing(4);
    auto* row = new QHBoxLayout;
    auto* countRow = new QHBoxLayout;
    rows->addLayout(row);
    rows->addLayout(countRow);
    periodCheck = new QCheckBox(QStringLiteral("添加时间"), m_strip);
    firstDayEdit = new QDateEdit(m_strip);
    lastDayEdit = new QDateEdit(m_strip);
    for (QDateEdit* edit : {firstDayEdit, lastDayEdit}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    const QDateTime now = Now();
    firstDayEdit->setDate(now.addSecs(-3 * 24 * 3600).date());
    lastDayEdit->setDate(now.date());
    // The whole date shows: the strip never squeezes the two date boxes.
    for (QDateEdit* edit : {firstDayEdit, lastDayEdit})
        edit->setMinimumWidth(edit->sizeHint().width());
    ownerCheck = new QCheckBox(QStringLiteral("领用人"), m_strip);
    ownerBox = new QComboBox(m_strip);
    ownerBox->setMinimumContentsLength(6);
    moreButton = new QPushButton(QStringLiteral("更多..."), m_strip);
    queryButton = new QPushButton(QStringLiteral("查询"), m_strip);
    countLabel = new QLabel(m_strip);
    // The line takes the room left and is cut there; its tooltip holds the whole text.
    countLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    wrapCheck = new QCheckBox(QStringLiteral("自动换行"), m_strip);
    settingsButton = new QPushButton(QStringLiteral("设置"), m_strip);
    row->addWidget(periodCheck);
    row->addWidget(firstDayEdit);
    row->addWidget(new QLabel(QStringLiteral("到"), m_strip));
    row->addWidget(lastDayEdit);
    row->addSpacing(8);
    row->addWidget(ownerCheck);
    row->addWidget(ownerBox);
    row->addWidget(moreButton);
    row->addWidget(queryButton);
    row->addStretch(1);
    countRow->addWidget(countLabel, 1);
    countRow->addWidget(wrapCheck);
    countRow->addWidget(settingsButton);

    const std::pair<int, const char16_t*> buttons[] = {{IDC_ADD, u"添加新客户"},
                                                       {IDC_MODIFY, u"修改客户信息"},
                                                       {IDC_DELETE, u"删除客户信息"},
                                                       {IDC_IMPORT, u"从Excel导入客户"},
                                                       {IDC_EXPORT, u"导出到Excel"},
                                                       {IDC_ASSIGN, u"指定领用人"},
                                                       {IDC_CONTACT_PLAN, u"添加联系计划"},
                                                       {IDC_SET_PUBLIC, u"设为公共客户"},
                                                       {IDC_SEND_SMS, u"发送短信"},
                                                       {IDC_SEND_MAIL, u"发送邮件"},
                                                       {IDC_TAKE_PUBLIC, u"领用公共客户"}};
    for (const auto& [id, caption] : buttons)
        m_buttons[id] = new QPushButton(QString::fromUtf16(caption), this);

    list = new CCustomerList(LayoutFile(), this);
    list->LoadColumnLayout();
    list->DefineColumns();
    list->ReloadColumns();
    FillSellerCombo();

    connect(Button(IDC_ADD), &QPushButton::clicked, this, &CCustomerView::OnAddCustomer);
    connect(Button(IDC_MODIFY), &QPushButton::clicked, this, &CCustomerView::OnModifyCustomer);
    connect(Button(IDC_DELETE), &QPushButton::clicked, this, &CCustomerView::OnDeleteCustomer);
    connect(Button(IDC_IMPORT), &QPushButton::clicked, this, &CCustomerView::OnImportExcel);
    connect(Button(IDC_EXPORT), &QPushButton::clicked, this, &CCustomerView::OnExportExcel);
    connect(Button(IDC_ASSIGN), &QPushButton::clicked, this, &CCustomerView::OnAssignOwner);
    connect(Button(IDC_SET_PUBLIC), &QPushButton::clicked, this, &CCustomerView::OnSetPublic);
    connect(Button(IDC_SEND_SMS), &QPushButton::clicked, this, &CCustomerView::OnSendSms);
    connect(Button(IDC_SEND_MAIL), &QPushButton::clicked, this, &CCustomerView::OnSendMail);
    connect(Button(IDC_TAKE_PUBLIC), &QPushButton::clicked, this, &CCustomerView::OnTakePublicCustomer);
    connect(moreButton, &QPushButton::clicked, this, &CCustomerView::OnMoreConditions);
    connect(queryButton, &QPushButton::clicked, this, &CCustomerView::OnQuery);
    connect(wrapCheck, &QCheckBox::clicked, this, &CCustomerView::OnWordWrap);
    connect(settingsButton, &QPushButton::clicked, this, &CCustomerView::OnColumnSettings);
    connect(list, &ReportControl::itemDoubleClicked, this, &CCustomerView::OnReportDblClick);
    connect(list, &ReportControl::itemRightClicked, this,
            [this](ReportRecord*, int, const QPoint& globalPos) { OnReportRightClick(globalPos); });
    connect(list, &CCustomerList::rowsFiltered, this, &CCustomerView::RefreshCountLine);
    Layout();
}

CCustomerView::~CCustomerView() = default;

QPushButton* CCustomerView::Button(int id) const
{
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CCustomerView::Layout()
{
    int w = 0;
    int h = 0;
    for (const auto& [id, button] : m_buttons) {
        w = std::max(w, button->sizeHint().width());
        h = std::max(h, button->sizeHint().height());
    }
    const QRect r = rect();
    m_strip->setGeometry(0, 0, r.width() - w - kGap, kStripHeight);
    list->setGeometry(r.left(), r.top() + kStripHeight, std::max(0, r.width() - w - kGap),
                      std::max(0, r.height() - kStripHeight));
    int k = 0;
    for (int id : kButtonOrder)
        m_buttons[id]->setGeometry(r.right() - w - 5, r.top() + kStripHeight + k++ * (h + kGap), w, h);
}

void CCustomerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void CCustomerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A view shown without a navigation load (the pane at start-up) loads once by itself.
    if (!m_loadedOnce)
        QTimer::singleShot(0, this, [this] {
            if (!m_loadedOnce)
                OnInitialUpdate();
        });
}

void CCustomerView::closeEvent(QCloseEvent* event)
{
    list->SaveLayout();
    QWidget::closeEvent(event);
}

void CCustomerView::OnInitialUpdate()
{
    if (QueryCustomers())
        FillReport();
}

void CCustomerView::ApplyNavigation(const NavigationEntry& entry)
{
    bool ran = false;
    if (entry.call == QLatin1String("QueryCustomers")) {
        if (entry.reused)
            FillSellerCombo();
        ran = QueryCustomers();
    } else if (entry.call == QLatin1String("QueryCustomersByValues")) {
        ran = QueryCustomersByValues(entry.dbname, entry.values);
    } else if (entry.call == QLatin1String("ShowSharedCustomers")) {
        ran = ShowSharedCustomers();
    } else if (entry.call == QLatin1String("ShowCustomersSharedByMe")) {
        ran = ShowCustomersSharedByMe();
    } else if (entry.call == QLatin1String("ShowCustomersSharedWithMe")) {
        ran = ShowCustomersSharedWithMe();
    } else if (entry.call == QLatin1String("ShowPublicPool")) {
        ran = ShowPublicPool();
    }
    if (ran)
        FillReport();
}

void CCustomerView::ReadStrip()
{
    strip.periodOn = periodCheck->isChecked();
    strip.firstDay = firstDayEdit->date();
    strip.lastDay = lastDayEdit->date();
    strip.ownerOn = ownerCheck->isChecked();
    strip.owner = ownerBox->currentText();
}

void CCustomerView::ClearValueQuery()
{
    valueColumn.clear();
    values.clear();
}

bool CCustomerView::RunLoad(const SqlCondition& where)
{
    m_loadedOnce = true;
    return list->Load(where);
}

bool CCustomerView::QueryCustomers(const SqlCondition& extra)
{
    ReadStrip();
    ClearValueQuery();
    if (!g_currentUser.loggedIn)
        return true;
    return RunLoad(CustomerQueryCondition(strip, extra));
}

bool CCustomerView::QueryCustomersByValues(const QString& column, const QStringList& valueList)
{
    ClearValueQuery();
    if (!g_currentUser.loggedIn)
        return true;
    valueColumn = column;
    values = valueList;
    // The strip as last read: this load does not read the controls.
    return RunLoad(CustomerValuesQueryCondition(strip, column, valueList));
}

bool CCustomerView::ShowSharedCustomers()
{
    ClearValueQuery();
    return !g_currentUser.loggedIn || RunLoad(SharedCustomersCondition(g_currentUser.name));
}

bool CCustomerView::ShowCustomersSharedByMe()
{
    ClearValueQuery();
    return !g_currentUser.loggedIn || RunLoad(CustomersSharedByCondition(g_currentUser.name));
}

bool CCustomerView::ShowCustomersSharedWithMe()
{
    ClearValueQuery();
    return !g_currentUser.loggedIn || RunLoad(CustomersSharedWithCondition(g_currentUser.name));
}

bool CCustomerView::ShowPublicPool()
{
    ClearValueQuery();
    return !g_currentUser.loggedIn || RunLoad(PublicPoolCondition());
}

void CCustomerView::FillReport()
{
    // The header filters apply to the new rows at once: the count line then names them.
    list->FillReport();
    RefreshCountLine();
}

void CCustomerView::RefreshCountLine()
{
    list->viewport()->update();
    countLabel->setText(list->CountLineText());
    countLabel->setToolTip(countLabel->text());
}

void CCustomerView::FillSellerCombo()
{
    ownerBox->clear();
    std::vector<DeptMemberInfo> members;
    GetVisibleMembers(g_currentUser.rights.viewAllCustomers, g_currentUser.rights.viewDeptCustomers,
                      &members);
    for (const DeptMemberInfo& m : members)
        ownerBox->addItem(m.name);
    ownerBox->setCurrentIndex(ownerBox->findText(g_currentUser.name));
}

void CCustomerView::ReloadColumns()
{
    list->ReloadColumns();
    list->FillReport();
    RefreshCountLine();
}

void CCustomerView::OnQuery()
{
    if (QueryCustomers())
        FillReport();
}

void CCustomerView::OnMoreConditions()
{
    SqlCondition condition;
    if (!CustomerMoreConditionDialog()) {
        ShowModuleNotBuilt(PeltoModule::Customers);
        return;
    }
    if (!CustomerMoreConditionDialog()(this, &condition) || condition.isEmpty())
        return;
    if (QueryCustomers(condition))
        FillReport();
}

void CCustomerView::OnWordWrap()
{
    list->SetWordWrap(wrapCheck->isChecked());
}

void CCustomerView::OnColumnSettings()
{
    CDialogListHeadSet dialog(this);
    dialog.columns = list->appliedColumns;
    if (ExecModal(&dialog) != IDOK)
        return;
    list->appliedColumns = dialog.columns;
    list->SaveColumnLayout(list->appliedColumns);
    list->LoadColumnLayout();
    list->RebuildColumns(list->appliedColumns);
    list->appliedColumns = list->ApplyColumnLayout(dialog.columns);
    list->FillReport();
    RefreshCountLine();
}

void CCustomerView::OnFindCustomer()
{
    if (!FindCustomerDialog()) {
        ShowModuleNotBuilt(PeltoModule::Customers);
        return;
    }
    FindCustomerDialog()(this);
}

void CCustomerView::OnCustomerDetails()
{
    OnModifyCustomer();
}

void CCustomerView::OnViewContacts()
{
    ShowMessage(QStringLiteral("没有所选客户"));
}

void CCustomerView::OnReportDblClick(ReportRecord* record, int itemIndex)
{
    if (record && itemIndex >= 0)
        OnModifyCustomer();
}

bool CCustomerView::SelectedCustomers(std::vector<ReportRecord*>* records,
                                      const std::function<bool(const CustomerInfo&)>& test)
{
    return SelectedListCustomers(list, records, test);
}
