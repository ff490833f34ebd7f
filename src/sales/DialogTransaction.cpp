/*
 * Builds the order editor's window in the constructor and fills it on first show, either with the
 * defaults and prefilled fields of a new order or with a stored one from m_transaction. The header
 * fields are registered with m_form under control ids, so the order's column catalogue decides
 * which of them appear and under which caption. The goods lines live in lineGrid once FillLines
 * has handed them over, and its linesChanged signal runs RecalcTotals to refresh quantity, total
 * and profit. A caller has to set the mode, the transaction and the lines before the dialog is
 * shown. Closing goes through done, which writes the follow-up defaults and the grid's layout to
 * the ini file.
 */
#include "sales/DialogTransaction.h"

#include "common/DialogColumn.h"
#include "common/SplitPrintButton.h"
#include "common/hooks/CustomerDialogs.h"
#include "customers/CustomerEditRules.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/SalesHelpers.h"
#include "data/ScopedLookups.h"
#include "data/SharedHelpers.h"
#include "lists/ListTexts.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "products/DialogSelectProduct.h"
#include "sales/OrderEditing.h"
#include "sales/OrderLineArithmetic.h"
#include "sales/OrderLineGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shared by OnOrderColumns and OnCostColumns, which both stop here for a user who is not the
// administrator.
QString OrderEditorAdminOnlyColumnsText()
{
    return QStringLiteral("只有管理员admin有权添加自定义列");
}

// This is entry 0 of the seller combo, so setting index 0 before SelectSeller means "no seller"
// unless a name matches.
QString OrderEditorNoSellerText()
{
    return QStringLiteral("无销售人员");
}

// Reading in OnInitDialog and writing in SaveSettings both take the section from here, so the two
// cannot drift apart.
QString OrderEditorSettingsSection()
{
    return QStringLiteral("baseinfo");
}

// Shown when the order's catalogue or the grid's cost columns could not be saved.
QString OrderEditorColumnsFailedText()
{
    return QStringLiteral("保存列设置失败");
}

// The controls of the order's header: a label and an input per column of the order catalogue
// (the fixed fields, four texts and two dates), and the customer search beside the contact.
enum OrderEditorControlId
{
    // Labels count up from 1 and inputs from 101, with the seven fixed fields in the same order in
    // both runs. BuildForm registers them as base plus index, so inserting or reordering a field
    // here means changing its arrays too.
    IdContactLabel = 1,
    IdCompanyLabel,
    IdTitleLabel,
    IdNumberLabel,
    IdPhoneLabel,
    IdFaxLabel,
    IdAddrLabel,
    IdTextLabel0,
    // The step of 4 leaves room for the text labels: IdTextLabel0 is 8, its three followers use 9
    // to 11, and the dates get 12 and 13. The inputs follow the same pattern with 108 to 111 for
    // texts and 112 and 113 for dates.
    IdDateLabel0 = IdTextLabel0 + 4,
    IdContactEdit = 101,
    IdCompanyEdit,
    IdTitleEdit,
    IdNumberEdit,
    IdPhoneEdit,
    IdFaxEdit,
    IdAddrEdit,
    IdTextEdit0,
    IdDateEdit0 = IdTextEdit0 + 4,
    IdSearchButton = 201,
};

// Ties each catalogue column to its label and input by id. The first four selfdef columns are
// texts and the last two dates; OnInitDialog loads them by the same split, so a column that
// changes kind has to change in both places.
constexpr FormFieldDef kOrderEditorFields[] = {
    {"contactorname", IdContactLabel, IdContactEdit},
    {"compname", IdCompanyLabel, IdCompanyEdit},
    {"selltitle", IdTitleLabel, IdTitleEdit},
    {"sellno", IdNumberLabel, IdNumberEdit},
    {"compphone", IdPhoneLabel, IdPhoneEdit},
    {"fax", IdFaxLabel, IdFaxEdit},
    {"addr", IdAddrLabel, IdAddrEdit},
    {"selfdef0", IdTextLabel0, IdTextEdit0},
    {"selfdef1", IdTextLabel0 + 1, IdTextEdit0 + 1},
    {"selfdef2", IdTextLabel0 + 2, IdTextEdit0 + 2},
    {"selfdef3", IdTextLabel0 + 3, IdTextEdit0 + 3},
    {"selfdef4", IdDateLabel0, IdDateEdit0, FormInput::Date},
    {"selfdef5", IdDateLabel0 + 1, IdDateEdit0 + 1, FormInput::Date},
};

