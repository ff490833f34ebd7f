/*
 * Lets the user pick one order out of those the visibility rules let through. The first show loads
 * them all into m_allOrders; OnQuery then filters that copy in memory into m_foundOrders, going
 * back to the database only when the last load failed, and FillList writes m_foundOrders to the
 * list. SelectedOrder turns the selected row back into an order for OK, the double click and the
 * menu, so the list and m_foundOrders must change together. OK leaves a copy of the order in
 * m_result.
 */
#include "sales/DialogQueryTransaction.h"
#include "lists/ListTexts.h"

#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SharedHelpers.h"
#include "lists/StripeListCtrl.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "sales/DialogBuyProduct.h"
#include "sales/OrderEditing.h"
#include "sales/OrderListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The member of an order that a query way searches.
QString OrderChooserField(const TransactionInfo& t, int way)
{
    // The numbers are the positions of wayCombo's entries as OnInitDialog adds them, so reordering
    // the entries means reordering these cases. Any other value gives an empty text, which no
    // non-empty query text can match.
    switch (way) {
    case 0:
        return t.contactorname;
    case 1:
        return t.compname;
    case 2:
        return t.compphone;
    default:
        return {};
    }
}

} // namespace

CDialogQueryTransaction::CDialogQueryTransaction(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("查询交易记录"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    wayCombo = new QComboBox(this);
    queryEdit = new QLineEdit(this);
    // Both ends of the period start at today, so a query with untouched dates finds today's orders
    // only, even when the text is left empty.
    fromEdit = new QDateEdit(Today(), this);
    toEdit = new QDateEdit(Today(), this);
    for (QDateEdit* e : {fromEdit, toEdit}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
        e->setMinimumWidth(130);
    }
    deliveryCheck = new QCheckBox(QStringLiteral("发货"), this);
    deliveryCombo = new QComboBox(this);
    paidCheck = new QCheckBox(QStringLiteral("付款"), this);
    paidCombo = new QComboBox(this);
    queryButton = new QPushButton(QStringLiteral("查询"), this);

    form->addWidget(new QLabel(QStringLiteral("查询方式："), this), 0, 0);
    form->addWidget(wayCombo, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("查询条件"), this), 0, 2);
    form->addWidget(queryEdit, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("（留空为查询所有）"), this), 0, 4);
    form->addWidget(new QLabel(QStringLiteral("成交时间："), this), 1, 0);
    auto* period = new QHBoxLayout;
    period->addWidget(fromEdit);
    period->addWidget(new QLabel(QStringLiteral("到"), this));
    period->addWidget(toEdit);
    period->addStretch();
    form->addLayout(period, 1, 1, 1, 4);
    auto* states = new QHBoxLayout;
    states->addWidget(deliveryCheck);
    states->addWidget(deliveryCombo);
    states->addSpacing(12);
    states->addWidget(paidCheck);
    states->addWidget(paidCombo);
    states->addStretch();
    states->addWidget(queryButton);
    form->addLayout(states, 2, 0, 1, 5);
    form->setColumnStretch(3, 1);
    layout->addLayout(form);

    resultList = new CStripeListCtrl(this);
    resultList->SetSingleSelection(true);
    resultList->setContextMenuPolicy(Qt::CustomContextMenu);
    // FillList writes its cells by position in this order: the deal time is column 0 and the other
    // nine texts follow as columns 1 to 9. A new heading needs its cell at the same place there.
    const QStringList headings{QStringLiteral("成交时间"), QStringLiteral("销售主题"),
                               QStringLiteral("订单号"),   QStringLiteral("联系人姓名"),
                               QStringLiteral("单位名称"), QStringLiteral("联系电话"),
                               QStringLiteral("成交总价"), QStringLiteral("销售人员"),
                               QStringLiteral("发货状态"), QStringLiteral("付款状态")};
    for (int i = 0; i < headings.size(); ++i)
        resultList->InsertColumn(i, headings[i], Qt::AlignLeft, i == 0 ? 140 : 90);
    layout->addWidget(resultList, 1);

    auto* bottom = new QHBoxLayout;
    countLabel = new QLabel(this);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    bottom->addWidget(countLabel, 1);
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    layout->addLayout(bottom);
    // Buttons in a QDialog are auto-default, so one of them could take over the Enter key.
    // Switching that off and making the query button the default lets Enter in the query text run
    // the query instead of confirming the dialog.
    for (QPushButton* b : {queryButton, okButton, cancelButton})
        b->setAutoDefault(false);
    queryButton->setDefault(true);

    connect(queryButton, &QPushButton::clicked, this, &CDialogQueryTransaction::OnQuery);
    connect(okButton, &QPushButton::clicked, this, &CDialogQueryTransaction::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // A double click has selected its row before it arrives.
    connect(resultList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            OpenOrder();
    });
    connect(resultList, &QWidget::customContextMenuRequested, this, &CDialogQueryTransaction::OnContextMenu);
    resize(860, 520);
}

