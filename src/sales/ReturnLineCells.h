#pragma once

#include "data/Money.h"
#include "data/SalesRows.h"

#include <QString>

#include <vector>

// What the return editor's head and its goods lines share (DialogReturnGoodsLines.cpp).

// The cells that name the goods and their quantity: what a stock-in takes in.
bool ReturnGoodsColumn(int column);
// The exact sum of the lines' totals.
MoneySum ReturnLinesTotal(const std::vector<ReturnProductInfo>& lines);
