/*
 * Edits one income or payment record in a form both kinds share, with MoneyRecordKind giving
 * captions, category tree and the order of some checks. Callers set the public fields or use
 * PinToBill first; OnInitDialog then runs once and fills the lists before values are selected in
 * them. For a stored record FillFromRecord also keeps the row an untouched form would give. OnOK
 * checks the input, builds the new row with FormRow, restores columns the user left alone and
 * passes it to store. The member record is replaced only after that succeeds.
 */
#include "finance/MoneyRecordEditor.h"

#include "common/DatePicker.h"
#include "common/DialogContentValue.h"
#include "common/SplitPrintButton.h"
#include "common/hooks/CustomerDialogs.h"
#include "common/hooks/MessagingDialogs.h"
#include "common/hooks/PurchaseDialogs.h"
#include "common/hooks/TeamDialogs.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/CustomerRows.h"
#include "data/KeptColumns.h"
#include "data/Money.h"
#include "data/PurchaseRows.h"
#include "data/ScopedLookups.h"
#include "finance/AccountChoice.h"
#include "finance/CounterpartyChoice.h"
#include "finance/EditorParts.h"
#include "finance/ReceiptStore.h"
#include "lists/DropTreeCombo.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <optional>

// m_counter is built from m_kind because the parameter has been moved from by then. This needs
// m_kind to be declared before m_counter in the class.
CMoneyRecordEditor::CMoneyRecordEditor(MoneyRecordKind kind, QWidget* parent)
    : QDialog(parent), m_kind(std::move(kind)), m_counter(ConfigPath(m_kind.iniFile), m_kind.numberPrefix)
{
    setWindowTitle(m_kind.title);
    // A stored record is written only where it changed.
    store = [this](YingShouRecordInfo& r) {
        // isModify and record are read when the store runs, so a caller may set them after
        // construction. At that moment record still holds the old row.
        return StoreYingShouRecord(r, isModify && record.yingshourecordid > 0 ? &record : nullptr);
    };
    // The date picker gives only a date, so the time of day is kept apart and joined to it again
    // in FormRow.
    m_time = Now().time();
    m_addTime = NowText();
    m_addPerson = g_currentUser.name;

    categoryTree = new CDropTreeCombo(this);
    categoryButton = DotsButton(this);
    numberEdit = new QLineEdit(this);
    counterpartyEdit = new QLineEdit(this);
    chooser = new SplitPrintButton(m_kind.chooserCaption, this);
    linkCombo = new QComboBox(this);
    amountEdit = new QLineEdit(this);
    deductionLabel = new QLabel(QStringLiteral("含抵扣"), this);
    deductionEdit = new QLineEdit(this);
    deductionEdit->setMaximumWidth(90);
    deductionInfoLabel = new QLabel(this);
    datePicker = MakeDatePicker(this, Today());
    payMethodCombo = new QComboBox(this);
    payMethodButton = DotsButton(this);
    accountCombo = new QComboBox(this);
    invoiceCombo = new QComboBox(this);
    handlerCombo = new QComboBox(this);
    summaryEdit = new QPlainTextEdit(this);
    summaryEdit->setFixedHeight(70);
    attachButton = new QPushButton(QStringLiteral("关联单据..."), this);

    std::vector<EditorRow> rows{
        {QStringLiteral("收支类型："),
         new QLabel(m_kind.type == 1 ? QStringLiteral("付款") : QStringLiteral("收入"), this)},
        {m_kind.categoryCaption, FieldWith(this, {categoryTree, categoryButton})},
        {m_kind.numberCaption, numberEdit},
        {QStringLiteral("往来单位："), FieldWith(this, {counterpartyEdit, chooser})},
        {m_kind.linkCaption, linkCombo},
        {m_kind.amountCaption,
         FieldWith(this, {amountEdit, deductionLabel, deductionEdit, deductionInfoLabel})},
        {m_kind.dateCaption, datePicker},
        {QStringLiteral("支付方式："), FieldWith(this, {payMethodCombo, payMethodButton})},
        {QStringLiteral("对应账户："), accountCombo}};
    // invoiceHeadEdit and invoiceButton are created for type 0 alone, which is why later code
    // tests invoiceHeadEdit before using it.
    if (m_kind.type == 0) {
        invoiceHeadEdit = new QLineEdit(this);
        invoiceButton = DotsButton(this);
        rows.push_back({QStringLiteral("发票抬头："), invoiceHeadEdit});
        rows.push_back({QStringLiteral("开票状态："), FieldWith(this, {invoiceCombo, invoiceButton})});
        connect(invoiceButton, &QPushButton::clicked, this, &CMoneyRecordEditor::OnEditInvoiceStates);
    } else {
        rows.push_back({QStringLiteral("是否收票："), invoiceCombo});
    }
    rows.push_back({QStringLiteral("经办人："), handlerCombo});
    rows.push_back({QStringLiteral("备注："), FieldWith(this, {summaryEdit, attachButton}), true});
    okButton = FinishEditorForm(this, EditorRows(this, rows));

    connect(okButton, &QPushButton::clicked, this, &CMoneyRecordEditor::OnOK);
    connect(chooser->mainButton, &QPushButton::clicked, this, &CMoneyRecordEditor::OnChooseClick);
    connect(chooser->menuButton, &QToolButton::clicked, this, &CMoneyRecordEditor::OnChooseMenu);
    connect(categoryButton, &QPushButton::clicked, this, &CMoneyRecordEditor::OnEditCategories);
    connect(payMethodButton, &QPushButton::clicked, this, &CMoneyRecordEditor::OnEditPayMethods);
    connect(attachButton, &QPushButton::clicked, this, &CMoneyRecordEditor::OnAttachments);
    // Each entry carries its bill's id as item data, 0 for the blank one; index -1 means nothing
    // is selected and also gives 0.
    connect(linkCombo, &QComboBox::currentIndexChanged, this,
            [this](int at) { tradeId = at < 0 ? 0 : linkCombo->itemData(at).toInt(); });
    resize(520, sizeHint().height());
}

