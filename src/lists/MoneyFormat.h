#pragma once

#include <QString>

// The format of every money and quantity cell of the lists: two decimals. An amount's cell shows
// its decimal value rounded once to the cent (CMessageRecordItemMoney), a quantity's its double.
extern const QString g_moneyFormat;
