/*
 * Keeps the plans for after-sales return visits: stores and deletes them, edits one in a dialog,
 * and shows them on a page that manages them and a page that reminds the user of those falling
 * due. Both pages show m_rows, which LoadRows fills from the database and Fill draws. A dialog
 * changes just its own record; after OK the page stores a copy and touches its rows once the write
 * has succeeded. The reminder page also holds m_myPlans, the unfiltered result of its query, from
 * which FilterDuePlans picks the rows. A caller sets a dialog's public fields before OnInitDialog,
 * which reads them once.
 */
#include "delivery/AfterSellPlans.h"

#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "delivery/AfterSellVisits.h"
#include "delivery/DeliveryForms.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "sales/OrderEditing.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using P = AfterSellPlanInfo;

// Shared by both pages' LoadRows, so a failed query reads the same on each.
QString PlanQueryFailedText()
{
    return QStringLiteral("查询数据库aftersellreturnplan失败");
}

QString SavePlanFailedText()
{
    return QStringLiteral("保存售后回访计划失败");
}

// Any status but 0 reads as finished: 0 gives "未完成", 1 and 2 both give "已完成". The editor fills its
// status box from here in the order 0, 1, so the index of an entry is also the status it stands
// for.
QString PlanStatusText(int status)
{
    return status == 0 ? QStringLiteral("未完成") : QStringLiteral("已完成");
}

// The reminder page's base and its saved number of days use this one file, so the path is built in
// one place.
QString RemindIni()
{
    return ConfigPath(QStringLiteral("AftersellRemind.ini"));
}

} // namespace

// The id decides between update and insert, and for both a result other than 1 counts as a
// failure.
bool StoreAfterSellPlan(AfterSellPlanInfo& plan)
{
    if (plan.aftersellreturnplanid > 0)
        return UpdateRow(plan) == 1;
    if (InsertAfterSellReturnPlan(plan) != 1)
        return false;
    // Read directly after the insert, before another one changes the last id. With the id set,
    // storing the same record again updates it and does not insert a second plan.
    plan.aftersellreturnplanid = static_cast<int>(GetLastInsertId());
    return true;
}

bool DeleteAfterSellPlan(int aftersellreturnplanid)
{
    return g_localDb.ExecSql(
               QStringLiteral("delete from aftersellreturnplan where aftersellreturnplanid = ?"),
               {aftersellreturnplanid}) == 1;
}

// Builds the columns from member pointers, so a cell shows the stored field unless the column
// brings its own text function. The two times and the status also bring their own comparison.
std::vector<PlainColumn<AfterSellPlanInfo>> AfterSellPlanColumns()
{
    auto text = [](const char16_t* caption, QString P::*field) {
        return PlainColumn<P>(QString::fromUtf16(caption), [field](const P& r) { return r.*field; });
    };
    // Shows the stored text but compares the moments it stands for; CompareStoredTimes also
    // settles where unreadable times go.
    auto time = [](const char16_t* caption, QString P::*field) {
        return PlainColumn<P>(
            QString::fromUtf16(caption), [field](const P& r) { return r.*field; },
            [field](const P& a, const P& b, bool flag) {
                return CompareStoredTimes(a.*field, b.*field, flag);
            });
    };
    return {text(u"联系人姓名", &P::contactorname),
            text(u"单位名称", &P::compname),
            text(u"联系电话", &P::phone),
            time(u"计划联系时间", &P::plantime),
            time(u"添加时间", &P::addtime),
            PlainColumn<P>(
                QStringLiteral("完成状态"), [](const P& r) { return PlanStatusText(r.status); },
                [](const P& a, const P& b, bool flag) {
                    // Compares the status numbers, not the texts shown: 0 against 1 gives -1, and
                    // flag turns that into 1.
                    const int cmp = a.status < b.status ? -1 : (b.status < a.status ? 1 : 0);
                    return flag ? -cmp : cmp;
                }),
            text(u"指定人", &P::addpersion),
            text(u"被指定人", &P::appointpersion),
            text(u"备注", &P::summary)};
}

// ------------------------------------------------------------------------------ the editor