void CMoneyRecordEditor::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CMoneyRecordEditor::OnInitDialog()
{
    // Reached from showEvent, from OnOK or straight from a caller. Later calls do nothing, so
    // presets must be in place before the first one.
    if (m_initialised)
        return;
    m_initialised = true;
    handlerCombo->clear();
    handlerCombo->addItem(QStringLiteral("无"));
    for (const DeptMemberInfo& m : g_currentUser.allMembers)
        handlerCombo->addItem(m.name);
    // findText gives -1 for a user who is not among the members, and index 0 is the fixed "无"
    // entry; both end at 0. The third member is at index 3.
    const int self = handlerCombo->findText(g_currentUser.name, Qt::MatchExactly);
    handlerCombo->setCurrentIndex(self > 0 ? self : 0);
    FillCategories();
    FillPayMethods();
    FillInvoiceStates();

    // For a stored record these fields come from the record, whatever was preset. linkNumber is
    // needed when FillBills finds no entry for tradeId.
    if (isModify) {
        counterpartyId = record.customerid;
        counterpartyKind = record.yewutype;
        tradeId = record.tradeid;
        linkNumber = record.sellno;
        FillAccountChoice(accountCombo, LoadVisibleBankAccounts(), record.recvbankid, record.recvbankacc);
    } else {
        FillAccountChoice(accountCombo, LoadVisibleBankAccounts());
    }
    // Bills given by the caller give way only to a list that is not empty; when the lookup finds
    // none, the preset ones stay on offer.
    if (counterpartyId > 0 && !billFixed) {
        std::vector<LinkedBill> own = BillsOf(counterpartyKind, counterpartyId);
        if (!own.empty() || bills.empty())
            bills = std::move(own);
    }
    FillBills(tradeId);
    linkCombo->setEnabled(!billFixed);
    counterpartyEdit->setText(counterpartyName);
    if (counterpartyFixed) {
        chooser->setEnabled(false);
        counterpartyEdit->setReadOnly(true);
    }

    if (isModify) {
        FillFromRecord();
    } else {
        deductionLabel->setVisible(deductFromAdvance == 1);
        deductionEdit->setVisible(deductFromAdvance == 1);
        deductionInfoLabel->setVisible(deductFromAdvance == 1);
        if (!presetCategory.isEmpty()) {
            if (QTreeWidgetItem* item = categoryTree->FindItemByText(presetCategory, false))
                categoryTree->SelectPath(categoryTree->GetItemPath(item));
        }
        // Only a new record draws a number. StoreIfDrawn is called for it after a successful
        // store, so a cancelled form does not get that far.
        numberEdit->setText(m_counter.Draw());
        amountEdit->setText(amountText);
        deductionEdit->setText(deductionText);
        deductionInfoLabel->setText(deductionInfoText);
    }
}

