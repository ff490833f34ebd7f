// The boxes and list cells that hold an amount (a fee, a price) refuse one beyond what the cents
// keep with the too-large message that names the largest amount, never store it. A strict box,
// whose whole text is one number, stays strict; a list cell reads the number its text begins
// with, as every number cell does.
#include "BillLinesFixture.h"

#include "data/ProductHelpers.h"
#include "data/SalesHelpers.h"
#include "inventory/DialogStorageCheck.h"
#include "inventory/StockBillEditor.h"
#include "products/DialogProduct.h"
#include "purchase/DialogSupplyProductInfo.h"
#include "purchase/SupplierPages.h"

#include <functional>
#include <optional>

namespace {

// A place where an amount is typed: it types the text as the user would and gives the number
// stored, or nothing when the window refused the text.
struct Place
{
    QString caption;
    bool strict; // the whole text must be one number
    std::function<std::optional<double>(const QString& text)> type;
};

class AmountBoxesTest : public BillLinesTest
{
protected:
    void SetUp() override
    {
        BillLinesTest::SetUp();
        ProductContentInfo folder;
        folder.contentname = u"默认分类"_s;
        ASSERT_GT(InsertProductContent(folder), 0);
    }

    // 邮寄费用 of a delivery bill, stored by 确定.
    Place DeliveryFee() const
    {
        return {u"邮寄费用"_s, true, [this](const QString& text) -> std::optional<double> {
                    CDialogDelivery d;
                    OpenDelivery(d, {LineOf<DeliveryProductInfo>(screws, u"个"_s, 1)});
                    d.feeEdit->setText(text);
                    d.OnOK();
                    if (d.result() != QDialog::Accepted)
                        return std::nullopt;
                    return LoadDelivery(d.delivery.deliveryid).fees;
                }};
    }

    // A price of the product editor, taken by 确定.
    static Place ProductPrice(const char* dbname, const QString& caption, double ProductInfo::*field)
    {
        return {caption, true, [dbname, field](const QString& text) -> std::optional<double> {
                    CDialogProduct d;
                    d.OnInitDialog();
                    qobject_cast<QLineEdit*>(d.ValueControl(u"productname"_s))->setText(u"新品"_s);
                    qobject_cast<QLineEdit*>(d.ValueControl(QLatin1String(dbname)))->setText(text);
                    d.OnOK();
                    if (d.result() != QDialog::Accepted || d.m_result.empty())
                        return std::nullopt;
                    return d.m_result.front().*field;
                }};
    }

    // A price of 供应商产品信息, taken by 确定.
    static Place SupplierPrice(QLineEdit* CDialogSupplyProductInfo::*edit, const QString& caption,
                               double SupplyProductInfo::*field)
    {
        return {caption, true, [edit, field](const QString& text) -> std::optional<double> {
                    CDialogSupplyProductInfo d;
                    d.supplierName->setText(u"甲"_s);
                    d.productName->setText(u"螺丝"_s);
                    (d.*edit)->setText(text);
                    d.OnOK();
                    if (d.result() != QDialog::Accepted)
                        return std::nullopt;
                    return d.supplyProduct.*field;
                }};
    }

    // A price cell of 供应产品列表, typed in place and taken by 确定.
    static Place SupplyListPrice(int item, const QString& caption, double SupplyProductInfo::*field)
    {
        return {caption, false, [item, field](const QString& text) -> std::optional<double> {
                    CDialogSupplyProductEdit d;
                    SupplyProductInfo p;
                    p.productname = u"螺丝"_s;
                    p.*field = 7;
                    d.products = {p};
                    d.FillList();
                    TypeInto(d.grid, 0, item, text);
                    d.OnOK();
                    const double stored = d.products.at(0).*field;
                    return stored == 7 ? std::nullopt : std::optional<double>(stored);
                }};
    }

    // 单价 of a stock check's line, typed in place.
    Place CheckPrice() const
    {
        return {u"单价"_s, true, [this](const QString& text) -> std::optional<double> {
                    CDialogStorageCheck d;
                    ProductCheckInfo l;
                    l.productid = screws;
                    l.accnum = 10;
                    d.lines = {l};
                    d.OnInitDialog();
                    if (!d.grid->EndCellEdit(0, CDialogStorageCheck::PriceColumn, text))
                        return std::nullopt;
                    return d.lines.at(0).perprice;
                }};
    }

    std::vector<Place> Places() const
    {
        return {DeliveryFee(),
                ProductPrice("costprice", u"成本价"_s, &ProductInfo::costprice),
                ProductPrice("declareprice", u"报价"_s, &ProductInfo::declareprice),
                SupplierPrice(&CDialogSupplyProductInfo::supplyPrice, u"供应价格"_s,
                              &SupplyProductInfo::supplycostprice),
                SupplierPrice(&CDialogSupplyProductInfo::marketPrice, u"市场价格"_s,
                              &SupplyProductInfo::sellprice),
                SupplyListPrice(7, u"供应价格"_s, &SupplyProductInfo::supplycostprice),
                SupplyListPrice(8, u"市场价"_s, &SupplyProductInfo::sellprice),
                CheckPrice()};
    }
};

TEST_F(AmountBoxesTest, AnAmountBeyondWhatTheCentsKeepIsRefusedAsTooLarge)
{
    const QString tooLarge = u"超出了金额的范围，金额最大为92233720368547758.07"_s;
    const QString notANumber = u"不是有效的数字"_s;
    const struct
    {
        const char* text;
        std::optional<double> strict;  // stored by a strict box; nothing: refused
        std::optional<double> leading; // stored by a list cell
        bool strictNoNumber;           // a strict box refuses it as no number, not as too large
    } cases[] = {
        {"12.5", 12.5, 12.5, false},
        // A strict box takes no unit after the number and no exponent: they are no number...
        {"12元", std::nullopt, 12, true},
        {"1e5", std::nullopt, 100000, true},
        {"92233720368547758.07", 92233720368547758.07, 92233720368547758.07, false},
        {"99999999999999999999", std::nullopt, std::nullopt, false},
        {"-92233720368547758.08", std::nullopt, std::nullopt, false},
        // ... but an amount beyond the largest is too large however it is written.
        {"1e20", std::nullopt, std::nullopt, false},
        {"-1E+20", std::nullopt, std::nullopt, false},
    };
    for (const Place& place : Places())
        for (const auto& c : cases) {
            SCOPED_TRACE(place.caption.toStdString() + " " + c.text);
            log.Clear();
            const QString text = QString::fromUtf8(c.text);
            const std::optional<double> expected = place.strict ? c.strict : c.leading;
            EXPECT_EQ(place.type(text), expected);
            const bool noNumber = place.strict && c.strictNoNumber;
            const QString refusal =
                expected ? QString()
                         : place.caption + u"：“"_s + text + u"”"_s + (noNumber ? notANumber : tooLarge);
            EXPECT_EQ(log.Texts().join(u'|').toStdString(), refusal.toStdString());
        }
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(u", "_s).toStdString();
}

} // namespace