constexpr FormPlacedControl kOrderEditorPlaced[] = {
    {"search", IdSearchButton, "contactorname"},
};

} // namespace

// Members are initialised in the order they are declared, and m_orderColumns takes m_form.entries,
// so m_form has to be declared before it.
CDialogTransaction::CDialogTransaction(QWidget* parent)
    : CBillEditor(kPrintTransaction, QStringLiteral("dlgTransaction.ini"), QStringLiteral("NO: "), parent),
      m_form(this, FormLayoutKind{}, kOrderEditorFields, kOrderEditorPlaced), m_orderColumns(m_form.entries),
      m_iniPath(ConfigPath(QStringLiteral("dlgTransaction.ini")))
{
    setWindowTitle(QStringLiteral("交易记录"));
    // an order is kept through Escape as through Enter
    escapeKeepsBill = true;
    // The processor and record time set here stand for a new order; OnInitDialog replaces both
    // with the stored values when an order is modified.
    m_processor = g_currentUser.name;
    m_recordTime = NowText();
    BuildForm();
}

// The child widgets are deleted by the QWidget base destructor, when the CDialogTransaction part
// is already gone. Dropping the grid's connections here, while the object is still whole, keeps a
// late linesChanged from running RecalcTotals on it.
CDialogTransaction::~CDialogTransaction()
{
    // The grid reports its focus going while the children are destroyed: not to this any more.
    lineGrid->disconnect(this);
}

