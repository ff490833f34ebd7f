/*
 * Builds the print request for an order and its product lines, fixing the bill kind to
 * kPrintTransaction.
 */
#include "common/BillKinds.h"
#include "sales/OrderEditing.h"
#include "sales/SalesBillKinds.h"

BillPrintRequest MakeOrderPrintRequest(const TransactionInfo& order,
                                       const std::vector<TransactionProductInfo>& lines, BillOutput output)
{
    return MakeBillPrintRequest(kPrintTransaction, order, lines, output);
}
