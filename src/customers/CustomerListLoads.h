#pragma once

#include "data/CustomerRows.h"
#include "data/SqlCondition.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// The six loads of the customer lists as conditions on customers, so that the list view, the
// search dialog and the chooser build the same SQL, and the one load that steps the rows
// straight into CustomerInfo records. Every value is bound; names compare ignoring case.

// The query strip: an add-time period (both days inclusive) and one owner.
struct CustomerQueryStrip
{
    bool periodOn = false;
    QDate firstDay;
    QDate lastDay;
    bool ownerOn = false;
    QString owner;
};

// The period and owner conditions of the strip (empty when neither box is ticked).
SqlCondition CustomerStripCondition(const CustomerQueryStrip& strip);
// The customers the current user may see: his own, his department's or all, by his rights.
SqlCondition CustomerVisibilityCondition();
// The customers whose column equals one of the values (values that differ only in letter case
// count once). Empty without values; no row when the column is not a customers column.
SqlCondition CustomerValuesCondition(const QString& column, const QStringList& values);

// The shared lists of the current member (empty name: no row).
// Shared customers he takes part in: shared with him, or his own that are shared.
SqlCondition SharedCustomersCondition(const QString& member);
// His own customers that are shared.
SqlCondition CustomersSharedByCondition(const QString& member);
// Customers shared with him.
SqlCondition CustomersSharedWithCondition(const QString& member);
// Customers without owner.
SqlCondition PublicPoolCondition();

// The main load: strip, visibility and an extra condition (the more-conditions query).
SqlCondition CustomerQueryCondition(const CustomerQueryStrip& strip, const SqlCondition& extra);
// The category load: strip, visibility and the values.
SqlCondition CustomerValuesQueryCondition(const CustomerQueryStrip& strip, const QString& column,
                                          const QStringList& values);

// "查询数据库 customers失败": what a failed customer load says.
QString CustomerQueryFailedText();
