#pragma once

#include "data/SalesRows.h"

#include <vector>

class QWidget;

// The return editor and the return store as the sales windows use them: the order list and the
// order editor book returns, the return list modifies and deletes them.

// What the return editor ("退货信息") is given and gives back. It writes nothing to the
// database: after OK the caller stores bill and lines through StoreReturnBill.
struct ReturnEditRequest
{
    ReturnGoodsInfo bill;                 // in and out; returnmoney is the bill's total on OK
    std::vector<ReturnProductInfo> lines; // in and out
    bool viewOnly = false;
};

// Runs the return editor modally; true on OK.
bool RunReturnEditor(QWidget* parent, ReturnEditRequest& request);

// Stores a return bill and its lines all-or-nothing: a new bill (returngoodsid 0) is inserted
// (its id set afterwards), an existing one updated with its lines replaced; then the order's
// return mark is set. False after the message when nothing was written.
bool StoreReturnBill(ReturnGoodsInfo& bill, std::vector<ReturnProductInfo>& lines);

// Deletes a return bill with its lines and recomputes the order's return mark and returned
// amount from its remaining return bills, all-or-nothing. False after the message.
bool DeleteReturnBill(const ReturnGoodsInfo& bill);
