/*
 * Shows customers' complaints in two lists, one page over the rows the user may see and one tab
 * for a single customer, and edits them in a shared dialog. A page fills the dialog's public
 * fields, calls OnInitDialog, then runs it modally. OnConfirm checks the input and writes it into
 * afterMarketInfo, but does not touch the database. The page then passes a copy to
 * StoreAfterMarket, and only after that succeeds does it change its own m_rows.rows and refill the
 * list. The two pages keep separate rows, so a change made in one does not reach the other through
 * this code.
 */
#include "delivery/AfterMarket.h"

#include "common/BillKinds.h"
#include "common/CustomerTabPages.h"
#include "common/hooks/CustomerDialogs.h"
#include "common/hooks/PrintingDialogs.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "delivery/DeliveryBillKinds.h"
#include "delivery/DeliveryForms.h"
#include "lists/ListTexts.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The text itself is stored in the type column, not its position, and ChooseStartingWith finds it
// again by that text. A reworded entry would therefore no longer match rows stored under the old
// wording. The first entry is what a new complaint starts with.
const char16_t* const kKinds[] = {u"产品发货", u"邮寄发票", u"邮寄合同", u"产品投诉",
                                  u"服务投诉", u"客户意见", u"客户回访", u"其他"};
// Stored as text like the kinds, with the first entry as the starting state of a new complaint.
const char16_t* const kStates[] = {u"未处理", u"已处理", u"正在处理"};

QString AfterMarketQueryFailedText()
{
    return QStringLiteral("查询数据库 aftermarket失败");
}

// Orders by the stored number, since the captions shown in the cells would not sort by urgency.
// With flag false, 1 against 3 gives -1; with flag true the same pair gives 1. Equal numbers give
// 0 either way.
int CompareUrgency(const AfterMarketInfo& a, const AfterMarketInfo& b, bool flag)
{
    const int cmp = a.mergedep < b.mergedep ? -1 : (a.mergedep > b.mergedep ? 1 : 0);
    return flag ? -cmp : cmp;
}

// Both lists show the same fields in the same order; tab changes only the captions of the person,
// the kind, the state and the date.
std::vector<PlainColumn<AfterMarketInfo>> AfterMarketColumns(bool tab)
{
    using A = AfterMarketInfo;
    auto text = [](const char16_t* caption, QString A::*field) {
        // The member pointer is captured by value because the column calls the lambda long after
        // this function has returned.
        return PlainColumn<A>(QString::fromUtf16(caption), [field](const A& r) { return r.*field; });
    };
    return {
        text(u"联系人姓名", &A::contactorname),
        text(u"单位名称", &A::compname),
        text(tab ? u"负责售后人员" : u"负责处理人员", &A::donepers),
        text(tab ? u"售后分类" : u"投诉分类", &A::type),
        text(tab ? u"售后状态" : u"处理状态", &A::status),
        PlainColumn<A>(
            QString::fromUtf16(tab ? u"售后日期" : u"处理日期"), [](const A& r) { return r.time; },
            SheetCellOrder::Date),
        PlainColumn<A>(
            QStringLiteral("紧急程度"), [](const A& r) { return UrgencyText(r.mergedep); }, CompareUrgency),
        text(u"原因分析", &A::reason),
        text(u"处理意见", &A::donesuggest),
        text(u"处理结果", &A::doneresult),
        text(u"备注", &A::summary)};
}

// Chooses the first entry beginning with the text (ignoring case); the choice
// stays otherwise.
void ChooseStartingWith(QComboBox* combo, const QString& text)
{
    // The stored text has to be the beginning of the entry, not the other way round: "已处理" finds
    // the second state, while a stored text longer than each entry finds none. An empty text is
    // the beginning of any entry, so it chooses the first.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(i);
            return;
        }
}

} // namespace

// The numbers 1 to 3 are the button ids the dialog gives its urgency radios, so both places must
// change together. Any other stored number is shown as it is, so 0 appears as "0" instead of an
// empty cell.
QString UrgencyText(int mergedep)
{
    switch (mergedep) {
    case 1:
        return QStringLiteral("一般");
    case 2:
        return QStringLiteral("紧急");
    case 3:
        return QStringLiteral("非常紧急");
    default:
        return QString::number(mergedep);
    }
}

