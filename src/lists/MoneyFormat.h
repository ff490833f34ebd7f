#pragma once

#include <QString>

// The format of every money and quantity cell of the lists: two decimals.
extern const QString g_moneyFormat;