// Needs the lists filled already, since it selects entries in them. m_openedRow is taken last,
// from the finished fields, because OnOK uses it to tell what the user changed.
void CMoneyRecordEditor::FillFromRecord()
{
    // Figures the user leaves as shown are stored as they are stored.
    m_shownAmount = KeptFigure(record.type == 1 ? record.outmoneyrecord : record.inmoneyrecord);
    m_shownDeduction = KeptFigure(record.decpremoney);
    amountEdit->setText(m_shownAmount.Text());
    deductionEdit->setText(m_shownDeduction.Text());
    m_oldDeduction = record.decpremoney;
    const bool deducts = DeductsFromAdvance();
    deductionLabel->setVisible(deducts);
    deductionEdit->setVisible(deducts);
    deductionInfoLabel->setVisible(deducts);
    deductionInfoLabel->setText(deductionInfoText);
    m_addPerson = record.addpersion;
    m_addTime = record.addtime;
    counterpartyName = record.compname;
    counterpartyEdit->setText(record.compname);
    SelectOrKeep(handlerCombo, record.responspersion);
    summaryEdit->setPlainText(record.summary);
    const QDateTime when = ParseStoredDateTime(record.owetime);
    // A stored time that cannot be read falls back to today and the current time. A valid one
    // keeps its time of day: a stored 14:20:00 is written again with whatever date the picker
    // shows.
    datePicker->setDate(when.isValid() ? when.date() : Today());
    m_time = when.isValid() ? when.time() : Now().time();
    SelectOrKeep(payMethodCombo, record.paymethod);
    SelectOrKeep(invoiceCombo, record.checkstatus);
    if (invoiceHeadEdit)
        invoiceHeadEdit->setText(record.checkhead);
    numberEdit->setText(record.recvno);
    // A stored category no longer among the values is kept as it was stored.
    QTreeWidgetItem* category = categoryTree->FindItemByText(record.yingshoutype, false);
    categoryTree->SelectPath(category ? categoryTree->GetItemPath(category) : record.yingshoutype);
    if (record.prepayrecordid > 0) {
        // Drawn from an advance: shown, never changed here.
        amountEdit->setEnabled(false);
        deductionEdit->setEnabled(false);
        okButton->hide();
    }
    // What the form gives of the stored record untouched: its figures as stored (the boxes show
    // them), every other column as the fields make it.
    const double deduction = deducts && !deductionEdit->text().trimmed().isEmpty() ? record.decpremoney : 0.0;
    m_openedRow = FormRow(record.type == 1 ? record.outmoneyrecord : record.inmoneyrecord, deduction);
}

