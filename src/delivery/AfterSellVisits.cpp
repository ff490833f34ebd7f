/*
 * Records after-sales visits: stores them, edits one in a dialog, and lists them on a page of
 * their own and on a tab of the customer editor. Both lists go through AddVisit and ModifyVisit,
 * which run the dialog, store its record and hand the result back for the rows.
 * StoreAfterSellReturn is where a visit meets the plans: in one transaction it writes the visit,
 * may add a plan for the next contact and may finish the plan that led to the visit. The dialog
 * writes nothing to the database, and its public fields must be set before OnInitDialog reads
 * them.
 */
#include "delivery/AfterSellVisits.h"

#include "common/CustomerTabPages.h"
#include "common/hooks/CustomerDialogs.h"
#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "delivery/DeliveryForms.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using V = AfterSellReturnInfo;

// The choices of each rating box; the first is the default. No entry is the beginning of another,
// so a text stored in full finds exactly its own entry in OnInitDialog.
const char16_t* const kRatingTexts[] = {u"好", u"较好", u"一般", u"差", u"很差"};
// Runs parallel to ratingCombos and to the labels in the constructor. The three must keep the same
// order, or a rating is stored in the field of another.
QString V::*const kRatingFields[CDialogAfterSellReturn::kRatings] = {
    &V::productprotect, &V::productpacket, &V::productstais, &V::delevery, &V::service};

QString VisitQueryFailedText()
{
    return QStringLiteral("查询数据库aftersellreturn失败");
}

// The form in which OnConfirm stores both days. NextContactIsNew compares such texts, so a second
// form would make an unchanged day look moved.
QString VisitDayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// Keeps an empty or unreadable text away from the pickers, which need a valid day.
QDate StoredDayOrToday(const QString& text)
{
    const QDate day = ParseStoredDate(text);
    return day.isValid() ? day : Today();
}

} // namespace

namespace {

// Runs the prepared editor and stores the new visit (with its next-contact plan); true when it
// was stored, false after the message or on cancel.
bool AddVisit(CDialogAfterSellReturn& dialog, AfterSellReturnInfo* added)
{
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return false;
    *added = dialog.visit;
    // A new visit has no earlier state to compare with, so its own flag alone decides whether a
    // plan is added. The new id comes back in *added.
    if (!StoreAfterSellReturn(*added, added->nextcontact != 0)) {
        ShowMessage(SaveVisitFailedText());
        return false;
    }
    return true;
}

// Edits a listed visit, as stored now, and stores it (a follow-up plan when the next contact is
// new or moved); true when it was stored, with the listed copy replaced.
bool ModifyVisit(QWidget* parent, AfterSellReturnInfo& listed)
{
    // Serves twice: as the dialog's starting values and, after OK, as the state the next contact
    // is compared with.
    const AfterSellReturnInfo before = StoredRowOf(listed);
    CDialogAfterSellReturn dialog(parent);
    dialog.isModify = 1;
    dialog.visit = before;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return false;
    AfterSellReturnInfo edited = dialog.visit;
    // The dialog leaves the id alone, so this updates the stored visit. Comparing with the earlier
    // state keeps a corrected remark, say, from adding a second plan for the same next contact.
    if (!StoreAfterSellReturn(edited, NextContactIsNew(before, edited))) {
        ShowMessage(SaveVisitFailedText());
        return false;
    }
    listed = edited;
    return true;
}

} // namespace

// Makes an unfinished plan for the same customer and order, due on the visit's next contact day.
// It does not look at nextcontact; whether a plan is wanted is for the caller to decide.
AfterSellPlanInfo MakeNextContactPlan(const AfterSellReturnInfo& visit)
{
    AfterSellPlanInfo plan;
    plan.customerid = visit.customerid;
    plan.tradeid = visit.tradeid;
    plan.contactorname = visit.contactorname;
    plan.compname = visit.compname;
    plan.phone = visit.phone;
    plan.plantime = visit.nextcontacttime;
    plan.addtime = NowText();
    plan.status = 0;
    plan.addpersion = g_currentUser.name;
    // The reminder page selects by this name, so the plan turns up among the reminders of the user
    // who stored the visit.
    plan.appointpersion = g_currentUser.name;
    return plan;
}

