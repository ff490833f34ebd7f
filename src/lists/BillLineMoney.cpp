#include "lists/BillLineMoney.h"

QString MoneyOverflow::Text() const
{
    return TypedAmountRefusedText(caption, figure, NumberRefusal::TooLarge);
}

QString LineTotalCaption()
{
    return QStringLiteral("总价");
}

LineMoney LineMoneyOf(const QString& caption, double price, double quantity, double discount,
                      DiscountScale scale, double unitRatio)
{
    // The price as the line shows it: a stored 910.005 is 910.01, and half of it 455.01.
    const double shown = PriceAsShown(price);
    LineMoney money;
    money.total = KeptLineTotal(shown, quantity, discount, scale, unitRatio);
    if (!money.total)
        money.beyond = {caption, LineTotalText(shown, quantity, discount, scale, unitRatio)};
    return money;
}