CDialogQueryTransaction::~CDialogQueryTransaction() = default;

void CDialogQueryTransaction::showEvent(QShowEvent* event)
{
    // The combos and orders are set up on the first show only. Hiding and showing the same dialog
    // again keeps the orders already loaded and does not read the database.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogQueryTransaction::OnInitDialog()
{
    m_initialised = true;
    wayCombo->clear();
    wayCombo->addItems({QStringLiteral("客户名称"), QStringLiteral("单位名称"), QStringLiteral("联系电话")});
    deliveryCombo->clear();
    // The position carries the meaning in both state combos: OnQuery takes index 1 as delivered or
    // paid and any other index as not.
    deliveryCombo->addItems({QStringLiteral("未发货"), QStringLiteral("已发货")});
    paidCombo->clear();
    paidCombo->addItems({QStringLiteral("未付款"), QStringLiteral("已付款")});
    LoadOrders();
}

bool CDialogQueryTransaction::LoadOrders()
{
    // Without a logged-in user nothing is queried and this is no failure: m_allOrders and
    // m_loadFailed stay as they are, and a later query searches whatever m_allOrders holds.
    if (!g_currentUser.loggedIn)
        return true;
    // Emptied before the query, so a failed load leaves no older orders behind that OnQuery could
    // search.
    m_allOrders.clear();
    const SqlCondition visible =
        BuildVisibleRowsFilter(QStringLiteral("seller"), g_currentUser.rights.viewAllTransactions,
                               g_currentUser.rights.viewDeptTransactions);
    QString sql =
        QStringLiteral("select %1 from transactionlog").arg(TableOf<TransactionInfo>().SelectList());
    if (!visible.isEmpty())
        sql += QStringLiteral(" where ") + visible.sql;
    // The flag is set on success as well as on failure, so a successful retry from OnQuery also
    // ends the retrying.
    m_loadFailed = !g_localDb.ExecQuery(sql, visible.params);
    if (m_loadFailed) {
        ShowMessage(OrderListQueryFailedText());
        return false;
    }
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        TransactionInfo t;
        ReadTransactionRow(&t);
        m_allOrders.push_back(t);
    }
    return true;
}

void CDialogQueryTransaction::OnQuery()
{
    m_foundOrders.clear();
    // Orders that could not be read are not "no orders": the list stays empty with the failure.
    if (m_loadFailed && !LoadOrders()) {
        countLabel->clear();
        FillList();
        return;
    }
    const int way = wayCombo->currentIndex();
    const QString text = queryEdit->text().trimmed();
    // Empty text takes every loaded order, whichever way is chosen. Otherwise the text may stand
    // anywhere in the chosen field, with upper and lower case told apart. A way of -1, an empty
    // combo, finds nothing.
    for (const TransactionInfo& t : m_allOrders)
        if (way >= 0 && (text.isEmpty() || OrderChooserField(t, way).contains(text)))
            m_foundOrders.push_back(t);
    if (m_foundOrders.empty())
        ShowMessage(QStringLiteral("查询结果为空"));
    // Each call narrows m_foundOrders in place by erasing what does not pass, so the filters
    // combine as "and" and the order of the remaining rows is kept.
    auto keep = [this](auto pass) {
        std::erase_if(m_foundOrders, [&pass](const TransactionInfo& t) { return !pass(t); });
    };
    if (deliveryCheck->isChecked()) {
        // The state is compared as a truth value, so any non-zero isdelivery counts as delivered.
        // An unticked box skips the filter and lets both states through.
        const bool delivered = deliveryCombo->currentIndex() == 1;
        keep([delivered](const TransactionInfo& t) { return (t.isdelivery != 0) == delivered; });
    }
    if (paidCheck->isChecked()) {
        const bool paid = paidCombo->currentIndex() == 1;
        keep([paid](const TransactionInfo& t) { return (t.ispaid != 0) == paid; });
    }
    // The period includes both whole days: with the same day at both ends, an order of 18:20:00
    // lies between 00:00:00 and 23:59:59 and is kept. An order whose stored time cannot be parsed
    // is dropped, and a start later than the end leaves nothing.
    const QDateTime from(fromEdit->date(), QTime(0, 0, 0));
    const QDateTime to(toEdit->date(), QTime(23, 59, 59));
    keep([&from, &to](const TransactionInfo& t) {
        const QDateTime done = ParseStoredDateTime(t.donetime);
        return done.isValid() && done >= from && done <= to;
    });
    countLabel->setText(QStringLiteral("数目为: %1").arg(m_foundOrders.size()));
    FillList();
}

