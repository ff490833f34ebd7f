/*
 * Builds and runs the form for one advance, received or paid; the kind sets the label wording and
 * the category tree. OnInitDialog fills the controls once, before the first show or at the latest
 * in OnConfirm, from the stored record when isModify is set and from the presets otherwise. The
 * choosers then update counterpartyId, counterpartyKind and the bill list. OnConfirm checks the
 * form, builds a copy of the record and hands it to `store`; it touches `record` and the number
 * counter only once that succeeded.
 */
#include "finance/DialogPrePayShouInfo.h"

#include "common/DatePicker.h"
#include "common/DialogContentValue.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/PurchaseRows.h"
#include "data/SalesRows.h"
#include "data/ScopedLookups.h"
#include "finance/AccountChoice.h"
#include "finance/AdvanceStore.h"
#include "finance/EditorParts.h"
#include "lists/DropTreeCombo.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace {

// Indexed by kind: 0 (预收) uses category tree 7, 1 (预付) tree 8. The callers fold a kind other than
// 1 to index 0, which keeps the access inside the two entries.
constexpr int kCategoryTree[] = {7, 8};

QLabel* LabelAt(QLayout* layout, int row)
{
    // The cast is unchecked, so the layout has to be a QGridLayout with a widget in column 0 of
    // the row asked for; itemAtPosition returns null for an empty cell.
    auto* grid = static_cast<QGridLayout*>(layout);
    return qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
}

} // namespace

CDialogPrePayShouInfo::CDialogPrePayShouInfo(QWidget* parent)
    : QDialog(parent), m_counter(ConfigPath(QStringLiteral("dlgprepayshouinfo.ini")), QStringLiteral("YS: "))
{
    setWindowTitle(QStringLiteral("预支预付"));
    // Creator and creation day start as the current user and today. On a modify OnInitDialog
    // replaces them with the stored ones, so a change keeps who first entered the advance and
    // when.
    m_addPerson = g_currentUser.name;
    m_addDay = Today().toString(QStringLiteral("yyyy-MM-dd"));

    kindCombo = new QComboBox(this);
    kindCombo->addItems({QStringLiteral("预收"), QStringLiteral("预付")});
    categoryTree = new CDropTreeCombo(this);
    categoryButton = DotsButton(this);
    numberEdit = new QLineEdit(this);
    counterpartyEdit = new QLineEdit(this);
    chooser = new CCounterpartyButton(QStringLiteral("选择客户"), this);
    billCombo = new QComboBox(this);
    amountEdit = new QLineEdit(this);
    payMethodCombo = new QComboBox(this);
    payMethodButton = DotsButton(this);
    accountCombo = new QComboBox(this);
    datePicker = MakeDatePicker(this, Today());
    responsibleCombo = new QComboBox(this);
    summaryEdit = new QPlainTextEdit(this);
    summaryEdit->setFixedHeight(80);

    QLayout* rows =
        EditorRows(this, {{QStringLiteral("预收预付类型："), kindCombo},
                          {QStringLiteral("预收类别："), FieldWith(this, {categoryTree, categoryButton})},
                          {QStringLiteral("预收编号："), numberEdit},
                          {QStringLiteral("往来单位："), FieldWith(this, {counterpartyEdit, chooser})},
                          {QStringLiteral("业务单号："), billCombo},
                          {QStringLiteral("预收金额："), amountEdit},
                          {QStringLiteral("支付方式："), FieldWith(this, {payMethodCombo, payMethodButton})},
                          {QStringLiteral("对应账户："), accountCombo},
                          {QStringLiteral("此次预收时间："), datePicker},
                          {QStringLiteral("对应人员："), responsibleCombo},
                          {QStringLiteral("用途说明："), summaryEdit, true}});
    // Rows count from 0 in the list above: 1 category, 2 number, 5 amount, 8 date. Inserting or
    // moving a row there means adjusting these numbers, or SetKindLabels rewrites the wrong
    // captions.
    categoryLabel = LabelAt(rows, 1);
    numberLabel = LabelAt(rows, 2);
    amountLabel = LabelAt(rows, 5);
    dateLabel = LabelAt(rows, 8);
    QPushButton* ok = FinishEditorForm(this, rows);

    connect(ok, &QPushButton::clicked, this, &CDialogPrePayShouInfo::OnConfirm);
    // `activated` fires only when the user picks an entry. setCurrentIndex in OnInitDialog
    // therefore does not run OnKindChanged, and labels and categories are set there explicitly.
    connect(kindCombo, &QComboBox::activated, this, &CDialogPrePayShouInfo::OnKindChanged);
    connect(chooser->mainButton, &QPushButton::clicked, this, &CDialogPrePayShouInfo::OnChooseCounterparty);
    connect(chooser->menuButton, &QToolButton::clicked, this, &CDialogPrePayShouInfo::OnCounterpartyMenu);
    connect(categoryButton, &QPushButton::clicked, this, &CDialogPrePayShouInfo::OnEditCategories);
    connect(payMethodButton, &QPushButton::clicked, this, &CDialogPrePayShouInfo::OnEditPayMethods);
    resize(480, sizeHint().height());
}

