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
    LineMoney money;
    money.total = KeptLineTotal(price, quantity, discount, scale, unitRatio);
    if (!money.total)
        money.beyond = {caption, LineTotalText(price, quantity, discount, scale, unitRatio)};
    return money;
}