// Up to three writes count as one: each failure returns before Commit. The caller's record is
// replaced at the very end, so after a failure it does not carry the id of a visit that was not
// kept.
bool StoreAfterSellReturn(AfterSellReturnInfo& visit, bool planNext, int finishedPlanId)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    AfterSellReturnInfo stored = visit;
    if (stored.aftersellreturnid > 0) {
        if (UpdateRow(stored) != 1)
            return false;
    } else {
        if (InsertAfterSellReturn(stored) != 1)
            return false;
        // Has to be read before the plan is inserted below, since that insert would make the last
        // id the plan's and not the visit's.
        stored.aftersellreturnid = static_cast<int>(GetLastInsertId());
    }
    if (planNext && InsertAfterSellReturnPlan(MakeNextContactPlan(stored)) != 1)
        return false;
    // An id of 0 or less means that the visit did not come from a reminder, and no plan is
    // finished.
    if (finishedPlanId > 0 &&
        !g_localDb.Execute(
            QStringLiteral("update aftersellreturnplan set status = ? where aftersellreturnplanid = ?"),
            {1, finishedPlanId}))
        return false;
    if (!transaction.Commit())
        return false;
    visit = stored;
    return true;
}

// Deletes from the visit table alone; the statement does not touch plans made from the visit.
bool DeleteAfterSellReturn(int aftersellreturnid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from aftersellreturn where aftersellreturnid = ?"),
                             {aftersellreturnid}) == 1;
}

// Tells whether an edit calls for a new plan. With 10 May ticked before, leaving it gives false,
// moving it to 12 May gives true and unticking it gives false; ticking a box that was clear gives
// true whatever the day.
bool NextContactIsNew(const AfterSellReturnInfo& before, const AfterSellReturnInfo& after)
{
    if (after.nextcontact == 0)
        return false;
    return before.nextcontact == 0 || before.nextcontacttime != after.nextcontacttime;
}

// Not local to this file, because the reminder page stores visits too and reports a failure in the
// same words.
QString SaveVisitFailedText()
{
    return QStringLiteral("保存售后回访失败");
}

// Compares two stored times as moments and returns -1, 0 or 1, negated when flag is set. Unlike a
// comparison of the texts, it does not depend on how each was written.
int CompareStoredTimes(const QString& a, const QString& b, bool flag)
{
    const QDateTime ta = ParseStoredDateTime(a);
    const QDateTime tb = ParseStoredDateTime(b);
    int cmp = 0;
    // A time that can't be read ranks below a valid one, and two such times are equal, so that
    // sorting has a definite place for them. An empty text against a valid time gives -1, or 1
    // with flag set.
    if (ta.isValid() != tb.isValid())
        cmp = ta.isValid() ? 1 : -1;
    else if (ta.isValid())
        cmp = ta < tb ? -1 : (tb < ta ? 1 : 0);
    return flag ? -cmp : cmp;
}

