/*
 * Turns a small form into parameterised SQL conditions on customers, products and order totals.
 * The public fields hold the state: TakeControls copies the widgets into them and ShowControls
 * copies them back, so a handler that changes a field takes the controls first and shows them
 * last. The customer and product conditions are set as soon as their sub-dialog is accepted, while
 * the amounts and the period become conditions only in OnOK.
 */
#include "sales/DialogTransactionMoreQuery.h"

#include "customers/DialogCustomerMoreCondition.h"
#include "data/ListConditions.h"
#include "data/Money.h"
#include "lists/TypedNumbers.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "products/DialogSelectProduct.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drops the time of day: 2024-03-05 14:30 gives "2024-03-05".
QString OrderMoreQueryDay(const QDateTime& t)
{
    return t.date().toString(QStringLiteral("yyyy-MM-dd"));
}

// One text for both bounds and amountExpression, so they always speak of the same total. It is an
// aggregate over an order's lines and can be tested only after grouping, unlike the row conditions
// on customers and products.
const QString& OrderMoreQuerySum()
{
    // exact, however large: the engine's sum() of doubles loses cents from 2^53 cents on
    static const QString sum = QStringLiteral("amountsum(transactionproduct.totalprice)");
    return sum;
}

} // namespace

CDialogTransactionMoreQuery::CDialogTransactionMoreQuery(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("更多查询"));
    // Both ends start at the current day, so the ShowControls call closing the constructor has
    // valid dates for the edits.
    addTimeFrom = Now();
    addTimeTo = Now();

    auto* grid = new QGridLayout(this);
    auto* customerButton = new QPushButton(QStringLiteral("客户条件"), this);
    customerEdit = new QLineEdit(this);
    customerEdit->setReadOnly(true);
    auto* productButton = new QPushButton(QStringLiteral("产品条件"), this);
    productEdit = new QLineEdit(this);
    productEdit->setReadOnly(true);
    totalAboveCheck = new QCheckBox(QStringLiteral("累计成交金额大于"), this);
    totalAboveEdit = new QLineEdit(this);
    totalBelowCheck = new QCheckBox(QStringLiteral("累计成交金额小于"), this);
    totalBelowEdit = new QLineEdit(this);
    addTimeCheck = new QCheckBox(QStringLiteral("客户添加时间"), this);
    addTimeFromEdit = new QDateEdit(this);
    addTimeToEdit = new QDateEdit(this);
    for (QDateEdit* e : {addTimeFromEdit, addTimeToEdit}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
    }
    auto* period = new QHBoxLayout;
    period->addWidget(addTimeFromEdit);
    period->addWidget(new QLabel(QStringLiteral("到"), this));
    period->addWidget(addTimeToEdit);
    auto* okButton = new QPushButton(QStringLiteral("确定"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    grid->addWidget(customerButton, 0, 0);
    grid->addWidget(customerEdit, 0, 1);
    grid->addWidget(productButton, 1, 0);
    grid->addWidget(productEdit, 1, 1);
    grid->addWidget(totalAboveCheck, 2, 0);
    grid->addWidget(totalAboveEdit, 2, 1);
    grid->addWidget(totalBelowCheck, 3, 0);
    grid->addWidget(totalBelowEdit, 3, 1);
    grid->addWidget(addTimeCheck, 4, 0);
    grid->addLayout(period, 4, 1);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 260);

    connect(customerButton, &QPushButton::clicked, this, &CDialogTransactionMoreQuery::OnCustomerCondition);
    connect(productButton, &QPushButton::clicked, this, &CDialogTransactionMoreQuery::OnProductCondition);
    connect(okButton, &QPushButton::clicked, this, &CDialogTransactionMoreQuery::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ShowControls();
}

void CDialogTransactionMoreQuery::TakeControls()
{
    useTotalAbove = totalAboveCheck->isChecked() ? 1 : 0;
    totalAboveText = totalAboveEdit->text();
    useTotalBelow = totalBelowCheck->isChecked() ? 1 : 0;
    totalBelowText = totalBelowEdit->text();
    useAddTime = addTimeCheck->isChecked() ? 1 : 0;
    // Only the day comes from the edit; the field keeps its own time of day, which OnOK leaves out
    // of the condition.
    addTimeFrom = QDateTime(addTimeFromEdit->date(), addTimeFrom.time());
    addTimeTo = QDateTime(addTimeToEdit->date(), addTimeTo.time());
}

void CDialogTransactionMoreQuery::ShowControls()
{
    totalAboveCheck->setChecked(useTotalAbove != 0);
    totalAboveEdit->setText(totalAboveText);
    totalBelowCheck->setChecked(useTotalBelow != 0);
    totalBelowEdit->setText(totalBelowText);
    addTimeCheck->setChecked(useAddTime != 0);
    addTimeFromEdit->setDate(addTimeFrom.date());
    addTimeToEdit->setDate(addTimeTo.date());
    // These two texts go only from field to widget: the edits are read-only and TakeControls skips
    // them.
    customerEdit->setText(customerConditionText);
    productEdit->setText(productConditionText);
}

void CDialogTransactionMoreQuery::OnCustomerCondition()
{
    CDialogCustomerMoreCondition builder(this);
    builder.OnInitDialog();
    if (ExecModal(&builder) != IDOK)
        return;
    // Amounts, ticks and dates typed so far must reach the fields before ShowControls, which would
    // otherwise put the old values back over them.
    TakeControls();
    customerConditionText = builder.conditionSummary;
    // Replaces the previous customer condition whole; a cancelled builder leaves it as it was.
    customerCondition = builder.conditionSql;
    ShowControls();
}

void CDialogTransactionMoreQuery::OnProductCondition()
{
    CDialogSelectProduct chooser(this);
    chooser.m_selectMode = 1;
    // OK with nothing chosen counts as a cancel, which also keeps front() below off an empty list.
    if (ExecModal(&chooser) != IDOK || chooser.m_selectedProducts.empty())
        return;
    TakeControls();
    // Several chosen products: the first one names the condition.
    const QString name = chooser.m_selectedProducts.front().productname;
    productConditionText = QStringLiteral("产品名称: %1").arg(name);
    // The name is bound to the placeholder, so quotes in it cannot break the SQL; the match is on
    // the whole name.
    productCondition = {QStringLiteral("transactionproduct.productname = ?"), {name}};
    ShowControls();
}

void CDialogTransactionMoreQuery::OnOK()
{
    TakeControls();
    // A ticked amount is the number its text begins with, 0 when none ("500元" is 500); what gives
    // no amount ("inf", "1e20") is refused and the dialog stays open.
    std::optional<Money> above, below;
    // An unticked amount is not read, so its text may be anything and its optional stays empty.
    // Both amounts are read before any condition changes: a refusal leaves the results as they
    // were.
    if (useTotalAbove &&
        !(above = ReadAmountOrSay(totalAboveCheck->text(), totalAboveText, Money::FromLeadingText)))
        return;
    if (useTotalBelow &&
        !(below = ReadAmountOrSay(totalBelowCheck->text(), totalBelowText, Money::FromLeadingText)))
        return;
    // The comparison's result is tested against 0: ">=" with 500 gives "amountcompare(<sum>, ?) >=
    // 0" with 500.0 bound, so a total of exactly 500 passes.
    auto bound = [](const QString& op, Money value) {
        return SqlCondition{QStringLiteral("amountcompare(%1, ?) %2 0").arg(OrderMoreQuerySum(), op),
                            {value.ToDouble()}};
    };
    // Starts empty, so a bound unticked since an earlier OK does not linger.
    amountCondition = {};
    if (above) {
        amountCondition = bound(QStringLiteral(">="), *above);
        amountExpression = OrderMoreQuerySum();
    }
    if (below) {
        // Joined to the lower bound when there is one; with only this amount ticked the left side
        // is still empty.
        amountCondition = amountCondition && bound(QStringLiteral("<="), *below);
        amountExpression = OrderMoreQuerySum();
    }
    // The period tests a customers column, so it is added to what the builder gave instead of
    // replacing it.
    if (useAddTime)
        customerCondition = customerCondition &&
                            DayRangeCondition(QStringLiteral("customers.addtime"),
                                              OrderMoreQueryDay(addTimeFrom), OrderMoreQueryDay(addTimeTo));
    done(IDOK);
}
