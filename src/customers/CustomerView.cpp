/*
 * Sets up the customer list page from a ListPageDecl and runs its queries. A navigation entry, the
 * strip's buttons or the first showing of the view picks a load; the load builds an SqlCondition
 * and hands it to the list through RunLoad. Loading and showing are separate steps: a load returns
 * true or false, and on true the caller refills the list, which also renews the count line. Loads
 * share the strip as last read, the remembered value query and the flag of the first load. Column
 * choices that differ from the catalogue are kept in the layout file and merged in again when the
 * columns are read.
 */
#include "customers/CustomerView.h"
#include "lists/ListTexts.h"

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
#include "platform/Profile.h"
#include "platform/report/ReportRecord.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// The caption is also the key by which Button(int) finds the button, so a changed caption has to
// be changed here and not on the built button.
struct CustomerViewButton
{
    int id;
    const char16_t* caption;
    ListCommand command;
};
// The button column, top down.
const CustomerViewButton kCustomerViewButtons[] = {
    {CCustomerView::IDC_ADD, u"添加新客户", ListCommand::Add},
    {CCustomerView::IDC_MODIFY, u"修改客户信息", ListCommand::Modify},
    {CCustomerView::IDC_DELETE, u"删除客户信息", ListCommand::Delete},
    {CCustomerView::IDC_IMPORT, u"从Excel导入客户", ListCommand::None},
    {CCustomerView::IDC_EXPORT, u"导出到Excel", ListCommand::Export},
    {CCustomerView::IDC_ASSIGN, u"指定领用人", ListCommand::None},
    {CCustomerView::IDC_CONTACT_PLAN, u"添加联系计划", ListCommand::None},
    {CCustomerView::IDC_SET_PUBLIC, u"设为公共客户", ListCommand::None},
    {CCustomerView::IDC_SEND_SMS, u"发送短信", ListCommand::None},
    {CCustomerView::IDC_SEND_MAIL, u"发送邮件", ListCommand::None},
    {CCustomerView::IDC_TAKE_PUBLIC, u"领用公共客户", ListCommand::None},
};

// The section of the layout file that names the columns shown through 设置 against the column
// catalogue (spare columns not in use), each by its database column.
QString ShownBySettingsSection()
{
    return QStringLiteral("ShownColumns");
}

} // namespace

DialogHook<bool(QWidget*, SqlCondition&)>& CustomerMoreConditionDialog()
{
    return HookBehind<&CustomerMoreConditionDialog>(PeltoModule::Customers);
}

DialogHook<void(QWidget*)>& FindCustomerDialog()
{
    return HookBehind<&FindCustomerDialog>(PeltoModule::Customers);
}

QString CCustomerView::LayoutFile()
{
    return QStringLiteral("cusview.ini");
}

CCustomerView::CCustomerView(QWidget* parent) : CListPage(parent)
{
    // Matched to kCustomerViewButtons by position: handlers[i] belongs to row i, so the empty
    // entry at index 6 is IDC_CONTACT_PLAN's. The loop below counts the rows of the table, so a
    // button added there needs its handler here at the same place.
    const std::function<void()> handlers[] = {[this] { OnAddCustomer(); },
                                              [this] { OnModifyCustomer(); },
                                              [this] { OnDeleteCustomer(); },
                                              [this] { OnImportExcel(); },
                                              [this] { OnExportExcel(); },
                                              [this] { OnAssignOwner(); },
                                              {}, // no command is bound to "添加联系计划"
                                              [this] { OnSetPublic(); },
                                              [this] { OnSendSms(); },
                                              [this] { OnSendMail(); },
                                              [this] { OnTakePublicCustomer(); }};
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CCustomerView");
    decl.layoutFile = LayoutFile();
    // Sets m_list, which the column lambdas below and the connections after Build dereference.
    decl.makeList = [this](QWidget* host) {
        m_list = new CCustomerList(LayoutFile(), host);
        return m_list;
    };
    decl.defineColumns = [this] { return m_list->BuiltInColumns(); };
    decl.currentColumns = [this] { return WithColumnsShownBySettings(m_list->StoredColumns()); };
    // The loads read the period and owner themselves (CustomerQueryStrip).
    decl.strip = {FilterItem(PeriodFilter(IDC_PERIOD, QStringLiteral("添加时间"), {},
                                          PeriodFrom::ThreeDaysBack, false)),
                  FilterItem(MembersFilter(IDC_OWNER, QStringLiteral("领用人"), {}, false)),
                  StripButton({QStringLiteral("更多..."), ListCommand::None, [this] { OnMoreConditions(); }}),
                  QueryButton(),
                  StatusLine(),
                  WordWrapBox(),
                  ColumnSettingsButton()};
    for (size_t i = 0; i < std::size(kCustomerViewButtons); ++i)
        decl.buttons.push_back({QString::fromUtf16(kCustomerViewButtons[i].caption),
                                kCustomerViewButtons[i].command, handlers[i]});
    // The first load waits for the navigation or for the view to be shown.
    decl.loadOnOpen = false;
    // The connections have to follow Build, as m_list is null until makeList has run.
    Build(std::move(decl));

    connect(m_list, &ReportControl::itemDoubleClicked, this, &CCustomerView::OnReportDblClick);
    connect(m_list, &ReportControl::itemRightClicked, this,
            [this](ReportRecord*, int, const QPoint& globalPos) { OnReportRightClick(globalPos); });
    connect(m_list, &CCustomerList::rowsFiltered, this, &CCustomerView::RefreshCountLine);
    OnInitialUpdate();
}

