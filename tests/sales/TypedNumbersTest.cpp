// The sales windows that read a typed text as the number it begins with (0 when none): the
// return editor's 单价, 数目, 折扣 and 总金额 cells, the order editor's 成交数目, 成交总价 and
// 回款金额, and the order more-query's amount bound. What gives no number, or an amount too large
// to keep, is refused with a message that says which.
#include "OrderTestSupport.h"

#include "data/Money.h"
#include "data/Seeding.h"
#include "sales/DialogReturnGoods.h"
#include "sales/DialogTransaction.h"
#include "sales/DialogTransactionMoreQuery.h"

#include <QCheckBox>
#include <QLineEdit>

#include <functional>
#include <optional>

namespace {

const QString kLargestAmount = QStringLiteral("92233720368547758.07");

ReturnProductInfo ReturnLine(double num, double price, double discount)
{
    ReturnProductInfo l;
    l.productname = QStringLiteral("螺丝");
    l.num = num;
    l.perprice = price;
    l.discount = discount;
    l.unitpercent = 1;
    l.totalprice = num * price * discount / 10;
    return l;
}

// A place where a number is typed: it types the text as the user would and gives the number the
// window took, or nothing when the window refused the text.
struct Place
{
    QString caption;
    bool amount; // read as an amount (to the cent, and no larger than the cents keep)
    std::function<std::optional<double>(const QString& text)> type;
};

class TypedNumbersTest : public OrderTest
{
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        ASSERT_EQ(SeedConfigTables(), 1);
    }

    // A return cell edited in place; the cell then shows the number as the line holds it.
    static Place ReturnCell(int column, const QString& caption, bool amount, double ReturnProductInfo::*field)
    {
        return {caption, amount, [column, field](const QString& text) -> std::optional<double> {
                    CDialogReturnGoods dialog;
                    dialog.lines = {ReturnLine(2, 10, 10), ReturnLine(1, 5, 10)};
                    dialog.OnInitDialog();
                    if (!dialog.grid->EndCellEdit(0, column, text))
                        return std::nullopt;
                    const ReturnProductInfo& l = dialog.lines[0];
                    EXPECT_EQ(dialog.grid->GetItemText(0, column), Money::FromDouble(l.*field).Text());
                    EXPECT_EQ(dialog.grid->GetItemText(0, 8), Money::FromDouble(l.totalprice).Text());
                    EXPECT_EQ(dialog.refundEdit->text(),
                              (MoneySum(Money::FromDouble(l.totalprice)) + Money::FromCents(500)).Text());
                    return l.*field;
                }};
    }

    // A typed field of the order editor, stored by OK.
    static Place OrderField(QLineEdit* CDialogTransaction::*edit, const QString& caption, bool amount,
                            double TransactionInfo::*field)
    {
        return {caption, amount, [edit, field](const QString& text) -> std::optional<double> {
                    CDialogTransaction dialog;
                    dialog.m_lines = {OrderLine(1, QStringLiteral("螺丝"), 1, 10)};
                    dialog.OnInitDialog();
                    (dialog.*edit)->setText(text);
                    dialog.OnOK();
                    if (dialog.result() != QDialog::Accepted)
                        return std::nullopt;
                    return dialog.m_transaction.*field;
                }};
    }

    static Place MoreQueryBound()
    {
        return {QStringLiteral("累计成交金额大于"), true, [](const QString& text) -> std::optional<double> {
                    CDialogTransactionMoreQuery dialog;
                    dialog.totalAboveCheck->setChecked(true);
                    dialog.totalAboveEdit->setText(text);
                    dialog.OnOK();
                    if (dialog.result() != int(IDOK))
                        return std::nullopt;
                    return dialog.amountCondition.params.value(0).toDouble();
                }};
    }

    std::vector<Place> Places() const
    {
        return {ReturnCell(5, QStringLiteral("单价"), false, &ReturnProductInfo::perprice),
                ReturnCell(6, QStringLiteral("数目"), false, &ReturnProductInfo::num),
                ReturnCell(7, QStringLiteral("折扣"), false, &ReturnProductInfo::discount),
                ReturnCell(8, QStringLiteral("总金额"), true, &ReturnProductInfo::totalprice),
                OrderField(&CDialogTransaction::totalNumEdit, QStringLiteral("成交数目"), false,
                           &TransactionInfo::productnum),
                OrderField(&CDialogTransaction::totalPriceEdit, QStringLiteral("成交总价"), true,
                           &TransactionInfo::doneprice),
                OrderField(&CDialogTransaction::receivedEdit, QStringLiteral("回款金额"), true,
                           &TransactionInfo::areadyrecvprice),
                MoreQueryBound()};
    }
};

