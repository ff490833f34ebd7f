#include "sales/OrderEditing.h"

BillPrintRequest MakeOrderPrintRequest(const TransactionInfo& order,
                                       const std::vector<TransactionProductInfo>& lines, BillOutput output)
{
    BillPrintRequest request;
    request.kind = kPrintTransaction;
    request.folder = ReadPrintTemplateFolder(kPrintTransaction);
    request.fields = BillFieldTextsOf(order);
    request.agreedTotal = Money::FromDouble(order.doneprice);
    request.agreedCaption = QStringLiteral("订单金额");
    request.layout = BillLineLayout::Priced;
    request.lines.reserve(lines.size());
    for (const TransactionProductInfo& line : lines)
        request.lines.push_back(BillPrintLineOf(line));
    request.output = output;
    return request;
}