CCustomerView::~CCustomerView() = default;

QPushButton* CCustomerView::Button(int id) const
{
    // Ids outside the button column, such as IDC_PERIOD of the strip, give nullptr.
    for (const CustomerViewButton& b : kCustomerViewButtons)
        if (b.id == id)
            return Button(QString::fromUtf16(b.caption));
    return nullptr;
}

void CCustomerView::showEvent(QShowEvent* event)
{
    // The load is put off to the event loop, so that showing the view does not wait for the query.
    // With this as the timer's context, it is dropped if the view is destroyed first.
    CListPage::showEvent(event);
    // A view shown without a navigation load (the pane at start-up) loads once by itself.
    if (!m_loadedOnce)
        QTimer::singleShot(0, this, [this] {
            // Asked again because a navigation may have loaded between the show and the timer; a
            // second load would replace its rows with the plain query's.
            if (!m_loadedOnce)
                Reload();
        });
}

// As the page's own load this is the plain strip query: it takes the place of a category, sharing
// or pool list and forgets the value query.
bool CCustomerView::LoadRows()
{
    return QueryCustomers();
}

void CCustomerView::LoadFailed() {}

void CCustomerView::FillList()
{
    FillReport();
}

void CCustomerView::ColumnsApplied()
{
    // The Excel import is given these columns to read a customer sheet by, so they have to follow
    // each change of the layout.
    m_list->appliedColumns = Columns();
    RememberColumnsShownBySettings();
    // A column shown now (列设置, the editor's column settings) is read for every row at once.
    m_list->ReadShownColumns();
}

std::vector<ReportColumnInfo>
CCustomerView::WithColumnsShownBySettings(std::vector<ReportColumnInfo> infos) const
{
    // Only switches columns on: a hidden column with 1 in the section becomes shown, one without
    // an entry reads as the default 0 and stays hidden, and a column already shown is left alone.
    for (ReportColumnInfo& info : infos)
        if (!info.shown && GetProfileInt(m_list->iniPath, ShownBySettingsSection(), info.fieldName, 0) != 0)
            info.shown = 1;
    return infos;
}

void CCustomerView::RememberColumnsShownBySettings() const
{
    // Against the catalogue as stored: after 设置 the list's own catalogue is the built-in one.
    const std::vector<CustomerColumnInfo> stored = CCustomerList::StoredCatalogue();
    const QString& file = m_list->iniPath;
    for (const ReportColumnInfo& info : Columns()) {
        // itemIndex is the position in the stored catalogue and is checked before it is used: with
        // 40 entries, 0 to 39 pass. A column without a field name has no key to be kept under.
        if (info.itemIndex < 0 || info.itemIndex >= static_cast<int>(stored.size()) ||
            info.fieldName.isEmpty())
            continue;
        // An entry is needed only where the user's choice goes against the catalogue: shown with
        // isshow 0 gives true; shown with isshow 1, or hidden now, gives false.
        const bool shownBySettings =
            info.shown != 0 && stored[static_cast<size_t>(info.itemIndex)].isshow == 0;
        // Writes only on a difference, so applying an unchanged layout leaves the section as it
        // is.
        if (shownBySettings == (GetProfileInt(file, ShownBySettingsSection(), info.fieldName, 0) != 0))
            continue;
        // The key is deleted instead of set to 0: a missing key reads as 0 anyway, and the section
        // then names just the columns that need it.
        if (shownBySettings)
            WriteProfileInt(file, ShownBySettingsSection(), info.fieldName, 1);
        else
            DeleteProfileKey(file, ShownBySettingsSection(), info.fieldName);
    }
}