CDialogAfterSellPlan::CDialogAfterSellPlan(QWidget* parent)
    : QDialog(parent), creatorName(g_currentUser.name), createTime(NowText())
{
    // Creates the widgets and connects the buttons, while the status and appointee boxes stay
    // empty until OnInitDialog. The creator and creation time set above are those of a new plan; a
    // stored plan replaces them there.
    setWindowTitle(QStringLiteral("售后回访计划"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    contactEdit = new QLineEdit(this);
    // The contact, like the company below, comes from the chosen order or the stored plan, so it
    // can't be typed. The phone number stays open to correction.
    contactEdit->setReadOnly(true);
    queryButton = new QPushButton(QStringLiteral("查询..."), this);
    auto* contactBox = new QHBoxLayout;
    contactBox->addWidget(contactEdit, 1);
    contactBox->addWidget(queryButton);
    companyEdit = new QLineEdit(this);
    companyEdit->setReadOnly(true);
    phoneEdit = new QLineEdit(this);
    planDatePicker = DayPicker(this);
    statusCombo = new QComboBox(this);
    appointCombo = new QComboBox(this);
    summaryEdit = ShortTextBox(this, 90);
    form->addRow(QStringLiteral("联系人姓名："), contactBox);
    form->addRow(QStringLiteral("单位名称："), companyEdit);
    form->addRow(QStringLiteral("联系电话："), phoneEdit);
    form->addRow(QStringLiteral("实施时间："), planDatePicker);
    form->addRow(QStringLiteral("完成情况："), statusCombo);
    form->addRow(QStringLiteral("实施人："), appointCombo);
    form->addRow(QStringLiteral("备注："), summaryEdit);
    top->addLayout(form);
    auto* buttons = new QHBoxLayout;
    orderButton = new QPushButton(QStringLiteral("关联交易"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(orderButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(queryButton, &QPushButton::clicked, this, &CDialogAfterSellPlan::OnQueryTransaction);
    connect(orderButton, &QPushButton::clicked, this, &CDialogAfterSellPlan::OnViewTransaction);
    connect(ok, &QPushButton::clicked, this, &CDialogAfterSellPlan::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 380);
}

// Covers a caller that shows the dialog without calling OnInitDialog first. A later show skips it
// and keeps what the user has entered.
void CDialogAfterSellPlan::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogAfterSellPlan::OnInitDialog()
{
    // A second run would add the combo entries again and put the stored values over the user's
    // input.
    if (m_initialised)
        return;
    m_initialised = true;
    // The members the user may appoint are those whose plans he may see.
    if (const ListRightsRow* row = FindListRights(QStringLiteral("CAfterSellReturnSet")))
        for (const DeptMemberInfo& m : VisibleMembersOf(*row))
            appointCombo->addItem(m.name);
    // Selects the first entry that begins with the name and changes nothing when none does. The
    // empty name is turned away first because startsWith is true for an empty string and would
    // select entry 0.
    auto chooseStarting = [this](const QString& name) {
        if (name.isEmpty())
            return;
        for (int i = 0; i < appointCombo->count(); ++i)
            if (appointCombo->itemText(i).startsWith(name)) {
                appointCombo->setCurrentIndex(i);
                return;
            }
    };
    // The first member is the fallback, and -1 is no selection in an empty box. The current user
    // then takes its place if he is listed.
    appointCombo->setCurrentIndex(appointCombo->count() > 0 ? 0 : -1);
    chooseStarting(g_currentUser.name);
    statusCombo->addItem(PlanStatusText(0));
    statusCombo->addItem(PlanStatusText(1));
    statusCombo->setCurrentIndex(0);
    // A new plan keeps the defaults above. A stored one brings its own ids, creator and creation
    // time, so that confirming a change does not stamp it with the current user and time.
    if (isModify == 1) {
        const AfterSellPlanInfo& p = plan;
        customerId = p.customerid;
        tradeId = p.tradeid;
        statusCombo->setCurrentIndex(p.status == 0 ? 0 : 1);
        creatorName = p.addpersion;
        createTime = p.addtime;
        // A stored appointee no longer among the members still shows.
        if (!p.appointpersion.isEmpty() && appointCombo->findText(p.appointpersion) < 0)
            appointCombo->addItem(p.appointpersion);
        // The lookup finds an entry in any case, since a missing name was added just before. An
        // empty appointee leaves the default choice standing.
        if (!p.appointpersion.isEmpty())
            appointCombo->setCurrentIndex(appointCombo->findText(p.appointpersion));
        companyEdit->setText(p.compname);
        contactEdit->setText(p.contactorname);
        phoneEdit->setText(p.phone);
        const QDate day = ParseStoredDate(p.plantime);
        // The picker needs a valid day, so a plan time that can't be read becomes today, and OK
        // then stores that day.
        planDatePicker->setDate(day.isValid() ? day : Today());
        summaryEdit->setPlainText(p.summary);
    }
}

// Takes the texts and both ids from the order the user picks. Cancelling returns before the first
// assignment, so they change together or not at all.
void CDialogAfterSellPlan::OnQueryTransaction()
{
    TransactionInfo chosen;
    if (!ChooseOrder(this, chosen))
        return;
    contactEdit->setText(chosen.contactorname);
    companyEdit->setText(chosen.compname);
    phoneEdit->setText(chosen.compphone);
    customerId = chosen.customerid;
    tradeId = chosen.transactionid;
}

void CDialogAfterSellPlan::OnViewTransaction()
{
    // 0 means that no order is linked, which is how a new plan starts.
    if (tradeId <= 0) {
        ShowMessage(QStringLiteral("没有关联的交易"));
        return;
    }
    OrderEditRequest request;
    // The order and its lines are loaded at each click, so the editor shows them as stored now;
    // its result is not used.
    request.order = LoadTransaction(tradeId);
    request.lines = LoadTransactionProducts(tradeId);
    request.modify = true;
    request.viewOnly = true;
    RunOrderEditor(this, request);
}

// Moves the fields into plan and closes with OK, without writing to the database. The plan's id is
// not among the fields set, so it stays as the caller gave it.
void CDialogAfterSellPlan::OnConfirm()
{
    // A linked order is the one thing required. The test comes before the first assignment, so a
    // refused OK leaves plan as it was.
    if (tradeId <= 0) {
        ShowMessage(QStringLiteral("交易记录不能为空"));
        return;
    }
    AfterSellPlanInfo& p = plan;
    p.customerid = customerId;
    p.tradeid = tradeId;
    // Index 1 is finished; index 0, or no selection at -1, is stored as unfinished.
    p.status = statusCombo->currentIndex() == 1 ? 1 : 0;
    p.addpersion = creatorName;
    p.addtime = createTime;
    p.appointpersion = appointCombo->currentText();
    p.compname = companyEdit->text();
    p.contactorname = contactEdit->text();
    p.phone = phoneEdit->text();
    p.plantime = planDatePicker->date().toString(QStringLiteral("yyyy-MM-dd"));
    p.summary = summaryEdit->toPlainText();
    accept();
}

// ------------------------------------------------------------------------------ the plan list

CAfterSellReturnSet::CAfterSellReturnSet(QWidget* parent)
    : CStoredRowsPage(ConfigPath(QStringLiteral("AfterSellContactPlan.ini")), AfterSellPlanColumns(), parent)
{
    // The declaration has to be complete before Build, which takes it by move; the rows are
    // attached to the built page after that.
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CAfterSellReturnSet");
    decl.listKind = ListKind::Plain;
    decl.buttons = {{QStringLiteral("添加售后回访提醒"), ListCommand::None, [this] { OnAddPlan(); }},
                    {QStringLiteral("修改"), ListCommand::None, [this] { OnModifyPlan(); }},
                    {QStringLiteral("删除"), ListCommand::Delete}};
    decl.remove.deleteRow =
        DeleteStoredRow([](const P& p) { return DeleteAfterSellPlan(p.aftersellreturnplanid); });
    decl.remove.noSelectionText = QStringLiteral("请选择要删除的列");
    decl.remove.failedText = QStringLiteral("删除售后回访计划失败");
    decl.remove.keepRows = true; // the rows are read again, in query order
    Build(std::move(decl));
    // The row passed in is ignored, because OnModifyPlan asks for the current row itself and so
    // serves the button and the list alike.
    AttachRows([this](int) { OnModifyPlan(); });
}

CAfterSellReturnSet::~CAfterSellReturnSet() = default;

bool CAfterSellReturnSet::LoadRows()
{
    // Without a logged-in user no query is run, and true keeps this from counting as a failed
    // load.
    if (!g_currentUser.loggedIn)
        return true;
    const SqlCondition where = VisibleRows();
    // An empty condition means that the user's view is not restricted; "1 = 1" holds for each row
    // and so selects them all.
    if (!QueryRowsWhere(where.isEmpty() ? QStringLiteral("1 = 1") : where.sql, where.params, &m_rows.rows)) {
        ShowMessage(PlanQueryFailedText());
        return false;
    }
    SortOnFirstLoad();
    return true;
}

void CAfterSellReturnSet::OnAddPlan()
{
    CDialogAfterSellPlan dialog(this);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    // A copy that receives the new id from the store, so the row added below can be modified or
    // deleted without reading the list again.
    AfterSellPlanInfo added = dialog.plan;
    if (!StoreAfterSellPlan(added)) {
        ShowMessage(SavePlanFailedText());
        return;
    }
    m_rows.rows.push_back(added);
    m_rows.Fill();
}

void CAfterSellReturnSet::OnModifyPlan()
{
    const int row = CurrentRow();
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择修改的项"));
        return;
    }
    // A reference into the vector, so the assignment at the end changes the list itself. It holds
    // only as long as the rows are not reloaded or resized.
    AfterSellPlanInfo& listed = m_rows.rows[static_cast<size_t>(row)];
    CDialogAfterSellPlan dialog(this);
    dialog.isModify = 1;
    // The plan as stored now: the list's copy is as old as the list.
    dialog.plan = StoredRowOf(listed);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    AfterSellPlanInfo edited = dialog.plan;
    // Ties the write to the row the user picked, whatever id the dialog's record carries.
    edited.aftersellreturnplanid = listed.aftersellreturnplanid;
    if (!StoreAfterSellPlan(edited)) {
        ShowMessage(SavePlanFailedText());
        return;
    }
    // Comes after the write, so a failed store leaves the old values on show.
    listed = edited;
    m_rows.Fill();
}

// ------------------------------------------------------------------------------ the reminders

CAfterSellPlanRemindView::CAfterSellPlanRemindView(QWidget* parent)
    : CStoredRowsPage(RemindIni(), AfterSellPlanColumns(), parent)
{
    // No rights key is declared here; the query in LoadRows limits the rows to the user's own
    // appointments. The two filter callbacks create m_days and m_finished, which stay null until
    // they have run.
    ListPageDecl decl;
    decl.listKind = ListKind::Plain;
    decl.strip = {
        StripLabel(QStringLiteral("提前")),
        FilterItem(CustomFilter(1415,
                                [this](QWidget* strip) {
                                    m_days = new QSpinBox(strip);
                                    m_days->setRange(-9999, 9999);
                                    // Starts with the number SaveDays wrote last, or 3 when there
                                    // is none.
                                    m_days->setValue(GetProfileInt(RemindIni(), QStringLiteral("baseinfo"),
                                                                   QStringLiteral("day"), 3));
                                    return m_days;
                                })),
        StripLabel(QStringLiteral("天提醒")),
        FilterItem(CustomFilter(1288,
                                [this](QWidget* strip) {
                                    m_finished = new QCheckBox(QStringLiteral("含已完成"), strip);
                                    return m_finished;
                                })),
        QueryButton(QStringLiteral("确定")),
        StripButton({QStringLiteral("添加联系记录"), ListCommand::None, [this] { OnRecordVisit(); }}),
        LineBreak(),
        StatusLine()};
    Build(std::move(decl));
    AttachRows();
}

// Destroying a widget does not send it a close event, so the number of days is saved here as well.
CAfterSellPlanRemindView::~CAfterSellPlanRemindView()
{
    SaveDays();
}

bool CAfterSellPlanRemindView::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    // Only the plans appointed to the user, whatever else he may see.
    if (!QueryRowsWhere(QStringLiteral("appointpersion = ?"), {g_currentUser.name}, &m_myPlans)) {
        // Both vectors are emptied on failure, so no reminders of an earlier load stay behind.
        m_myPlans.clear();
        m_rows.rows.clear();
        ShowMessage(PlanQueryFailedText());
        return false;
    }
    // Due date and status are tested in memory, which leaves m_myPlans with the user's plans of
    // every date and status. The sort has to follow, as it works on the picked rows.
    FilterDuePlans();
    SortOnFirstLoad();
    return true;
}

// Rebuilds the rows from m_myPlans without a query, so it can run again after the days or the
// check box change.
void CAfterSellPlanRemindView::FilterDuePlans()
{
    m_rows.rows.clear();
    const int days = m_days->value();
    // The window runs from the start of today to the end of the last day. With 3 days on 10 May it
    // covers 10 May 00:00:00 to 13 May 23:59:59; 0 covers today alone, and a negative number ends
    // before it starts and matches nothing.
    const QDateTime start(Today(), QTime(0, 0));
    const QDateTime end(Today().addDays(days), QTime(23, 59, 59));
    for (const AfterSellPlanInfo& plan : m_myPlans) {
        if (!m_finished->isChecked() && plan.status == 1)
            continue;
        const QDateTime due = ParseStoredDateTime(plan.plantime);
        // A plan whose time can't be read is never due, and one from before today is left out as
        // well.
        if (due.isValid() && start <= due && due <= end)
            m_rows.rows.push_back(plan);
    }
}

void CAfterSellPlanRemindView::FillList()
{
    m_rows.Fill();
    // Counts the rows on show, not m_myPlans: five rows with two finished give 5, 2 and 3.
    int finished = 0;
    for (const AfterSellPlanInfo& plan : m_rows.rows)
        if (plan.status != 0)
            ++finished;
    const int total = static_cast<int>(m_rows.rows.size());
    SetStatusText(QStringLiteral("总共计划数目为: %1, 已完成: %2, 未完成: %3")
                      .arg(total)
                      .arg(finished)
                      .arg(total - finished));
}

void CAfterSellPlanRemindView::OnRecordVisit()
{
    const int row = CurrentRow();
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择待联系的客户"));
        return;
    }
    // The visit takes the plan's customer and order as stored now, not as the list read them.
    const AfterSellPlanInfo plan = StoredRowOf(m_rows.rows[static_cast<size_t>(row)]);
    CDialogAfterSellReturn dialog(this);
    // These fields are filled before OnInitDialog, which leaves them alone because isModify is
    // still 0.
    dialog.customerId = plan.customerid;
    dialog.tradeId = plan.tradeid;
    dialog.companyEdit->setText(plan.compname);
    dialog.contactEdit->setText(plan.contactorname);
    dialog.phoneEdit->setText(plan.phone);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    AfterSellReturnInfo visit = dialog.visit;
    // One call stores the visit, adds a plan if a next contact was ticked, and marks this plan
    // finished, so none of these is kept without the others.
    if (!StoreAfterSellReturn(visit, visit.nextcontact != 0, plan.aftersellreturnplanid)) {
        ShowMessage(SaveVisitFailedText());
        return;
    }
    // The plan stays in the list, finished, until the next refresh.
    m_rows.rows[static_cast<size_t>(row)].status = 1;
    // Through FillList, not just Fill, so that the counts in the status line follow the changed
    // status.
    FillList();
}

void CAfterSellPlanRemindView::SaveDays() const
{
    // A page that was never opened, or whose number box was never created, has no choice to save,
    // and the stored number stays.
    if (IsOpened() && m_days)
        WriteProfileInt(RemindIni(), QStringLiteral("baseinfo"), QStringLiteral("day"), m_days->value());
}

void CAfterSellPlanRemindView::closeEvent(QCloseEvent* event)
{
    SaveDays();
    CStoredRowsPage::closeEvent(event);
}