std::vector<PlainColumn<AfterSellReturnInfo>> AfterSellReturnColumns()
{
    auto text = [](const char16_t* caption, QString V::*field) {
        return PlainColumn<V>(QString::fromUtf16(caption), [field](const V& r) { return r.*field; });
    };
    // Takes the shown text separately from the field it sorts by, because the next contact column
    // may show words in place of its time.
    auto time = [](const char16_t* caption, QString V::*field, std::function<QString(const V&)> shown) {
        return PlainColumn<V>(QString::fromUtf16(caption), std::move(shown),
                              [field](const V& a, const V& b, bool flag) {
                                  return CompareStoredTimes(a.*field, b.*field, flag);
                              });
    };
    return {text(u"联系人姓名", &V::contactorname),
            text(u"单位名称", &V::compname),
            text(u"联系电话", &V::phone),
            text(u"地址", &V::addr),
            text(u"产品保养度", &V::productprotect),
            text(u"产品包装满意度", &V::productpacket),
            text(u"产品满意度", &V::productstais),
            text(u"物流满意度", &V::delevery),
            text(u"服务满意度", &V::service),
            text(u"回访中遇到的问题", &V::question),
            text(u"客户意见与建议", &V::customersuggest),
            text(u"公司对策与建议", &V::compsuggest),
            text(u"备注", &V::summary),
            text(u"添加人", &V::addpersion),
            time(u"回访时间", &V::returntime, [](const V& r) { return r.returntime; }),
            time(u"下次联系时间", &V::nextcontacttime, [](const V& r) {
                // The day is stored even when no contact is wanted, so the flag decides what is
                // shown. Sorting still goes by the stored day.
                return r.nextcontact != 0 ? r.nextcontacttime : QStringLiteral("不联系");
            })};
}

// ------------------------------------------------------------------------------ the editor

CDialogAfterSellReturn::CDialogAfterSellReturn(QWidget* parent)
    : QDialog(parent), creatorName(g_currentUser.name)
{
    // Lays out the widgets and connects the buttons. The fields exist from here on, so a caller
    // can fill in a customer before OnInitDialog, which adds the rating entries and loads a stored
    // visit.
    setWindowTitle(QStringLiteral("售后回访"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    contactEdit = new QLineEdit(this);
    // The name comes from a chosen customer, the caller or the stored visit, not from typing;
    // OnConfirm relies on it to tell whether a customer was chosen.
    contactEdit->setEnabled(false);
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    companyEdit = new QLineEdit(this);
    phoneEdit = new QLineEdit(this);
    addressEdit = new QLineEdit(this);
    auto* contactBox = new QHBoxLayout;
    contactBox->addWidget(contactEdit, 1);
    contactBox->addWidget(queryButton);
    grid->addWidget(label(QStringLiteral("联系人姓名：")), 0, 0);
    grid->addLayout(contactBox, 0, 1);
    grid->addWidget(label(QStringLiteral("单位名称：")), 0, 2);
    grid->addWidget(companyEdit, 0, 3);
    grid->addWidget(label(QStringLiteral("电话：")), 1, 0);
    grid->addWidget(phoneEdit, 1, 1);
    grid->addWidget(label(QStringLiteral("地址：")), 1, 2);
    grid->addWidget(addressEdit, 1, 3);
    // In the order of kRatingFields, as the loop below pairs label and box by index.
    const char16_t* const ratingLabels[kRatings] = {u"产品保养情况：", u"产品包装满意度：", u"产品满意度：",
                                                    u"物流满意度：", u"服务满意度："};
    for (int i = 0; i < kRatings; ++i) {
        ratingCombos[i] = new QComboBox(this);
        // Two ratings share a row, starting at row 2, with the label in column 0 or 2 and the box
        // to its right. Index 1 lands in row 2, columns 2 and 3; index 4 lands in row 4, columns 0
        // and 1, which leaves the right half of that row to the visit day.
        grid->addWidget(label(QString::fromUtf16(ratingLabels[i])), 2 + i / 2, (i % 2) * 2);
        grid->addWidget(ratingCombos[i], 2 + i / 2, (i % 2) * 2 + 1);
    }
    visitDatePicker = DayPicker(this);
    grid->addWidget(label(QStringLiteral("回访时间：")), 4, 2);
    grid->addWidget(visitDatePicker, 4, 3);
    questionEdit = ShortTextBox(this, 64);
    customerSuggestEdit = ShortTextBox(this, 64);
    compSuggestEdit = ShortTextBox(this, 64);
    summaryEdit = ShortTextBox(this, 64);
    grid->addWidget(label(QStringLiteral("回访中遇到\n的问题：")), 5, 0);
    grid->addWidget(questionEdit, 5, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("客户的意见\n与建议：")), 6, 0);
    grid->addWidget(customerSuggestEdit, 6, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("公司的对策\n与建议：")), 7, 0);
    grid->addWidget(compSuggestEdit, 7, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("备注：")), 8, 0);
    grid->addWidget(summaryEdit, 8, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    top->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    nextContactCheck = new QCheckBox(QStringLiteral("下次联系"), this);
    nextContactPicker = DayPicker(this);
    nextContactPicker->setVisible(false);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(nextContactCheck);
    buttons->addWidget(nextContactPicker);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(queryButton, &QPushButton::clicked, this, &CDialogAfterSellReturn::OnQueryCustomer);
    // The clicked signal comes from the user and not from setChecked, so OnInitDialog has to call
    // the handler itself.
    connect(nextContactCheck, &QCheckBox::clicked, this, &CDialogAfterSellReturn::OnNextContactClicked);
    connect(okButton, &QPushButton::clicked, this, &CDialogAfterSellReturn::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 600);
}