void CCustomerView::RowsChanged()
{
    RefreshCountLine();
}

void CCustomerView::ApplyNavigation(const NavigationEntry& entry)
{
    // Stays false for a call that matches no branch and after a failed load; the list then keeps
    // its rows.
    bool ran = false;
    if (entry.call == QLatin1String("QueryCustomers")) {
        // The refill comes before the query because ReadStrip takes the owner from this box.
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
    // Both filters are used without a null check, so the constructor's strip must declare them and
    // Build must have run.
    const CStripFilter* period = Filter(IDC_PERIOD);
    const CStripFilter* owner = Filter(IDC_OWNER);
    m_strip.periodOn = period->IsOn();
    m_strip.firstDay = period->FirstDay();
    m_strip.lastDay = period->LastDay();
    m_strip.ownerOn = owner->IsOn();
    m_strip.owner = owner->CurrentText();
}

// OnModifyCustomer repeats the value query while m_valueColumn is set. A load that left an old one
// standing would see its rows replaced by that category after the next edit.
void CCustomerView::ClearValueQuery()
{
    m_valueColumn.clear();
    m_values.clear();
}

bool CCustomerView::RunLoad(const SqlCondition& where)
{
    // Set before the query runs, so a first load that fails is not tried again each time the view
    // is shown. Loads that stop because nobody is logged in do not get here and leave it false.
    m_loadedOnce = true;
    return m_list->Load(where);
}

// The extra condition holds for this one load; it is not stored, so the next plain query runs
// without it. The strip is read even when nobody is logged in.
bool CCustomerView::QueryCustomers(const SqlCondition& extra)
{
    ReadStrip();
    ClearValueQuery();
    if (!g_currentUser.loggedIn)
        return true;
    return RunLoad(CustomerQueryCondition(m_strip, extra));
}

// The arguments must not be m_valueColumn or m_values themselves: they come by reference and are
// cleared before they are used. OnModifyCustomer passes copies for this reason.
bool CCustomerView::QueryCustomersByValues(const QString& column, const QStringList& valueList)
{
    ClearValueQuery();
    if (!g_currentUser.loggedIn)
        return true;
    m_valueColumn = column;
    m_values = valueList;
    // The strip as last read: this load does not read the controls.
    return RunLoad(CustomerValuesQueryCondition(m_strip, column, valueList));
}

// Like the other sharing loads and the pool, this ignores the strip: period and owner do not
// narrow the result. Without a login it returns true and queries nothing.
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
    m_list->FillReport();
    RefreshCountLine();
}

void CCustomerView::RefreshCountLine()
{
    m_list->viewport()->update();
    SetStatusText(m_list->CountLineText());
}

void CCustomerView::FillSellerCombo()
{
    Filter(IDC_OWNER)->Refill(VisibleMembers());
}

// The customer editors get this as their callback, so it can run while one is open. It shows the
// loaded rows again under the new columns and runs none of the loads; record pointers taken before
// it must not be used after it.
void CCustomerView::ReloadColumns()
{
    MakeColumns();
    m_list->FillReport();
    RefreshCountLine();
}

void CCustomerView::OnMoreConditions()
{
    SqlCondition condition;
    // Cancelling and confirming an empty condition end alike: no query runs and the list stays.
    if (!CustomerMoreConditionDialog().Open(this, condition) || condition.isEmpty())
        return;
    if (QueryCustomers(condition))
        FillReport();
}

void CCustomerView::OnFindCustomer()
{
    FindCustomerDialog().Open(this);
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
    // Ignores double-clicks without a record or column, then takes the same ListCommand as the
    // modify button.
    if (record && itemIndex >= 0)
        RunCommand(ListCommand::Modify);
}

bool CCustomerView::SelectedCustomers(std::vector<ReportRecord*>* records,
                                      const std::function<bool(const CustomerInfo&)>& test)
{
    return SelectedListCustomers(m_list, records, test);
}