// The id decides between the two ways: above zero the existing row is updated, otherwise a new one
// is inserted. Success means that exactly one row was affected, so an update that reaches no row
// counts as a failure.
bool StoreAfterMarket(AfterMarketInfo& complaint)
{
    if (complaint.aftermarketid > 0)
        return UpdateRow(complaint) == 1;
    if (InsertRowReturningCount(complaint) != 1)
        return false;
    // The new id goes back into the caller's object, and from there into the list, so that a later
    // edit of the same row updates it instead of inserting a second one. It has to be read before
    // another insert takes place.
    complaint.aftermarketid = static_cast<int>(GetLastInsertId());
    return true;
}

// ------------------------------------------------------------------------------
// the editor

CDialogAferMarket::CDialogAferMarket(QWidget* parent) : QDialog(parent)
{
    // Builds the widgets and connections only. The two combo boxes stay empty and no record is
    // shown until OnInitDialog, because the caller sets isModify, afterMarketInfo and viewOnly
    // after construction.
    setWindowTitle(QStringLiteral("售后投诉"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    contactEdit = new QLineEdit(this);
    // Contact and company cannot be typed in: they are filled from a chosen customer, by the
    // caller or from the stored record, which keeps them in step with customerId.
    contactEdit->setEnabled(false);
    companyEdit = new QLineEdit(this);
    companyEdit->setEnabled(false);
    auto* query = new QPushButton(QStringLiteral("查询..."), this);
    donePersonEdit = new QLineEdit(this);
    typeCombo = new QComboBox(this);
    statusCombo = new QComboBox(this);
    timePicker = new QDateEdit(Now().date(), this);
    timePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    timePicker->setCalendarPopup(true);
    auto* contactBox = new QHBoxLayout;
    contactBox->addWidget(contactEdit, 1);
    contactBox->addWidget(query);
    grid->addWidget(label(QStringLiteral("联系人姓名：")), 0, 0);
    grid->addLayout(contactBox, 0, 1);
    grid->addWidget(label(QStringLiteral("单位名称：")), 0, 2);
    grid->addWidget(companyEdit, 0, 3);
    grid->addWidget(label(QStringLiteral("负责处理人员：")), 1, 0);
    grid->addWidget(donePersonEdit, 1, 1);
    grid->addWidget(label(QStringLiteral("投诉分类：")), 1, 2);
    grid->addWidget(typeCombo, 1, 3);
    grid->addWidget(label(QStringLiteral("处理时间：")), 2, 0);
    grid->addWidget(timePicker, 2, 1);
    grid->addWidget(label(QStringLiteral("处理状态：")), 2, 2);
    grid->addWidget(statusCombo, 2, 3);
    auto* urgencyBox = new QHBoxLayout;
    auto* urgencyGroup = new QButtonGroup(this);
    const char16_t* const urgencies[] = {u"一般", u"紧急", u"非常紧急"};
    for (int i = 0; i < 3; ++i) {
        urgencyRadios[i] = new QRadioButton(QString::fromUtf16(urgencies[i]), this);
        // Ids run from 1 to 3, the values mergedep holds, so a clicked id can be stored without
        // conversion.
        urgencyGroup->addButton(urgencyRadios[i], i + 1);
        urgencyBox->addWidget(urgencyRadios[i]);
    }
    urgencyBox->addStretch();
    grid->addWidget(label(QStringLiteral("紧急程度：")), 3, 0);
    grid->addLayout(urgencyBox, 3, 1, 1, 3);
    reasonEdit = ShortTextBox(this, 70);
    suggestEdit = ShortTextBox(this, 70);
    resultEdit = ShortTextBox(this, 70);
    summaryEdit = ShortTextBox(this, 70);
    grid->addWidget(label(QStringLiteral("原因分析：")), 4, 0);
    grid->addWidget(reasonEdit, 4, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("处理意见：")), 5, 0);
    grid->addWidget(suggestEdit, 5, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("处理结果：")), 6, 0);
    grid->addWidget(resultEdit, 6, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("备注：")), 7, 0);
    grid->addWidget(summaryEdit, 7, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    top->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(query, &QPushButton::clicked, this, &CDialogAferMarket::OnSelectCustomer);
    connect(okButton, &QPushButton::clicked, this, &CDialogAferMarket::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // idClicked comes only from a user's click, not from setChecked, so code that checks a radio
    // has to set urgency itself.
    connect(urgencyGroup, &QButtonGroup::idClicked, this, [this](int id) { urgency = id; });
    resize(620, 560);
}

void CDialogAferMarket::showEvent(QShowEvent* event)
{
    // The pages here have already called OnInitDialog by the time the dialog is shown; this covers
    // a caller that did not.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

// Must run after the caller has set isModify, afterMarketInfo and viewOnly, since they are read
// here once. For a new complaint it leaves customerId and the contact and company texts alone, so
// a caller may fill those beforehand.
void CDialogAferMarket::OnInitDialog()
{
    if (m_initialised)
        return;
    // Without this mark the call from showEvent would add all combo entries a second time and load
    // the record over the fields again.
    m_initialised = true;
    for (const char16_t* k : kKinds)
        typeCombo->addItem(QString::fromUtf16(k));
    for (const char16_t* s : kStates)
        statusCombo->addItem(QString::fromUtf16(s));
    urgencyRadios[0]->setChecked(true);
    if (isModify == 1) {
        const AfterMarketInfo& a = afterMarketInfo;
        customerId = a.customerid;
        // The stored number is kept even when it is outside 1 to 3. The first radio then stays
        // checked, but OnConfirm writes the old number back unless the user clicks a radio.
        urgency = a.mergedep;
        if (urgency >= 1 && urgency <= 3)
            urgencyRadios[urgency - 1]->setChecked(true);
        companyEdit->setText(a.compname);
        contactEdit->setText(a.contactorname);
        donePersonEdit->setText(a.donepers);
        resultEdit->setPlainText(a.doneresult);
        suggestEdit->setPlainText(a.donesuggest);
        summaryEdit->setPlainText(a.summary);
        reasonEdit->setPlainText(a.reason);
        ChooseStartingWith(statusCombo, a.status);
        // Only the date part is used: "2024-03-05 14:20:00" is cut to "2024-03-05". A text that is
        // empty or no such date falls back to today, and OnConfirm stores whatever date the picker
        // then shows.
        const QDate day = QDate::fromString(a.time.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
        timePicker->setDate(day.isValid() ? day : Now().date());
        ChooseStartingWith(typeCombo, a.type);
    }
    if (viewOnly)
        ShowFieldsOnly(this, {okButton});
}

void CDialogAferMarket::OnSelectCustomer()
{
    CustomerInfo chosen;
    // Leaving the customer dialog without a choice keeps the previous customer, id and texts
    // together.
    if (!ChooseCustomerDialog().Open(chosen))
        return;
    contactEdit->setText(chosen.contactor);
    companyEdit->setText(chosen.companyname);
    // The id has no widget of its own; it waits here until OnConfirm copies it into the record.
    customerId = chosen.customerid;
}

// All checks come before the first write to afterMarketInfo, so a refused confirmation leaves the
// record as it was and the dialog open with the user's input.
void CDialogAferMarket::OnConfirm()
{
    if (viewOnly) {
        accept(); // the record stays as it was given
        return;
    }
    // The limits count bytes as the code page does (a Chinese character counts
    // two).
    struct Limited
    {
        QString text;
        int limit;
    };
    // A limit of 30 admits 15 Chinese characters or 30 ASCII letters, and 600 admits 300 Chinese
    // characters. The texts are measured before trimming, so blanks at the ends count too.
    const Limited texts[] = {{contactEdit->text(), 30},         {companyEdit->text(), 200},
                             {donePersonEdit->text(), 30},      {reasonEdit->toPlainText(), 600},
                             {suggestEdit->toPlainText(), 600}, {resultEdit->toPlainText(), 600},
                             {summaryEdit->toPlainText(), 600}};
    for (const Limited& t : texts)
        if (GbkByteLength(t.text) > t.limit) {
            ShowMessage(QStringLiteral("Please enter no more than %1 characters.").arg(t.limit));
            return;
        }
    // One of the two names is enough; only a complaint with neither is refused.
    if (contactEdit->text().trimmed().isEmpty() && companyEdit->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("联系人姓名与单位名称不能为空"));
        return;
    }
    // aftermarketid is not set here. A new complaint keeps the id its record began with, and the
    // edit handlers put the listed row's id back before storing.
    AfterMarketInfo& a = afterMarketInfo;
    a.customerid = customerId;
    a.mergedep = urgency;
    a.compname = companyEdit->text().trimmed();
    a.contactorname = contactEdit->text().trimmed();
    a.donepers = donePersonEdit->text().trimmed();
    a.doneresult = resultEdit->toPlainText().trimmed();
    a.donesuggest = suggestEdit->toPlainText().trimmed();
    a.summary = summaryEdit->toPlainText().trimmed();
    a.reason = reasonEdit->toPlainText().trimmed();
    a.status = statusCombo->currentText();
    a.time = timePicker->date().toString(QStringLiteral("yyyy-MM-dd"));
    a.type = typeCombo->currentText();
    // Set on each confirmation, edits included, so it names the last member to save and not the
    // one who first entered the complaint.
    a.member = g_currentUser.name;
    accept();
}

// ------------------------------------------------------------------------------
// the list

CAftermarketView::CAftermarketView(QWidget* parent)
    : CStoredRowsPage(ConfigPath(QStringLiteral("aftermarketview.ini")), AfterMarketColumns(false), parent)
{
    // The declaration is moved into Build, so each button, text and delete rule has to be in place
    // before that call. The list widget is used only after it.
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CAftermarketView");
    decl.listKind = ListKind::Plain;
    decl.buttons = {{QStringLiteral("添加投诉"), ListCommand::None, [this] { OnAddAfterMarket(); }},
                    {QStringLiteral("修改"), ListCommand::None, [this] { OnModifyAfterMarket(); }},
                    {QStringLiteral("删除"), ListCommand::Delete},
                    {QStringLiteral("打印投诉记录"), ListCommand::None, [this] { OnPrint(); }},
                    {QStringLiteral("打印设置"), ListCommand::None,
                     [] {
                         QString folder;
                         PrintTemplateSettingsDialog().Open(kPrintAftermarket, folder);
                     }},
                    {QStringLiteral("导出到Excel"), ListCommand::Export}};
    decl.sheetName = QStringLiteral("售后管理");
    decl.exportSelectionText = QStringLiteral("请选择要导出的售后");
    // Deletes by the row's own id, passed as a bound parameter.
    decl.remove.deleteRow = DeleteStoredRow([](const AfterMarketInfo& a) {
        return g_localDb.Execute(QStringLiteral("delete from aftermarket where aftermarketid = ?"),
                                 {a.aftermarketid});
    });
    decl.remove.noSelectionText = QStringLiteral("请选择要删除的列");
    decl.remove.failedText = QStringLiteral("删除售后记录失败");
    decl.remove.keepRows = true;
    Build(std::move(decl));
    AttachRows([this](int row) { OnAfterMarketDetails(row); });
    // A double click below the rows asks for a row.
    PlainList()->viewport()->installEventFilter(this);
    PlainList()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PlainList(), &QWidget::customContextMenuRequested, this, &CAftermarketView::OnListRightClick);
}

CAftermarketView::~CAftermarketView() = default;

bool CAftermarketView::eventFilter(QObject* watched, QEvent* event)
{
    // Takes only double clicks that hit no row; those on a row go on to the base class. The event
    // position and indexAt both use viewport coordinates, so no mapping is needed.
    if (watched == PlainList()->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        !PlainList()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid()) {
        // A row of -1 is what makes OnAfterMarketDetails show its request to choose a row.
        // Returning true ends the handling of this click here.
        OnAfterMarketDetails(-1);
        return true;
    }
    return CStoredRowsPage::eventFilter(watched, event);
}

void CAftermarketView::OnListRightClick(const QPoint& pos)
{
    const QModelIndex index = PlainList()->indexAt(pos);
    // The details entry acts on the row under the pointer, which need not be the current row.
    // Below the last row it is -1, and OnAfterMarketDetails answers with its message.
    const int row = index.isValid() ? index.row() : -1;
    QMenu menu(this);
    QAction* details = menu.addAction(QStringLiteral("售后详情"));
    menu.addAction(QStringLiteral("客户详情")); // shows nothing of its own
    QAction* exportAction = menu.addAction(QStringLiteral("导出到Excel"));
    // The position arrives in viewport coordinates, so it is mapped through the viewport; mapping
    // it through the list itself would shift the menu by the header and frame.
    QAction* chosen = ExecMenu(&menu, PlainList()->viewport()->mapToGlobal(pos));
    if (chosen == details)
        OnAfterMarketDetails(row);
    else if (chosen == exportAction)
        RunCommand(ListCommand::Export);
}

bool CAftermarketView::LoadRows()
{
    // With nobody logged in no query is run, and that counts as success so that no error is
    // reported.
    if (!g_currentUser.loggedIn)
        return true;
    const SqlCondition where = VisibleRows();
    // An empty condition means no restriction, but the query still needs a text for its where
    // clause, hence "1 = 1".
    if (!QueryRowsWhere(where.isEmpty() ? QStringLiteral("1 = 1") : where.sql, where.params, &m_rows.rows)) {
        ShowMessage(AfterMarketQueryFailedText());
        return false;
    }
    return true;
}

void CAftermarketView::OnAddAfterMarket()
{
    CDialogAferMarket dialog(this);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    AfterMarketInfo added = dialog.afterMarketInfo;
    if (!StoreAfterMarket(added)) {
        ShowMessage(QStringLiteral("保存售后记录失败"));
        return;
    }
    // The stored copy is appended with its new id, without querying again, so it stands last in
    // m_rows.rows whatever its date.
    m_rows.rows.push_back(added);
    m_rows.Fill();
}

// Expects a valid index; both callers check it first. Returns true only when the edit was
// confirmed and stored.
bool CAftermarketView::EditRow(int row)
{
    AfterMarketInfo& listed = m_rows.rows[static_cast<size_t>(row)];
    CDialogAferMarket dialog(this);
    dialog.isModify = 1;
    // The complaint as stored now: the list's copy is as old as the list.
    dialog.afterMarketInfo = StoredRowOf(listed);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return false;
    AfterMarketInfo edited = dialog.afterMarketInfo;
    // Ties the edit to the listed row whatever the dialog's record holds, so that StoreAfterMarket
    // updates that row.
    edited.aftermarketid = listed.aftermarketid;
    if (!StoreAfterMarket(edited)) {
        ShowMessage(QStringLiteral("保存售后记录失败"));
        return false;
    }
    // The list's copy changes only after the database has, so a failed save leaves the old values
    // on display.
    listed = edited;
    m_rows.Fill();
    return true;
}

void CAftermarketView::OnModifyAfterMarket()
{
    if (CurrentRow() < 0) {
        ShowMessage(QStringLiteral("请选择修改的项"));
        return;
    }
    EditRow(CurrentRow());
}

void CAftermarketView::OnAfterMarketDetails(int row)
{
    // The size is cast to int so that the comparison stays signed; compared as unsigned, a row of
    // -1 would become a huge number.
    if (row < 0 || row >= static_cast<int>(m_rows.rows.size())) {
        ShowMessage(QStringLiteral("请选择售后记录"));
        return;
    }
    EditRow(row);
}

// Prints nothing itself: it sets where later OnPrint calls send their output, and the setting
// holds until the next call.
void CAftermarketView::PrintTo(BillOutput output, const QString& pdfPath)
{
    m_printOutput = output;
    m_printPdf = pdfPath;
}

void CAftermarketView::OnPrint()
{
    if (CurrentRow() < 0) {
        ShowMessage(QStringLiteral("请选择售后记录"));
        return;
    }
    // A complaint has no product lines, so the request gets an empty product list in their place.
    BillPrintRequest request =
        MakeBillPrintRequest(kPrintAftermarket, m_rows.rows[static_cast<size_t>(CurrentRow())],
                             std::vector<DeliveryProductInfo>(), m_printOutput);
    request.parent = this;
    request.pdfPath = m_printPdf;
    // The print state is a member of the page, so it carries over from one print to the next.
    PrintBillFromTemplate(request, QString(), &m_printState);
}

// ------------------------------------------------------------------------------
// the tab

CPageDialogAfterMarket::CPageDialogAfterMarket(ICustomerEditorContext& editor, QWidget* parent)
    : CStoredRowsPage(ConfigPath(QStringLiteral("PageDialogAfterMarket.ini")), AfterMarketColumns(true),
                      editor, parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("投诉记录");
    decl.listKind = ListKind::Plain;
    // Today is read once, when the tab is built. The filter receives the first day of that month,
    // so a tab built on 17 May passes 1 May.
    const QDate today = Today();
    decl.strip = {
        FilterItem(AfterSalesPeriodFilter(kPeriodFilter, QStringLiteral("全部投诉记录"),
                                          QStringLiteral("time"), QDate(today.year(), today.month(), 1),
                                          &m_period)),
        QueryButton(), StatusLine(), StripButton({QStringLiteral("导出到Excel"), ListCommand::Export}),
        StripButton({QStringLiteral("添加投诉"), ListCommand::Add, [this] { OnAddAfterMarket(); }})};
    decl.sheetName = QStringLiteral("客户售后记录");
    decl.emptyExportText = QStringLiteral("没有要导出的数据");
    BuildTab(std::move(decl));
    // The handler itself opens the row for viewing only in an editor that only shows the customer.
    AttachRows();
    // A double click below the rows is ignored here, whereas the list page answers it with a
    // message.
    connect(PlainList(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            OnModifyAfterMarket(index.row());
    });
}

CPageDialogAfterMarket::~CPageDialogAfterMarket() = default;

bool CPageDialogAfterMarket::LoadRows()
{
    // A customer not yet stored has no id and so can have no complaints; the tab stays without
    // rows and no error is shown.
    if (CustomerId() <= 0 || !g_currentUser.loggedIn)
        return true;
    // Every complaint of the customer, also to a member the customer is shared with: a
    // complaint's member is whoever saved it last, so it names no owner.
    const SqlCondition where = CustomerCondition() && FilterCondition();
    if (!QueryRowsWhere(where.sql, where.params, &m_rows.rows)) {
        ShowMessage(AfterMarketQueryFailedText());
        return false;
    }
    return true;
}

// Adding and editing go through this instead of m_rows.Fill alone, so that the count in the status
// line follows the rows.
void CPageDialogAfterMarket::FillList()
{
    m_rows.Fill();
    SetStatusText(QStringLiteral("售后次数为: %1").arg(m_rows.rows.size()));
}

void CPageDialogAfterMarket::OnAddAfterMarket()
{
    // A complaint belongs to a stored customer.
    if (!EnsureCustomerStored())
        return;
    // Read after EnsureCustomerStored, because a customer stored only just now gets its id there,
    // and the complaint needs that id.
    const CustomerInfo customer = Customer();
    CDialogAferMarket dialog(this);
    // These three can be set before OnInitDialog because it overwrites them only when isModify is
    // 1. OnConfirm then copies them into the record.
    dialog.customerId = customer.customerid;
    dialog.contactEdit->setText(customer.contactor);
    dialog.companyEdit->setText(customer.companyname);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    AfterMarketInfo added = dialog.afterMarketInfo;
    if (!StoreAfterMarket(added)) {
        ShowMessage(QStringLiteral("保存售后记录失败"));
        return;
    }
    m_rows.rows.push_back(added);
    FillList();
}

void CPageDialogAfterMarket::OnModifyAfterMarket(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.rows.size()))
        return;
    AfterMarketInfo& listed = m_rows.rows[static_cast<size_t>(row)];
    CDialogAferMarket dialog(this);
    dialog.isModify = 1;
    dialog.afterMarketInfo = StoredRowOf(listed);
    // An editor that only shows the customer shows its complaints the same way.
    dialog.viewOnly = Editor().IsReadOnly();
    dialog.OnInitDialog();
    // In a view-only dialog the confirm button also accepts, so the result alone does not mean
    // there is something to store; the second test keeps the record from being written.
    if (ExecModal(&dialog) != IDOK || dialog.viewOnly)
        return;
    AfterMarketInfo edited = dialog.afterMarketInfo;
    edited.aftermarketid = listed.aftermarketid;
    if (!StoreAfterMarket(edited)) {
        ShowMessage(QStringLiteral("保存售后记录失败"));
        return;
    }
    // As in the list page, the shown row is replaced only after a successful save.
    listed = edited;
    FillList();
}