// Starts from a copy of record so that columns without a field on the form carry over. It makes
// both the row as opened and the row to store, so the two follow the same rules and can be
// compared.
YingShouRecordInfo CMoneyRecordEditor::FormRow(double amount, double deduction) const
{
    YingShouRecordInfo row = record;
    row.type = m_kind.type;
    row.customerid = counterpartyId;
    row.yewutype = counterpartyKind;
    row.tradeid = tradeId;
    // The blank entry has id 0, so choosing it clears the stored bill number together with the
    // link.
    row.sellno = tradeId > 0 ? linkCombo->currentText() : QString();
    (m_kind.type == 1 ? row.outmoneyrecord : row.inmoneyrecord) = amount;
    row.decpremoney = deduction;
    row.compname = counterpartyEdit->text();
    row.owetime = QDateTime(datePicker->date(), m_time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    row.addtime = m_addTime;
    row.addpersion = m_addPerson;
    row.responspersion = handlerCombo->currentText();
    row.summary = summaryEdit->toPlainText();
    row.paymethod = payMethodCombo->currentText();
    row.checkstatus = invoiceCombo->currentText();
    if (invoiceHeadEdit)
        row.checkhead = invoiceHeadEdit->text();
    row.yingshoutype = CategoryName();
    row.recvno = numberEdit->text();
    row.recvbankid = ChosenAccountId(accountCombo);
    // The account's name is stored only along with a positive id; otherwise the text shown in the
    // box would be saved without an account behind it.
    row.recvbankacc = row.recvbankid > 0 ? accountCombo->currentText() : QString();
    // Comes after type, amounts, deduction and account have been set in the row it is given.
    SetBankMoney(row);
    return row;
}

bool CMoneyRecordEditor::DeductsFromAdvance() const
{
    // A stored record drawn from an advance counts even when the caller did not set
    // deductFromAdvance, so its deduction is still shown.
    return deductFromAdvance == 1 || (isModify && record.prepayrecordid > 0);
}

void CMoneyRecordEditor::FillCategories()
{
    FillCategoryTree(categoryTree, m_kind.categoryTreeType, QStringLiteral("yingshoutype"));
}

void CMoneyRecordEditor::FillPayMethods()
{
    FillNames(payMethodCombo, CategoryNames(5, QStringLiteral("paymethod")));
}

void CMoneyRecordEditor::FillInvoiceStates()
{
    // Receipts take their states from a category column that the user can edit; the other kind has
    // three fixed words and no button to edit them.
    if (m_kind.type == 0)
        FillNames(invoiceCombo, CategoryNames(6, QStringLiteral("checkstatus")));
    else
        FillNames(invoiceCombo,
                  {QStringLiteral("已收票"), QStringLiteral("未收票"), QStringLiteral("不要票")});
}

void CMoneyRecordEditor::FillBills(int selectId)
{
    // Clearing and adding entries would fire the index handler and overwrite tradeId along the
    // way. It is blocked here, and tradeId is read once from the entry finally selected.
    QSignalBlocker quiet(linkCombo);
    linkCombo->clear();
    // A bill paid from its own list offers no other choice, not even none.
    if (!billFixed)
        linkCombo->addItem(QString(), 0);
    for (const LinkedBill& b : bills)
        if (!b.number.trimmed().isEmpty())
            linkCombo->addItem(b.number, b.id);
    // With no id to select, the first entry is taken. An id of 42 that no entry carries gives -1
    // and gets an entry of its own below; this also covers a pinned bill with a blank number,
    // which the loop skips.
    int at = selectId > 0 ? linkCombo->findData(selectId) : 0;
    if (at < 0) {
        // The stored link is kept even when its bill is not offered.
        at = linkCombo->count();
        linkCombo->addItem(linkNumber, selectId);
    }
    linkCombo->setCurrentIndex(at);
    tradeId = linkCombo->itemData(at).toInt();
}

QString CMoneyRecordEditor::CategoryName() const
{
    return CategoryLeaf(categoryTree);
}

void CMoneyRecordEditor::SetCounterparty(int kind, int id, const QString& name)
{
    if (counterpartyFixed)
        return;
    // Compared before the fields are overwritten. Choosing the same payer again renews only the
    // name and leaves the bill link alone. The kind counts as well as the id, since customer 7 and
    // supplier 7 are different payers.
    const bool samePayer = kind == counterpartyKind && id == counterpartyId;
    counterpartyName = name;
    counterpartyEdit->setText(name);
    counterpartyId = id;
    counterpartyKind = kind;
    if (samePayer)
        return;
    // A bill is paid by its own counterparty: another payer takes the link away and offers his
    // own bills (none for a kind that has none).
    bills = BillsOf(kind, id);
    FillBills(0);
}

// Call this before OnInitDialog, which reads the two flags to lock the chooser and the bill box;
// only fields are set here, no controls. Afterwards SetCounterparty ignores any other choice. For
// a stored record OnInitDialog takes the bill and counterparty ids from the record, while the
// locks stay.
void CMoneyRecordEditor::PinToBill(const LinkedBill& bill, int kind, int id, const QString& name)
{
    tradeId = bill.id;
    linkNumber = bill.number;
    bills = {bill};
    billFixed = true;
    counterpartyKind = kind;
    counterpartyId = id;
    counterpartyName = name;
    counterpartyFixed = true;
}

void CMoneyRecordEditor::OnChooseClick()
{
    (this->*MenuEntries().front().second)();
}

void CMoneyRecordEditor::OnChooseMenu()
{
    QMenu menu(this);
    // Entries and actions are matched by index, so both must keep the same order. A result that
    // equals none of the actions runs nothing.
    const auto entries = MenuEntries();
    std::vector<QAction*> actions;
    for (const auto& e : entries)
        actions.push_back(menu.addAction(e.first));
    QAction* chosen = ExecMenu(&menu, chooser->mapToGlobal(QPoint(0, chooser->height())));
    for (size_t i = 0; i < actions.size(); ++i)
        if (chosen == actions[i])
            (this->*entries[i].second)();
}

void CMoneyRecordEditor::ChooseCustomer()
{
    CustomerInfo chosen;
    if (!ChooseCustomerDialog().Open(chosen))
        return;
    // The three choosers pass kind 0 for a customer, 1 for a supplier and 2 for a member, the same
    // numbers that are stored in yewutype.
    SetCounterparty(0, chosen.customerid,
                    chosen.companyname.trimmed().isEmpty() ? chosen.contactor : chosen.companyname);
}

void CMoneyRecordEditor::ChooseSupplier()
{
    SupplierInfo chosen;
    if (!ChooseSupplierDialog().Open(chosen))
        return;
    SetCounterparty(1, chosen.suppliertabletid,
                    chosen.suppliercomp.trimmed().isEmpty() ? chosen.contactorname : chosen.suppliercomp);
}

void CMoneyRecordEditor::ChooseMember()
{
    std::vector<DeptMemberInfo> chosen;
    // The kind changes only with a member chosen.
    if (!ChooseMembersDialog().Open(chosen) || chosen.empty())
        return;
    // Only the first member counts when several were chosen.
    SetCounterparty(2, chosen.front().memberid, chosen.front().name);
}

void CMoneyRecordEditor::OnEditCategories()
{
    CDialogContentValue dialog(this);
    const auto edited =
        EditValues(&dialog, QStringLiteral("yingshoutype"), m_kind.categoryTreeType, m_kind.categoryRoot);
    // The tree is refilled whether or not the editor ended with OK. FillCategories empties it, so
    // the shown path has to be saved first.
    const QString before = categoryTree->GetText();
    FillCategories();
    QString path = edited ? dialog.chosenPath : before;
    // One leading slash is dropped before the selection: "/A/B" is looked up as "A/B".
    if (path.startsWith(QLatin1Char('/')))
        path = path.mid(1);
    if (!path.isEmpty())
        categoryTree->SelectPath(path);
}

void CMoneyRecordEditor::OnEditPayMethods()
{
    CDialogContentValue dialog(this);
    // Read before FillPayMethods, which clears the box and selects its first entry.
    const QString before = payMethodCombo->currentText();
    const auto edited = EditValues(&dialog, QStringLiteral("paymethod"), 5, QStringLiteral("付款方式"));
    FillPayMethods();
    SelectOrKeep(payMethodCombo, edited ? dialog.chosenValue : before);
}

void CMoneyRecordEditor::OnEditInvoiceStates()
{
    CDialogContentValue dialog(this);
    const QString before = invoiceCombo->currentText();
    const auto edited = EditValues(&dialog, QStringLiteral("checkstatus"), 6, QStringLiteral("发票状态"));
    FillInvoiceStates();
    SelectOrKeep(invoiceCombo, edited ? dialog.chosenValue : before);
}

void CMoneyRecordEditor::OnAttachments()
{
    // The folder name is made from the record's id, which a new record lacks until it is stored.
    // With the folder "ShouRecord_%1", id 12 gives "ShouRecord_12".
    if (record.yingshourecordid <= 0) {
        ShowMessage(QStringLiteral("请先保存"));
        return;
    }
    // Receipts and payments alike: "付款票据信息".
    BillFilesDialog().Open(m_kind.billFolder.arg(record.yingshourecordid), QStringLiteral("付款票据信息"));
}

void CMoneyRecordEditor::OnOK()
{
    if (!m_initialised)
        OnInitDialog();
    // This tests only changes to a stored record; CDialogYingShouRecordList tests the right to add
    // before it opens the editor.
    if (isModify && !g_currentUser.IsAdministrator() && !g_currentUser.rights.editReceipts) {
        ShowMessage(QStringLiteral("你没有权限修改"));
        return;
    }
    const QString category = CategoryName();
    if (category.trimmed().isEmpty()) {
        ShowMessage(m_kind.categoryEmptyText);
        return;
    }
    if (counterpartyId < 1) {
        ShowMessage(QStringLiteral("往来单位不能为空"));
        return;
    }
    // True without a question when nothing is deducted from an advance or the advance belongs to
    // this payer. It is a lambda because the kind decides whether it runs before or after the
    // empty amount check; one of the two places calls it, never both.
    const auto askCounterparty = [this] {
        return deductFromAdvance != 1 || advanceCounterpartyId == counterpartyId ||
               ShowMessage(QStringLiteral("要抵扣的往来单位与预收单位不一致, 是否继续"), MB_YESNO,
                           QStringLiteral("提示")) == IDYES;
    };
    if (m_kind.askCounterpartyBeforeAmount && !askCounterparty())
        return;
    if (amountEdit->text().trimmed().isEmpty()) {
        ShowMessage(m_kind.amountEmptyText);
        return;
    }
    if (!m_kind.askCounterpartyBeforeAmount && !askCounterparty())
        return;
    // Drops the closing colon of the caption: "收入金额：" becomes "收入金额".
    const QString caption = m_kind.amountCaption.chopped(1);
    const TypedAmount amount = ReadTypedAmount(caption, amountEdit->text(), m_shownAmount);
    if (!amount.ok)
        return;
    // Only a record drawn from an advance carries a deduction, and it only ever takes from the
    // advance: a negative one would put money on the account that nobody paid.
    TypedAmount deduction{true, 0.0};
    if (DeductsFromAdvance() && !deductionEdit->text().trimmed().isEmpty()) {
        deduction = ReadTypedAmount(QStringLiteral("含抵扣"), deductionEdit->text(), m_shownDeduction);
        if (!deduction.ok)
            return;
        if (Money::FromDouble(deduction.value) < Money()) {
            ShowMessage(QStringLiteral("抵扣金额不能为负"));
            return;
        }
    }
    // The deduction is a part of the amount, not an addition to it: an amount of 100 cannot hold a
    // deduction of 120.
    if (!AmountCovers(amount.value, deduction.value)) {
        ShowMessage(m_kind.totalBelowDeductionText.arg(Money::FromDouble(amount.value).Text(),
                                                       Money::FromDouble(deduction.value).Text()));
        return;
    }
    if (deductFromAdvance == 1) {
        // With 300 deductible and a stored deduction of 80, a change may go up to 380: 350 passes
        // and 400 is refused. A new record stops at 300.
        MoneySum limit = Money::FromDouble(deductibleAmount);
        if (isModify)
            limit += Money::FromDouble(m_oldDeduction); // its own deduction is freed by the change
        if (limit < Money::FromDouble(deduction.value)) {
            ShowMessage(QStringLiteral("抵扣的金额: %1, 大于可以抵扣的金额: %2, 不能抵扣")
                            .arg(Money::FromDouble(deduction.value).Text(), limit.Text()));
            return;
        }
    }

    YingShouRecordInfo row = FormRow(amount.value, deduction.value);
    // What the user left alone stays as it is stored: an empty account or invoice state is not
    // filled by the first entry the form shows for it.
    if (isModify && m_openedRow)
        KeepUnchangedColumns(record, *m_openedRow, &row);
    // The row goes in by reference, so whatever store sets in it reaches record below. An empty
    // store is skipped and counts as success; a failed one leaves the dialog open with the input
    // intact.
    if (store && !store(row)) {
        ShowMessage(m_kind.storeFailedText);
        return;
    }
    // Replaced only now, because until here the old row was needed for comparison. Callers read
    // the result from it after OK, as OnAddRecord does.
    record = row;
    if (!isModify)
        m_counter.StoreIfDrawn();
    accept();
}