// Initialises a dialog whose caller has not done so; on a later show the entries stay as they are.
void CDialogAfterSellReturn::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogAfterSellReturn::OnInitDialog()
{
    // Runs once, as a repeat would double the rating entries and overwrite the user's input.
    if (m_initialised)
        return;
    m_initialised = true;
    // The entries must be there before a stored rating can be looked up among them below.
    for (QComboBox* combo : ratingCombos) {
        for (const char16_t* text : kRatingTexts)
            combo->addItem(QString::fromUtf16(text));
        combo->setCurrentIndex(0);
    }
    // For a new visit this is skipped, which keeps the texts and ids a caller such as the customer
    // tab or the reminder page has set.
    if (isModify == 1) {
        const AfterSellReturnInfo& v = visit;
        customerId = v.customerid;
        tradeId = v.tradeid;
        addressEdit->setText(v.addr);
        companyEdit->setText(v.compname);
        phoneEdit->setText(v.phone);
        compSuggestEdit->setPlainText(v.compsuggest);
        contactEdit->setText(v.contactorname);
        customerSuggestEdit->setPlainText(v.customersuggest);
        for (int i = 0; i < kRatings; ++i) {
            // The entry that begins with the stored text; "好" stays for an empty or unknown one.
            const QString stored = v.*kRatingFields[i];
            if (stored.isEmpty())
                continue;
            // A shortened text finds its entry as well: "较" selects "较好". The first match wins,
            // and break leaves this inner loop only.
            for (int e = 0; e < ratingCombos[i]->count(); ++e)
                if (ratingCombos[i]->itemText(e).startsWith(stored)) {
                    ratingCombos[i]->setCurrentIndex(e);
                    break;
                }
        }
        questionEdit->setPlainText(v.question);
        summaryEdit->setPlainText(v.summary);
        visitDatePicker->setDate(StoredDayOrToday(v.returntime));
        // Keeps the member who recorded the visit, whoever edits it now.
        creatorName = v.addpersion;
        nextContactCheck->setChecked(v.nextcontact != 0);
        nextContactPicker->setDate(StoredDayOrToday(v.nextcontacttime));
    }
    // Needed for new and stored visits alike, to bring the day picker in line with the check box.
    OnNextContactClicked();
    // Comes last, when the fields hold their values.
    if (viewOnly)
        ShowFieldsOnly(this, {okButton});
}

// Replaces the texts and the customer id together, and cancelling leaves all of them as they were.
void CDialogAfterSellReturn::OnQueryCustomer()
{
    CustomerInfo chosen;
    if (!ChooseCustomerDialog().Open(chosen))
        return;
    contactEdit->setText(chosen.contactor);
    companyEdit->setText(chosen.companyname);
    phoneEdit->setText(chosen.phone);
    addressEdit->setText(chosen.address);
    customerId = chosen.customerid;
}

// Reads the box and not the click, so it also works when OnInitDialog calls it.
void CDialogAfterSellReturn::OnNextContactClicked()
{
    nextContactPicker->setVisible(nextContactCheck->isChecked());
}

