/*
 * Holds the shared printf-style number format: 12.5 prints as 12.50.
 */
#include "lists/MoneyFormat.h"

const QString g_moneyFormat = QStringLiteral("%.2f");