TEST_F(TypedNumbersTest, EachPlaceReadsTheNumberItsTextBeginsWith)
{
    const struct
    {
        const char* text;
        std::optional<double> value; // nothing: refused
        const char* refusal;         // after the caption and the text; %1 the largest amount
    } cases[] = {
        {"4个", 4, ""},
        {"1e1", 10, ""},
        {" 2.5元", 2.5, ""},
        {"abc", 0, ""},
        {"inf", std::nullopt, "不是有效的数字"},
        {"-NaN", std::nullopt, "不是有效的数字"},
        {"0x10", std::nullopt, "不是有效的数字"},
        {"1e999", std::nullopt, ""}, // too large: a number's range, or an amount's
    };
    for (const Place& place : Places()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(place.caption.toStdString() + " " + c.text);
            log.Clear();
            const QString text = QString::fromUtf8(c.text);
            EXPECT_EQ(place.type(text), c.value);
            if (c.value) {
                EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
                continue;
            }
            QString refusal = QString::fromUtf8(c.refusal);
            if (refusal.isEmpty())
                refusal = place.amount ? QStringLiteral("超出了金额的范围，金额最大为") + kLargestAmount
                                       : QStringLiteral("超出了数字的范围");
            EXPECT_EQ(log.Last(),
                      place.caption + QStringLiteral("：“") + text.trimmed() + QStringLiteral("”") + refusal);
        }
    }
}

// An amount beyond what the cents keep is refused as too large, never kept as the largest one;
// the largest itself is kept.
TEST_F(TypedNumbersTest, AnAmountTooLargeToKeepIsRefusedAsSuch)
{
    const QString tooLarge = QStringLiteral("超出了金额的范围，金额最大为") + kLargestAmount;
    for (const Place& place : Places()) {
        if (!place.amount)
            continue;
        SCOPED_TRACE(place.caption.toStdString());
        for (const char* typed : {"1e20", "99999999999999999999元", "-92233720368547758.08"}) {
            log.Clear();
            const QString text = QString::fromUtf8(typed);
            EXPECT_EQ(place.type(text), std::nullopt) << typed;
            EXPECT_EQ(log.Last(),
                      place.caption + QStringLiteral("：“") + text + QStringLiteral("”") + tooLarge);
        }
        log.Clear();
        EXPECT_EQ(place.type(QStringLiteral("9e13")), 9e13);
        EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    }
}

// A return line whose total, or a refund whose sum, would be beyond what an amount keeps is not
// taken: the cell keeps its value and names the figure that would pass the largest amount.
TEST_F(TypedNumbersTest, AReturnLineOrRefundTooLargeToKeepIsRefused)
{
    CDialogReturnGoods dialog;
    dialog.lines = {ReturnLine(2, 10, 10), ReturnLine(1, 0, 10)};
    dialog.OnInitDialog();
    const QString tooLarge = QStringLiteral("超出了金额的范围，金额最大为") + kLargestAmount;
    EXPECT_FALSE(dialog.grid->EndCellEdit(0, 6, QStringLiteral("1e20")));
    EXPECT_EQ(log.Last(), QStringLiteral("总金额：“1000000000000000000000.00”") + tooLarge);
    EXPECT_FALSE(dialog.grid->EndCellEdit(0, 5, QStringLiteral("-1e17")));
    EXPECT_EQ(log.Last(), QStringLiteral("总金额：“-200000000000000000.00”") + tooLarge);
    EXPECT_EQ(dialog.lines[0].num, 2);
    EXPECT_EQ(dialog.grid->GetItemText(0, 6), QStringLiteral("2.00"));

    // Each total keeps, their sum would not.
    ASSERT_TRUE(dialog.grid->EndCellEdit(0, 8, QStringLiteral("9e16")));
    EXPECT_FALSE(dialog.grid->EndCellEdit(1, 8, QStringLiteral("9e16")));
    EXPECT_EQ(log.Last(), QStringLiteral("退款金额：“180000000000000000.00”") + tooLarge);
    EXPECT_EQ(dialog.lines[1].totalprice, 0);
    EXPECT_EQ(dialog.refundEdit->text(), QStringLiteral("90000000000000000.00"));
}

// What is still to be received (the total less what was received) must be an amount too: the
// refusal names it.
TEST_F(TypedNumbersTest, AnOrderWhoseOutstandingAmountIsTooLargeIsRefused)
{
    CDialogTransaction dialog;
    dialog.m_lines = {OrderLine(1, QStringLiteral("螺丝"), 1, 10)};
    dialog.OnInitDialog();
    dialog.totalPriceEdit->setText(QStringLiteral("9e16"));
    dialog.receivedEdit->setText(QStringLiteral("-9e16"));
    dialog.OnOK();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(log.Last(), QStringLiteral("未收金额：“180000000000000000.00”超出了金额的范围，金额最大为") +
                              kLargestAmount);
    EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from transactionlog")), 0);
}

} // namespace