void CDialogAfterSellReturn::OnConfirm()
{
    if (viewOnly) {
        accept(); // the record stays as it was given
        return;
    }
    // A name of blanks counts as none. The check stands before the first assignment, so a refused
    // OK leaves visit untouched.
    const QString contact = contactEdit->text().trimmed();
    if (contact.isEmpty()) {
        ShowMessage(QStringLiteral("请选择客户"));
        return;
    }
    AfterSellReturnInfo& v = visit;
    v.customerid = customerId;
    v.tradeid = tradeId;
    v.addr = addressEdit->text();
    v.compname = companyEdit->text();
    v.phone = phoneEdit->text();
    v.compsuggest = compSuggestEdit->toPlainText();
    v.contactorname = contact;
    v.customersuggest = customerSuggestEdit->toPlainText();
    // Stores the text of each rating, not its index, which is why OnInitDialog looks it up by
    // text.
    for (int i = 0; i < kRatings; ++i)
        v.*kRatingFields[i] = ratingCombos[i]->currentText();
    v.question = questionEdit->toPlainText();
    v.summary = summaryEdit->toPlainText();
    v.returntime = VisitDayText(visitDatePicker->date());
    v.addpersion = creatorName;
    v.nextcontact = nextContactCheck->isChecked() ? 1 : 0;
    // Written whether or not the box is ticked; nextcontact says if the day counts.
    v.nextcontacttime = VisitDayText(nextContactPicker->date());
    accept();
}

// ------------------------------------------------------------------------------ the list

CAfterSellReturnView::CAfterSellReturnView(QWidget* parent)
    : CStoredRowsPage(ConfigPath(QStringLiteral("AfterSellReturn.ini")), AfterSellReturnColumns(), parent)
{
    // The declaration is filled in completely and then moved into Build; AttachRows follows on the
    // built page.
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CAfterSellReturnView");
    decl.listKind = ListKind::Plain;
    decl.buttons = {{QStringLiteral("添加售后回访"), ListCommand::None, [this] { OnAddVisit(); }},
                    {QStringLiteral("修改"), ListCommand::None, [this] { OnModifyVisit(); }},
                    {QStringLiteral("删除"), ListCommand::Delete},
                    {QStringLiteral("导出到Excel"), ListCommand::Export}};
    decl.sheetName = QStringLiteral("费用");
    decl.emptyExportText = QStringLiteral("没有要导出的数据");
    // The deletion goes by the id in the row's record, not by its place in the list.
    decl.remove.deleteRow =
        DeleteStoredRow([](const V& v) { return DeleteAfterSellReturn(v.aftersellreturnid); });
    decl.remove.noSelectionText = QStringLiteral("请选择要删除的列");
    decl.remove.failedText = QStringLiteral("删除售后回访失败");
    decl.remove.keepRows = true; // the rows are read again, in query order
    Build(std::move(decl));
    AttachRows([this](int) { OnModifyVisit(); });
}

CAfterSellReturnView::~CAfterSellReturnView() = default;

bool CAfterSellReturnView::LoadRows()
{
    // With nobody logged in there is nothing to query, which is no failure.
    if (!g_currentUser.loggedIn)
        return true;
    const SqlCondition where = VisibleRows();
    // An empty condition stands for an unrestricted view, so "1 = 1" takes its place and selects
    // each row.
    if (!QueryRowsWhere(where.isEmpty() ? QStringLiteral("1 = 1") : where.sql, where.params, &m_rows.rows)) {
        ShowMessage(VisitQueryFailedText());
        return false;
    }
    SortOnFirstLoad();
    return true;
}

void CAfterSellReturnView::OnAddVisit()
{
    CDialogAfterSellReturn dialog(this);
    AfterSellReturnInfo added;
    if (!AddVisit(dialog, &added))
        return;
    // The record already has its id from the store, so the row can be edited or deleted without a
    // new query.
    m_rows.rows.push_back(added);
    m_rows.Fill();
}