// Creates, places, registers and connects the controls, and loads no order data; that waits for
// OnInitDialog. Controls get the dialog as parent, directly or through their layout, so Qt deletes
// them with it.
void CDialogTransaction::BuildForm()
{
    auto* top = new QVBoxLayout(this);

    auto* header = new QGroupBox(this);
    auto* grid = new QGridLayout(header);
    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // The captions follow the order of the control ids, not of the screen: index 2, the title,
    // sits in row 0, while index 0, the contact, sits in row 1.
    const QString fixedCaptions[7] = {QStringLiteral("联系人姓名："), QStringLiteral("单位名称："),
                                      QStringLiteral("销售主题："),   QStringLiteral("订单号："),
                                      QStringLiteral("联系电话："),   QStringLiteral("传真："),
                                      QStringLiteral("地址：")};
    for (int i = 0; i < 7; ++i)
        m_fixedLabels[i] = label(fixedCaptions[i]);
    sellTitleEdit = new QLineEdit(this);
    sellNoEdit = new QLineEdit(this);
    contactEdit = new QLineEdit(this);
    // Contact and company cannot be typed. They are filled by code, from the order or from the
    // customer picked in OnSearchCustomer, and setText works on a disabled edit.
    contactEdit->setEnabled(false);
    companyEdit = new QLineEdit(this);
    companyEdit->setEnabled(false);
    searchButton = new QPushButton(QStringLiteral("查询..."), this);
    phoneEdit = new QLineEdit(this);
    faxEdit = new QLineEdit(this);
    addrEdit = new QLineEdit(this);

    grid->addWidget(m_fixedLabels[2], 0, 0);
    grid->addWidget(sellTitleEdit, 0, 1, 1, 2);
    grid->addWidget(m_fixedLabels[3], 0, 3);
    grid->addWidget(sellNoEdit, 0, 4, 1, 2);
    grid->addWidget(m_fixedLabels[0], 1, 0);
    grid->addWidget(contactEdit, 1, 1);
    grid->addWidget(searchButton, 1, 2);
    grid->addWidget(m_fixedLabels[1], 1, 3);
    grid->addWidget(companyEdit, 1, 4, 1, 2);
    grid->addWidget(m_fixedLabels[4], 2, 0);
    grid->addWidget(phoneEdit, 2, 1, 1, 2);
    grid->addWidget(m_fixedLabels[5], 2, 3);
    grid->addWidget(faxEdit, 2, 4, 1, 2);
    grid->addWidget(m_fixedLabels[6], 3, 0);
    grid->addWidget(addrEdit, 3, 1, 1, 5);

    // Two texts share a row, each taking a label column and an input two columns wide. For i = 3
    // the row is 4 + 3 / 2 = 5, the label column (3 % 2) * 3 = 3 and the input starts at column 4.
    for (int i = 0; i < 4; ++i) {
        customTextLabels[i] = label(SpareTextCaption(i + 1) + QStringLiteral("："));
        customTextEdits[i] = new QLineEdit(this);
        grid->addWidget(customTextLabels[i], 4 + i / 2, (i % 2) * 3);
        grid->addWidget(customTextEdits[i], 4 + i / 2, (i % 2) * 3 + 1, 1, 2);
    }
    for (int i = 0; i < 2; ++i) {
        customDateLabels[i] = label(SpareTimeCaption(i + 1) + QStringLiteral("："));
        customDateEdits[i] = new QDateEdit(Today(), this);
        customDateEdits[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        customDateEdits[i]->setCalendarPopup(true);
        grid->addWidget(customDateLabels[i], 6, i * 3);
        grid->addWidget(customDateEdits[i], 6, i * 3 + 1, 1, 2);
    }

    // This order must match fixedCaptions and the id enum, because the loop below adds the same
    // index to both id bases. Swapping two entries would let the catalogue control the wrong
    // input.
    QWidget* const fixedEdits[7] = {contactEdit, companyEdit, sellTitleEdit, sellNoEdit,
                                    phoneEdit,   faxEdit,     addrEdit};
    for (int i = 0; i < 7; ++i) {
        m_form.Register(IdContactLabel + i, m_fixedLabels[i]);
        m_form.Register(IdContactEdit + i, fixedEdits[i]);
    }
    for (int i = 0; i < 4; ++i) {
        m_form.Register(IdTextLabel0 + i, customTextLabels[i]);
        m_form.Register(IdTextEdit0 + i, customTextEdits[i]);
    }
    for (int i = 0; i < 2; ++i) {
        m_form.Register(IdDateLabel0 + i, customDateLabels[i]);
        m_form.Register(IdDateEdit0 + i, customDateEdits[i]);
    }
    m_form.Register(IdSearchButton, searchButton);

    auto* states = new QHBoxLayout;
    states->addWidget(new QLabel(QStringLiteral("订单状态："), this));
    const QString statusTexts[3] = {QStringLiteral("执行中"), QStringLiteral("完成"), QStringLiteral("终止")};
    auto* statusGroup = new QButtonGroup(this);
    // The position of a radio is the order's tradestatus value, 0 to 2, and OnInitDialog uses the
    // stored status as an index into statusRadios.
    for (int i = 0; i < 3; ++i) {
        statusRadios[i] = new QRadioButton(statusTexts[i], this);
        statusGroup->addButton(statusRadios[i], i);
        states->addWidget(statusRadios[i]);
    }
    states->addSpacing(16);
    dealStateCheck = new QCheckBox(QStringLiteral("将此客户状态设置为“成交客户”"), this);
    // OnInitDialog does not touch this box, so it starts checked for a stored order as well as for
    // a new one.
    dealStateCheck->setChecked(true);
    states->addWidget(dealStateCheck);
    states->addSpacing(16);
    afterSellCheck = new QCheckBox(QStringLiteral("添加售后回访"), this);
    afterSellDaysEdit = new QLineEdit(this);
    // The validator limits typing to 0 to 3650 days but lets the box be emptied; SaveSettings then
    // reads the empty text as 0.
    afterSellDaysEdit->setValidator(new QIntValidator(0, 3650, afterSellDaysEdit));
    afterSellDaysEdit->setFixedWidth(48);
    afterSellDaysLabel = new QLabel(QStringLiteral("天后回访"), this);
    states->addWidget(afterSellCheck);
    states->addWidget(afterSellDaysEdit);
    states->addWidget(afterSellDaysLabel);
    states->addStretch();
    grid->addLayout(states, 7, 0, 1, 6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    top->addWidget(header);

    auto* lineButtons = new QHBoxLayout;
    addProductButton = new QPushButton(QStringLiteral("添加产品"), this);
    deleteProductButton = new QPushButton(QStringLiteral("删除产品"), this);
    lineColumnsButton = new QPushButton(QStringLiteral("设置产品列"), this);
    costColumnsButton = new QPushButton(QStringLiteral("添加额外成本与收入"), this);
    orderColumnsButton = new QPushButton(QStringLiteral("添加自定义列"), this);
    for (QPushButton* b : {addProductButton, deleteProductButton, lineColumnsButton, costColumnsButton})
        lineButtons->addWidget(b);
    lineButtons->addStretch();
    lineButtons->addWidget(orderColumnsButton);
    top->addLayout(lineButtons);

    // The grid has a stretch factor of 1, so it takes the extra height when the window grows.
    lineGrid = new COrderLineGrid(this);
    top->addWidget(lineGrid, 1);

    auto* sums = new QGridLayout;
    totalNumEdit = new QLineEdit(this);
    totalPriceEdit = new QLineEdit(this);
    profitLabel = label(QStringLiteral("利润："));
    profitEdit = new QLineEdit(this);
    profitUnitLabel = new QLabel(QStringLiteral("元"), this);
    // A new order keeps this time, taken when the dialog is built, unless its caller hands in a
    // valid donetime.
    doneTimeEdit = new QDateTimeEdit(Now(), this);
    doneTimeEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    doneTimeEdit->setCalendarPopup(true);
    sellerCombo = new QComboBox(this);
    deliveryCombo = new QComboBox(this);
    paidCombo = new QComboBox(this);
    receivedEdit = new QLineEdit(this);
    summaryEdit = new QLineEdit(this);
    sums->addWidget(label(QStringLiteral("成交数目：")), 0, 0);
    sums->addWidget(totalNumEdit, 0, 1);
    sums->addWidget(label(QStringLiteral("成交总价：")), 0, 2);
    sums->addWidget(totalPriceEdit, 0, 3);
    sums->addWidget(profitLabel, 0, 4);
    auto* profitBox = new QHBoxLayout;
    profitBox->addWidget(profitEdit);
    profitBox->addWidget(profitUnitLabel);
    sums->addLayout(profitBox, 0, 5);
    sums->addWidget(label(QStringLiteral("成交时间：")), 1, 0);
    sums->addWidget(doneTimeEdit, 1, 1);
    sums->addWidget(label(QStringLiteral("销售人员：")), 1, 2);
    sums->addWidget(sellerCombo, 1, 3);
    sums->addWidget(label(QStringLiteral("发货状态：")), 2, 0);
    sums->addWidget(deliveryCombo, 2, 1);
    sums->addWidget(label(QStringLiteral("回款状态：")), 2, 2);
    sums->addWidget(paidCombo, 2, 3);
    sums->addWidget(label(QStringLiteral("回款金额：")), 2, 4);
    sums->addWidget(receivedEdit, 2, 5);
    sums->addWidget(label(QStringLiteral("备注：")), 3, 0);
    sums->addWidget(summaryEdit, 3, 1, 1, 5);
    for (int c : {1, 3, 5})
        sums->setColumnStretch(c, 1);
    top->addLayout(sums);

    auto* buttons = new QHBoxLayout;
    printButton = MakePrintButton(QStringLiteral("打印订单"));
    printSettingsButton = new QPushButton(QStringLiteral("设置打印单"), this);
    addReturnButton = new QPushButton(QStringLiteral("添加退货"), this);
    // Stays hidden until OnInitDialog finds a stored order that is open for editing.
    addReturnButton->hide();
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(printButton);
    buttons->addWidget(printSettingsButton);
    buttons->addWidget(addReturnButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    top->addLayout(buttons);
    // Push buttons in a QDialog are auto-default, so Enter pressed in an input could click one of
    // them. The loop reaches only buttons that already exist, so it has to follow the creation of
    // the last one.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    connect(okButton, &QPushButton::clicked, this, &CBillEditor::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(searchButton, &QPushButton::clicked, this, &CDialogTransaction::OnSearchCustomer);
    // The clicked signal comes from the user and not from setChecked, which is why OnInitDialog
    // calls ShowAfterSellDays itself after setting the box.
    connect(afterSellCheck, &QCheckBox::clicked, this, &CDialogTransaction::OnAfterSellClicked);
    connect(addProductButton, &QPushButton::clicked, this, &CDialogTransaction::AddProducts);
    connect(deleteProductButton, &QPushButton::clicked, this, &CDialogTransaction::OnDeleteProduct);
    connect(orderColumnsButton, &QPushButton::clicked, this, &CDialogTransaction::OnOrderColumns);
    connect(costColumnsButton, &QPushButton::clicked, this, &CDialogTransaction::OnCostColumns);
    connect(lineColumnsButton, &QPushButton::clicked, this, &CDialogTransaction::OnLineColumns);
    connect(printSettingsButton, &QPushButton::clicked, this, &CBillEditor::OnPrintSettings);
    connect(addReturnButton, &QPushButton::clicked, this, &CDialogTransaction::OnAddReturn);
    // A change of the lines overwrites total, quantity and profit, including figures typed by
    // hand.
    connect(lineGrid, &COrderLineGrid::linesChanged, this, &CDialogTransaction::RecalcTotals);
    resize(900, 680);
}

// Loads the data just before the first show. The flag keeps a later show, after the window was
// hidden, from replacing what the user has typed with the loaded values.
void CDialogTransaction::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

// QDialog's accept and reject both end in done, so the settings are kept on cancel as well as on
// OK.
void CDialogTransaction::done(int result)
{
    SaveSettings();
    QDialog::done(result);
}

// Fills the form in stages: settings and catalogue, combos, the order's fields, lines and totals,
// the received amount, then the limits of rights and view-only mode. The limits come last because
// earlier stages set texts, read-only flags and visibility that they must override.
void CDialogTransaction::OnInitDialog()
{
    m_initialised = true;
    // Without a stored setting the follow-up is off and its delay 3 days. A stored order replaces
    // both values with its own further down.
    m_afterSellDays = GetProfileInt(m_iniPath, OrderEditorSettingsSection(), QStringLiteral("day"), 3);
    afterSellCheck->setChecked(
        GetProfileInt(m_iniPath, OrderEditorSettingsSection(), QStringLiteral("bsetaftersell"), 0) != 0);

    lineGrid->Setup(m_iniPath);
    m_form.SetCatalogue(LoadTradeColumns());

    // The combos are cleared first so that a second run would not double their entries. The entry
    // order matters: index 0 is "not yet" and index 1 "done" for the flags set near the end.
    deliveryCombo->clear();
    deliveryCombo->addItems({QStringLiteral("未发货"), QStringLiteral("已发货")});
    paidCombo->clear();
    paidCombo->addItems({QStringLiteral("未收款"), QStringLiteral("已收款")});
    statusRadios[0]->setChecked(true);

    sellerCombo->clear();
    sellerCombo->addItem(OrderEditorNoSellerText());
    std::vector<DeptMemberInfo> members;
    GetVisibleMembers(g_currentUser.rights.viewAllTransactions, g_currentUser.rights.viewDeptTransactions,
                      &members);
    // The combo holds names only, so members with the same name share one entry.
    for (const DeptMemberInfo& m : members)
        if (sellerCombo->findText(m.name, Qt::MatchExactly) < 0)
            sellerCombo->addItem(m.name);
    // SelectSeller leaves the selection alone when nothing matches, so the reset makes "无销售人员" the
    // result for a user who is not listed.
    sellerCombo->setCurrentIndex(0);
    SelectSeller(g_currentUser.name);

    const TransactionInfo& t = m_transaction;
    if (m_modifyMode == 0) {
        sellNoEdit->setText(counter.Draw());
        // A caller that prefills a new order (a quotation, a customer) hands its fields in.
        sellTitleEdit->setText(t.selltitle);
        contactEdit->setText(t.contactorname);
        companyEdit->setText(t.compname);
        phoneEdit->setText(t.compphone);
        faxEdit->setText(t.fax);
        addrEdit->setText(t.addr);
        summaryEdit->setText(t.summary);
        // A customer id the caller has already set on the dialog wins over the one in the
        // prefilled transaction.
        if (m_customerId == 0)
            m_customerId = t.customerid;
        if (!t.seller.isEmpty())
            SelectSeller(t.seller);
        if (const QDateTime done = ParseStoredDateTime(t.donetime); done.isValid())
            doneTimeEdit->setDateTime(done);
    } else {
        // Shows the total stored with the order, not a fresh sum of its lines, and pairs the exact
        // stored figure with the text it is shown as. The profit below is treated the same way.
        m_shownTotal = KeptFigure(t.doneprice, AmountText(t.doneprice));
        totalPriceEdit->setText(m_shownTotal.Text());
        totalNumEdit->setText(QuantityText(t.productnum));
        m_customerId = t.customerid;
        m_productContentId = t.productcontentid;
        contactEdit->setText(t.contactorname);
        companyEdit->setText(t.compname);
        phoneEdit->setText(t.compphone);
        summaryEdit->setText(t.summary);
        addrEdit->setText(t.addr);
        faxEdit->setText(t.fax);
        sellTitleEdit->setText(t.selltitle);
        sellNoEdit->setText(t.sellno);
        m_productTable = t.producttable;
        m_processor = t.processor;
        m_recordTime = t.recordtime;
        m_shownProfit = KeptFigure(t.totalprofits, AmountText(t.totalprofits));
        profitEdit->setText(m_shownProfit.Text());
        m_afterSellDays = t.aftersellday;
        afterSellCheck->setChecked(t.aftersell != 0);
        const QString texts[4] = {t.selfdef0, t.selfdef1, t.selfdef2, t.selfdef3};
        for (int i = 0; i < 4; ++i)
            customTextEdits[i]->setText(texts[i]);
        const QString dates[2] = {t.selfdef4, t.selfdef5};
        // The first ten characters cut a stored "yyyy-MM-dd HH:mm:ss" down to its date. A date
        // edit cannot stay blank, so a value that gives no valid date shows today.
        for (int i = 0; i < 2; ++i) {
            const QDate d = ParseStoredDate(dates[i].left(10));
            customDateEdits[i]->setDate(d.isValid() ? d : Today());
        }
        // The clamp keeps the index inside the three radios: a stored 5 selects the last one and
        // -1 the first.
        statusRadios[std::clamp(t.tradestatus, 0, 2)]->setChecked(true);
        // The current user was selected above. Without this reset an order whose seller is empty
        // or not listed would appear to be sold by whoever opened it.
        sellerCombo->setCurrentIndex(0);
        SelectSeller(t.seller);
        const QDateTime done = ParseStoredDateTime(t.donetime);
        doneTimeEdit->setDateTime(done.isValid() ? done : Now());
    }
    afterSellDaysEdit->setText(QString::number(m_afterSellDays));
    ShowAfterSellDays();

    FillLines();
    // Only a new order that arrives with lines is summed here. A stored one keeps the figures
    // shown above until its lines change.
    if (m_modifyMode == 0 && !m_lines.empty())
        RecalcTotals();
    // A new order's received amount is the caller's. A stored one shows what it received as every
    // window shows it (its receipts' sum, or 回款金额 as typed when it has none), and keeps its
    // stored 回款金额 while that is left as shown; with receipts only they change it.
    m_receivedShown = t.areadyrecvprice;
    m_shownReceived = KeptFigure();
    receivedEdit->setReadOnly(false);
    receivedEdit->setToolTip(QString());
    if (m_modifyMode != 0) {
        bool ok = false;
        // If the receipts cannot be read, ok stays false and the box falls back to the order's own
        // 回款金额.
        const StoredAmountSum shown = OrderReceived(t.transactionid, &ok);
        if (ok && t.transactionid > 0)
            m_receivedShown = shown.ToDouble();
        // The figure kept and the text shown may differ on purpose. With 500 stored and receipts
        // of 300, the box shows 300 while m_shownReceived holds 500 together with the text for
        // 300.
        m_shownReceived = KeptFigure(t.areadyrecvprice, AmountText(m_receivedShown));
        if (OrderHasReceipts(t.transactionid)) {
            receivedEdit->setReadOnly(true);
            receivedEdit->setToolTip(QStringLiteral("回款金额为收款记录的合计"));
        }
    }
    receivedEdit->setText(AmountText(m_receivedShown));
    deliveryCombo->setCurrentIndex(t.isdelivery != 0 ? 1 : 0);
    paidCombo->setCurrentIndex(t.ispaid != 0 ? 1 : 0);
    ShowOrderFields();

    // A return is booked against what the order stored.
    addReturnButton->setVisible(m_modifyMode && m_transaction.transactionid > 0 && !m_viewOnly);
    // The profit is only hidden: RecalcTotals goes on filling the edit, so code that reads it
    // still finds a value.
    if (!CanSeeCostPrice()) {
        profitLabel->hide();
        profitEdit->hide();
        profitUnitLabel->hide();
    }
    if (m_viewOnly) {
        // Opened to look at the order: everything shows, nothing changes.
        for (QWidget* w :
             std::initializer_list<QWidget*>{okButton, searchButton, addProductButton, deleteProductButton,
                                             orderColumnsButton, costColumnsButton})
            w->hide();
        lineGrid->SetViewOnly(true);
        // This search is recursive and comes after the received edit was made writable above; run
        // earlier, it would be undone for that box.
        for (QLineEdit* e : findChildren<QLineEdit*>())
            e->setReadOnly(true);
        for (QWidget* w : findChildren<QComboBox*>())
            w->setEnabled(false);
        // QDateEdit derives from QDateTimeEdit, so this covers the two custom dates as well as the
        // completion time.
        for (QWidget* w : findChildren<QDateTimeEdit*>())
            w->setEnabled(false);
        // Only check boxes and radios are disabled. The push buttons left visible, such as
        // printing, line columns and closing, keep working.
        for (QWidget* w : findChildren<QAbstractButton*>())
            if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
                w->setEnabled(false);
        cancelButton->setText(QStringLiteral("关闭"));
    }
}

// Picks the first entry that begins with the name, ignoring case, so "ab" selects "Abc". With no
// match the selection stays, so callers that need a neutral start set index 0 first.
void CDialogTransaction::SelectSeller(const QString& name)
{
    // Every text begins with an empty one, so without this check an empty name would jump to entry
    // 0.
    if (name.isEmpty())
        return;
    for (int i = 0; i < sellerCombo->count(); ++i)
        if (sellerCombo->itemText(i).startsWith(name, Qt::CaseInsensitive)) {
            sellerCombo->setCurrentIndex(i);
            return;
        }
}

// Hiding the days does not clear them; the number is still there when the box is checked again and
// when SaveSettings reads it.
void CDialogTransaction::ShowAfterSellDays()
{
    const bool on = afterSellCheck->isChecked();
    afterSellDaysEdit->setVisible(on);
    afterSellDaysLabel->setVisible(on);
}

void CDialogTransaction::OnAfterSellClicked()
{
    ShowAfterSellDays();
}

// Applies the catalogue to the form. It runs once the catalogue is loaded and again after a column
// edit or its rollback, so that the header matches m_orderColumns.
void CDialogTransaction::ShowOrderFields()
{
    m_form.FollowShownFlags();
    m_form.ShowEntries(true, QStringLiteral("："));
}

void CDialogTransaction::FillLines()
{
    lineGrid->SetLines(m_lines);
}

// RecalcTotals sums these lines rather than m_lines, so it works on what the grid holds now.
std::vector<TransactionProductInfo> CDialogTransaction::GridLines() const
{
    return lineGrid->Lines();
}

// Writes to the three boxes only. m_shownTotal and m_shownProfit go on holding the stored figures
// and the texts they were first shown as.
void CDialogTransaction::RecalcTotals()
{
    const OrderTotals totals = SumOrderLines(GridLines());
    totalNumEdit->setText(QuantityText(totals.quantity));
    totalPriceEdit->setText(totals.total.Text());
    profitEdit->setText(totals.profit.Text());
}

// Takes over the chosen customer's id and copies the customer's fields into the order's inputs as
// the catalogue links them. Cancelling the choice changes nothing.
void CDialogTransaction::OnSearchCustomer()
{
    CustomerInfo chosen;
    if (!ChooseCustomerDialog().Open(chosen))
        return;
    m_customerId = chosen.customerid;
    for (const ColumnFieldInfo& c : m_orderColumns) {
        // A column takes part only if it names a customer field in assdbcustomer and has
        // columntype 0. Its input's text is replaced, whether or not something was typed there.
        if (c.assdbcustomer.isEmpty() || c.columntype != 0)
            continue;
        // The cast gives null for an input that is not a line edit, or when there is none, and the
        // column is then passed over.
        if (auto* edit = qobject_cast<QLineEdit*>(m_form.Input(c.dbname)))
            edit->setText(CustomerFieldText(chosen, c.assdbcustomer));
    }
}

// Hands the chosen products to the grid and leaves the totals to linesChanged. Any result but OK
// adds nothing.
void CDialogTransaction::AddProducts()
{
    CDialogSelectProduct chooser;
    chooser.m_selectMode = 1;
    if (ExecModal(&chooser) != IDOK)
        return;
    lineGrid->AddProducts(chooser.m_selectedProducts);
}

void CDialogTransaction::OnDeleteProduct()
{
    if (!lineGrid->DeleteSelected())
        ShowMessage(PleaseSelectText());
}

void CDialogTransaction::OnLineUnitButton(ReportRecord* record, int itemIndex)
{
    lineGrid->ChooseUnit(record, itemIndex);
}

// Saves once per dialog, and not before OnInitDialog has run: a dialog closed without being shown
// would otherwise write its empty days box as 0 over the stored setting.
void CDialogTransaction::SaveSettings()
{
    if (!m_initialised || m_settingsSaved)
        return;
    m_settingsSaved = true;
    WriteProfileInt(m_iniPath, OrderEditorSettingsSection(), QStringLiteral("day"),
                    afterSellDaysEdit->text().toInt());
    WriteProfileInt(m_iniPath, OrderEditorSettingsSection(), QStringLiteral("bsetaftersell"),
                    afterSellCheck->isChecked() ? 1 : 0);
    lineGrid->SaveLayout();
}

// Lets the administrator edit the order's columns on copies, merges the result into m_orderColumns
// and saves the catalogue. The form is refreshed whether the save succeeds or fails.
void CDialogTransaction::OnOrderColumns()
{
    if (!g_currentUser.IsAdministrator()) {
        ShowMessage(OrderEditorAdminOnlyColumnsText());
        return;
    }
    CDialogColumn dialog(this);
    dialog.setWindowTitle(QStringLiteral("联系记录列设置"));
    // The same number selects the tree, the hint and the column infos, so the three calls have to
    // change together.
    dialog.treetype = 11;
    dialog.hintText = CDialogColumn::HintFor(11);
    dialog.columnInfos = CDialogColumn::BuildColumnInfos(11);
    for (const ColumnFieldInfo& c : m_orderColumns) {
        // Entries without an id or content id are not offered for editing, and the merge below
        // leaves them as they are.
        if (c.id == 0 || c.contentId == 0)
            continue;
        ColumnFieldInfo row = c;
        // Keeps the caption as it was before the edit beside the one the dialog may change.
        row.origcolumnname = c.caption;
        dialog.fieldRecords.push_back(row);
    }
    ExecModal(&dialog); // a cancelled dialog hands its rows back as they came in
    // Has to be taken before the merge, since it is what a failed save goes back to.
    const std::vector<ColumnFieldInfo> before = m_orderColumns;
    // Rows are matched by column name without regard to case. Only the six settings below are
    // taken over, so ids and other properties of the column stay those of the loaded catalogue.
    for (const ColumnFieldInfo& row : dialog.fieldRecords)
        for (ColumnFieldInfo& c : m_orderColumns)
            if (c.dbname.compare(row.dbname, Qt::CaseInsensitive) == 0) {
                c.isshow = row.isshow;
                c.isforce = row.isforce;
                c.isuniq = row.isuniq;
                c.caption = row.caption;
                c.assdbcustomer = row.assdbcustomer;
                c.asscustomer = row.asscustomer;
                break;
            }
    if (!SaveFieldCatalogue(TradeCatalogueTable(), m_orderColumns)) {
        // Nothing was written: the form shows the columns as they are stored.
        m_orderColumns = before;
        ShowOrderFields();
        ShowMessage(OrderEditorColumnsFailedText());
        return;
    }
    ShowOrderFields();
    // The callback is optional, and it runs only after a successful save, so its receiver is not
    // told of columns that were rolled back.
    if (m_columnsChanged)
        m_columnsChanged();
}

// The grid edits and saves the cost columns itself; a false result is reported as a failed save.
void CDialogTransaction::OnCostColumns()
{
    if (!g_currentUser.IsAdministrator()) {
        ShowMessage(OrderEditorAdminOnlyColumnsText());
        return;
    }
    if (!lineGrid->EditCostColumns())
        ShowMessage(OrderEditorColumnsFailedText());
}

// Unlike the two commands above, this one is open to each user and stays available when the order
// is only viewed.
void CDialogTransaction::OnLineColumns()
{
    lineGrid->EditLineColumns();
}