void CDialogQueryTransaction::FillList()
{
    resultList->DeleteAllItems();
    for (size_t i = 0; i < m_foundOrders.size(); ++i) {
        const TransactionInfo& t = m_foundOrders[i];
        const int row = resultList->InsertItem(static_cast<int>(i), t.donetime);
        const QString cells[] = {t.selltitle,
                                 t.sellno,
                                 t.contactorname,
                                 t.compname,
                                 t.compphone,
                                 Money::FromDouble(t.doneprice).Text(),
                                 t.seller,
                                 t.isdelivery ? QStringLiteral("已发货") : QStringLiteral("未发货"),
                                 t.ispaid ? QStringLiteral("已付款") : QStringLiteral("未付款")};
        // InsertItem has already filled column 0 with the deal time, so cell c goes to column c +
        // 1: cells[0], the title, to column 1 and cells[8], the payment state, to column 9. The
        // bound 9 is the size of `cells`.
        for (int c = 0; c < 9; ++c)
            resultList->SetItemText(row, c + 1, cells[c]);
    }
}

// The pointer leads into m_foundOrders and dies with the next OnQuery, which clears and refills
// that vector. Callers use it at once or copy the order.
const TransactionInfo* CDialogQueryTransaction::SelectedOrder() const
{
    // Row i of the list is found order i: the list is filled from them and never sorted.
    const std::vector<int> rows = resultList->GetSelectedRows();
    if (rows.empty() || rows.front() >= static_cast<int>(m_foundOrders.size()))
        return nullptr;
    return &m_foundOrders[static_cast<size_t>(rows.front())];
}

void CDialogQueryTransaction::OnOK()
{
    const TransactionInfo* order = SelectedOrder();
    if (!order) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // Copied before accept, so the result does not depend on the list or on m_foundOrders once the
    // dialog has closed.
    m_result = *order;
    accept();
}

void CDialogQueryTransaction::OpenOrder()
{
    const TransactionInfo* order = SelectedOrder();
    if (!order)
        return;
    // Opened to look at: a chooser changes no order.
    OrderEditRequest request;
    request.order = *order;
    // The loaded orders carry no product lines, so the lines are read for this one order when it
    // is opened. The editor works on the request's own copy of the order.
    request.lines = LoadTransactionProducts(request.order.transactionid);
    request.modify = true;
    request.viewOnly = true;
    RunOrderEditor(this, request);
}

void CDialogQueryTransaction::ShowOrderProducts()
{
    const TransactionInfo* order = SelectedOrder();
    if (!order)
        return;
    CDialogBuyProduct dialog(this);
    dialog.m_customerId = order->customerid;
    // The order's id is what sets this apart from ShowCustomerProducts, which gives the same
    // dialog the customer alone and leaves m_tradeId at its default.
    dialog.m_tradeId = order->transactionid;
    ExecModal(&dialog);
}

void CDialogQueryTransaction::ShowCustomerProducts()
{
    const TransactionInfo* order = SelectedOrder();
    if (!order)
        return;
    CDialogBuyProduct dialog(this);
    dialog.m_customerId = order->customerid;
    ExecModal(&dialog);
}

void CDialogQueryTransaction::OnContextMenu(const QPoint& pos)
{
    // The menu is for the row under the cursor, which becomes the selected one.
    const QModelIndex index = resultList->indexAt(pos);
    if (!index.isValid())
        return;
    // The selection has to move before the menu runs, because both entries find their order
    // through SelectedOrder and would otherwise act on the row selected earlier.
    resultList->SelectOnly(index.row());
    QMenu menu(this);
    QAction* order = menu.addAction(QStringLiteral("当前订单产品"));
    QAction* all = menu.addAction(QStringLiteral("所有购买产品"));
    // The position arrives in viewport coordinates, so it is mapped through the viewport and not
    // through the list, whose header would shift it. A result that is neither action does nothing.
    QAction* chosen = ExecMenu(&menu, resultList->viewport()->mapToGlobal(pos));
    if (chosen == order)
        ShowOrderProducts();
    else if (chosen == all)
        ShowCustomerProducts();
}