void CAfterSellReturnView::OnModifyVisit()
{
    const int row = CurrentRow();
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择需要修改的列"));
        return;
    }
    // Passes the listed record by reference; ModifyVisit replaces it after a successful store, and
    // otherwise there is nothing to redraw.
    if (ModifyVisit(this, m_rows.rows[static_cast<size_t>(row)]))
        m_rows.Fill();
}

// ------------------------------------------------------------------------------ the tab

CPageDialogAfterSellReturn::CPageDialogAfterSellReturn(ICustomerEditorContext& editor, QWidget* parent)
    : CStoredRowsPage(ConfigPath(QStringLiteral("PageDialogAfterSellReturn.ini")), AfterSellReturnColumns(),
                      editor, parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("售后回访记录");
    decl.listKind = ListKind::Plain;
    // Both days of the period start today.
    decl.strip = {FilterItem(AfterSalesPeriodFilter(kPeriodFilter, QStringLiteral("全部售后记录"),
                                                    QStringLiteral("returntime"), Today(), &m_period)),
                  QueryButton(), StatusLine(),
                  StripButton({QStringLiteral("导出到Excel"), ListCommand::Export}),
                  StripButton({QStringLiteral("添加售后"), ListCommand::Add, [this] { OnAddVisit(); }})};
    decl.sheetName = QStringLiteral("售后回访记录");
    decl.emptyExportText = QStringLiteral("没有要导出的数据");
    BuildTab(std::move(decl));
    // The handler itself opens the row for viewing only in an editor that only shows the customer.
    AttachRows();
    // Uses the row of the index that was clicked, unlike the list page, which asks for its current
    // row.
    connect(PlainList(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            OnModifyVisit(index.row());
    });
}

CPageDialogAfterSellReturn::~CPageDialogAfterSellReturn() = default;

bool CPageDialogAfterSellReturn::LoadRows()
{
    // A customer not yet stored has no id and so no visits to look for; this is not reported as a
    // failure.
    if (CustomerId() <= 0 || !g_currentUser.loggedIn)
        return true;
    // A member the customer is shared with sees the visits he recorded.
    const SqlCondition where = CustomerCondition() &&
                               OwnRowsCondition(Customer(), QStringLiteral("addpersion")) &&
                               FilterCondition();
    if (!QueryRowsWhere(where.sql, where.params, &m_rows.rows)) {
        ShowMessage(VisitQueryFailedText());
        return false;
    }
    return true;
}

void CPageDialogAfterSellReturn::OnAddVisit()
{
    // A visit belongs to a stored customer.
    if (!EnsureCustomerStored())
        return;
    // Fetched after the customer is stored, because a new one has no id before that and the visit
    // is filed under it.
    const CustomerInfo customer = Customer();
    CDialogAfterSellReturn dialog(this);
    dialog.customerId = customer.customerid;
    dialog.contactEdit->setText(customer.contactor);
    dialog.companyEdit->setText(customer.companyname);
    dialog.phoneEdit->setText(customer.phone);
    dialog.addressEdit->setText(customer.address);
    AfterSellReturnInfo added;
    if (!AddVisit(dialog, &added))
        return;
    m_rows.rows.push_back(added);
    FillList();
}

void CPageDialogAfterSellReturn::OnModifyVisit(int row)
{
    // The row comes from outside this method, so it is checked against the rows held now.
    if (row < 0 || row >= static_cast<int>(m_rows.rows.size()))
        return;
    // An editor that only shows the customer shows its visits the same way.
    if (Editor().IsReadOnly()) {
        CDialogAfterSellReturn dialog(this);
        dialog.isModify = 1;
        dialog.viewOnly = true;
        // Shows the list's own copy, without reading it again. The dialog's result is ignored,
        // since a view-only OK changes nothing.
        dialog.visit = m_rows.rows[static_cast<size_t>(row)];
        dialog.OnInitDialog();
        ExecModal(&dialog);
        return;
    }
    if (ModifyVisit(this, m_rows.rows[static_cast<size_t>(row)]))
        FillList();
}