void CDialogPrePayShouInfo::showEvent(QShowEvent* event)
{
    // A caller may have run OnInitDialog before showing the dialog; hiding and showing it again
    // keeps what was typed.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

int CDialogPrePayShouInfo::Kind() const
{
    return kindCombo->currentIndex();
}

void CDialogPrePayShouInfo::SetKindLabels(int kind)
{
    // A value outside 0 and 1 leaves the captions as they are. The amount caption must end in
    // exactly one colon character, because OnConfirm cuts off one character to get the field's
    // name.
    if (kind != 0 && kind != 1)
        return;
    const QString word = kind == 0 ? QStringLiteral("预收") : QStringLiteral("预付");
    categoryLabel->setText(word + QStringLiteral("类别："));
    numberLabel->setText(word + QStringLiteral("编号："));
    amountLabel->setText(word + QStringLiteral("金额："));
    dateLabel->setText(QStringLiteral("此次") + word + QStringLiteral("时间："));
}

void CDialogPrePayShouInfo::FillCategories(int kind)
{
    FillCategoryTree(categoryTree, kCategoryTree[kind == 1 ? 1 : 0], QStringLiteral("prepayshoutype"));
    const QStringList names =
        CategoryNames(kCategoryTree[kind == 1 ? 1 : 0], QStringLiteral("prepayshoutype"));
    // Preselects the first category of the new kind; with no categories defined the path is empty.
    categoryTree->SelectPathShowItem(names.isEmpty() ? QString() : names.front());
}

void CDialogPrePayShouInfo::OnInitDialog()
{
    // A second run would overwrite the user's input and draw a number again.
    if (m_initialised)
        return;
    m_initialised = true;
    FillNames(payMethodCombo, CategoryNames(5, QStringLiteral("paymethod")));
    QString responsible;
    if (isModify) {
        // A stored inouttype other than 1 opens as 预收.
        const int kind = record.inouttype == 1 ? 1 : 0;
        kindCombo->setCurrentIndex(kind);
        SetKindLabels(kind);
        FillCategories(kind);
        counterpartyId = record.customerid;
        counterpartyKind = record.yewutype;
        // The stored figure is kept beside its text so that OnConfirm can pass both the typed text
        // and the original to ReadTypedAmount.
        m_shownAmount = KeptFigure(AdvanceAmount(record));
        amountEdit->setText(m_shownAmount.Text());
        m_addPerson = record.addpersion;
        m_addDay = record.addtime;
        counterpartyEdit->setText(record.compname);
        responsible = record.responspersion;
        summaryEdit->setPlainText(record.summary);
        datePicker->setDate(StoredDayOrToday(record.owetime));
        SelectOrKeep(payMethodCombo, record.paymethod);
        numberEdit->setText(record.prepayshouno);
        // A stored category no longer among the values is kept as it was stored.
        QTreeWidgetItem* category = categoryTree->FindItemByText(record.prepayshoutype, false);
        categoryTree->SelectPath(category ? categoryTree->GetItemPath(category) : record.prepayshoutype);
        FillAccountChoice(accountCombo, LoadVisibleBankAccounts(), record.assbankid, record.assbankacc);
        FillBills(counterpartyKind, counterpartyId, record.tradeid, record.sellno);
    } else {
        const int kind = defaultKind == 1 ? 1 : 0;
        kindCombo->setCurrentIndex(kind);
        SetKindLabels(kind);
        FillCategories(kind);
        // A preset category replaces the first one chosen by FillCategories; one not found in the
        // tree leads to an empty path.
        if (!defaultCategory.isEmpty()) {
            QTreeWidgetItem* item = categoryTree->FindItemByText(defaultCategory, false);
            categoryTree->SelectPathShowItem(item ? categoryTree->GetItemPath(item) : QString());
        }
        FillAccountChoice(accountCombo, LoadVisibleBankAccounts());
        // No counterparty is known yet: kind -1 and id 0 leave just the blank entry in the bill
        // list.
        FillBills(-1, 0, 0, QString());
        numberEdit->setText(m_counter.Draw());
    }
    FillResponsibleChoice(responsibleCombo, {QStringLiteral("无")}, false, responsible);
}

// Rebuilds the list with each bill's id as item data, which OnConfirm reads back as tradeid. A
// member (kind 2) or an id of 0 matches neither branch and gets the blank entry, plus the stored
// bill if `selectId` names one.
void CDialogPrePayShouInfo::FillBills(int kind, int id, int selectId, const QString& number)
{
    billCombo->clear();
    billCombo->addItem(QString(), 0);
    if (id > 0 && kind == 0) {
        for (const TransactionBriefInfo& t : LoadTransactionsOfCustomer(id))
            if (!t.sellno.trimmed().isEmpty())
                billCombo->addItem(t.sellno, t.transactionid);
    } else if (id > 0 && kind == 1) {
        for (const PurchaseInfo& p : LoadPurchasesOfCustomer(id))
            billCombo->addItem(p.purchaseno, p.purchaseid);
    }
    // Without a `selectId` the blank entry at index 0 is selected. Otherwise findData gives the
    // position or -1: with bills 11 and 12 offered, 12 is at index 2, while 57 gives -1 and is
    // appended at index 3.
    int at = selectId > 0 ? billCombo->findData(selectId) : 0;
    if (at < 0) {
        // The stored bill stays linked even when it is not offered.
        billCombo->addItem(number, selectId);
        at = billCombo->count() - 1;
    }
    billCombo->setCurrentIndex(at);
}

void CDialogPrePayShouInfo::OnKindChanged(int kind)
{
    if (kind < 0)
        return;
    SetKindLabels(kind);
    FillCategories(kind);
}

void CDialogPrePayShouInfo::ChooseBy(CounterpartyKind kind)
{
    const ChosenCounterparty chosen = ChooseCounterparty(kind);
    // A result of None leaves id, name and bills untouched.
    if (chosen.kind == CounterpartyKind::None)
        return;
    counterpartyId = chosen.id;
    counterpartyEdit->setText(chosen.name);
    if (chosen.kind == CounterpartyKind::Member) {
        counterpartyKind = 2; // the offered bills stay
        return;
    }
    // These are the numbers by which FillBills tells purchases (1) from orders (0). The refill
    // selects the blank entry and so drops the link to a bill selected before.
    counterpartyKind = chosen.kind == CounterpartyKind::Supplier ? 1 : 0;
    FillBills(counterpartyKind, counterpartyId, 0, QString());
}

void CDialogPrePayShouInfo::OnChooseCounterparty()
{
    // The main button follows the kind: an advance paid goes to a supplier, one received comes
    // from a customer. The menu button lets the user pick another sort of counterparty.
    ChooseBy(Kind() == 1 ? CounterpartyKind::Supplier : CounterpartyKind::Customer);
}

void CDialogPrePayShouInfo::OnCounterpartyMenu()
{
    ChooseBy(PickCounterpartyKind(chooser));
}

void CDialogPrePayShouInfo::OnEditCategories()
{
    const int kind = Kind();
    CDialogContentValue dialog(this);
    // Remembered before the tree is refilled, so it can be selected again when the value editor
    // ends without a result.
    const QString before = categoryTree->GetText();
    const auto edited =
        EditValues(&dialog, QStringLiteral("prepayshoutype"), kCategoryTree[kind == 1 ? 1 : 0],
                   kind == 1 ? QStringLiteral("预付款") : QStringLiteral("预收款"));
    FillCategoryTree(categoryTree, kCategoryTree[kind == 1 ? 1 : 0], QStringLiteral("prepayshoutype"));
    QString path = edited ? dialog.chosenPath : before;
    // SelectPath gets the path without its leading slash: "/a/b" becomes "a/b". An empty path is
    // not selected at all.
    if (path.startsWith(QLatin1Char('/')))
        path = path.mid(1);
    if (!path.isEmpty())
        categoryTree->SelectPath(path);
}

void CDialogPrePayShouInfo::OnEditPayMethods()
{
    CDialogContentValue dialog(this);
    const QString before = payMethodCombo->currentText();
    const auto edited = EditValues(&dialog, QStringLiteral("paymethod"), 5, QStringLiteral("付款方式"));
    FillNames(payMethodCombo, CategoryNames(5, QStringLiteral("paymethod")));
    SelectOrKeep(payMethodCombo, edited ? dialog.chosenValue : before);
}

// The checks run in order: right to modify, amount, category, counterparty. The first that fails
// ends the method with the dialog still open and `record` unchanged.
void CDialogPrePayShouInfo::OnConfirm()
{
    if (!m_initialised)
        OnInitDialog();
    if (isModify && !g_currentUser.IsAdministrator() && !g_currentUser.rights.editReceipts) {
        ShowMessage(QStringLiteral("你没有权限修改"));
        return;
    }
    if (amountEdit->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("预收预付金额不能为空"));
        return;
    }
    // The caption without its colon names the field: 预收金额： gives 预收金额.
    const TypedAmount amount =
        ReadTypedAmount(amountLabel->text().chopped(1), amountEdit->text(), m_shownAmount);
    if (!amount.ok)
        return;
    const QString category = CategoryLeaf(categoryTree).trimmed();
    if (category.isEmpty()) {
        ShowMessage(QStringLiteral("预付类别不能为空"));
        return;
    }
    if (counterpartyId <= 0) {
        ShowMessage(QStringLiteral("往来单位不能为空"));
        return;
    }
    // Starting from a copy keeps the columns the form does not show, and a failed store leaves
    // `record` as it was.
    PrePayShouInfo row = record;
    row.inouttype = Kind();
    row.customerid = counterpartyId;
    // Only the column of the current kind carries the amount: 500 as 预付 gives preshoumoney 0 and
    // prepaymoney 500. Changing the kind of a stored advance therefore also clears its former
    // column.
    row.preshoumoney = row.inouttype == 0 ? amount.value : 0.0;
    row.prepaymoney = row.inouttype == 1 ? amount.value : 0.0;
    row.addpersion = m_addPerson;
    row.compname = counterpartyEdit->text();
    row.responspersion = responsibleCombo->currentText();
    row.summary = summaryEdit->toPlainText();
    row.addtime = m_addDay;
    row.owetime = PickerDayText(datePicker);
    row.paymethod = payMethodCombo->currentText();
    row.prepayshoutype = category;
    row.prepayshouno = numberEdit->text();
    row.tradeid = billCombo->currentData().toInt();
    // Number and id go together: with the blank entry selected tradeid is 0 and the number is
    // stored empty. The account below follows the same rule.
    row.sellno = row.tradeid > 0 ? billCombo->currentText() : QString();
    row.assbankid = ChosenAccountId(accountCombo);
    row.assbankacc = row.assbankid > 0 ? accountCombo->currentText() : QString();
    row.yewutype = counterpartyKind;
    // `store` takes the row by reference, so whatever it writes there reaches `record` below. With
    // no `store` set, the row is simply handed back in `record`.
    if (store && !store(row))
        return;
    record = row;
    if (!isModify)
        m_counter.StoreIfDrawn();
    accept();
}
