#pragma once

#include "data/LocalDatabase.h"
#include "platform/LeadingNumber.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The conditions of the customer search window, its advanced query and the more-conditions
// query. Every value is bound; typed texts match as plain text (no wildcards of their own).

// The columns the search may match on (compared ignoring case); spelled as the table spells them.
QString CustomerSearchColumn(const QString& column);
// "%text%" for LIKE ... ESCAPE '\': '%', '_' and '\' of the text match themselves.
QString LikeContainsPattern(const QString& text);
// "<column> like ? escape '\'" for the text anywhere in the column (the column as given,
// qualified or not: it must be a program-known column name).
SqlCondition LikeContainsCondition(const QString& column, const QString& text);

// The search on one field: the text anywhere in the column. Empty when the text is empty after
// trimming or the column is not one the search offers.
SqlCondition CustomerFieldCondition(const QString& column, const QString& text);
// The whole search: the field condition, and unless queryAll the customers the current user may
// see or that are shared with him.
SqlCondition CustomerSearchCondition(const QString& column, const QString& text, bool queryAll);

// What the advanced query was given.
struct AdvancedQueryOptions
{
    struct FieldFilter
    {
        bool on = false;
        QString column; // the chosen catalogue column (empty: no column chosen)
        QString text;
    };
    std::array<FieldFilter, 6> fields;
    bool addTimeOn = false;
    QDate addFrom, addTo;
    bool dealTimeOn = false;
    QDate dealFrom, dealTo;
    // Source, type, area, value assessment, state: tick and the list's text.
    std::array<bool, 5> valueOn{};
    std::array<QString, 5> values;
    // The bounds in the order trade amount above, below, trade count above, below, then the same
    // four for deliveries and for returns: tick and the typed text.
    std::array<bool, 12> boundOn{};
    std::array<QString, 12> bounds;
    bool departmentOn = false;
    int departmentId = 0;
    bool sellerOn = false;
    QString seller;
};

// Whether bound `bound` (0 to 11, in the order of AdvancedQueryOptions::bounds) is an amount;
// the others are counts.
bool AdvancedBoundIsAmount(int bound);
// The value of bound `bound` typed as `text`: the number the text begins with, 0 when it begins
// with none ("1e3" is 1000, "很多" is 0); an amount to the cent, a count cut to a whole number.
// Nothing for text that gives no finite number ("nan", "0x10", "1e999") or an amount beyond what
// the cents keep ("1e20"); *refusal, when given, says why.
std::optional<double> AdvancedBoundValue(int bound, const QString& text, NumberRefusal* refusal = nullptr);

// The columns of the five value options, in their order.
const std::array<const char*, 5>& AdvancedValueColumns();
// The advanced query's condition on customers: the seller or department clause narrows the
// visible rows, the other options narrow further, and the bounds select customers by the sum
// and count of their transactions, deliveries and returns.
SqlCondition AdvancedCustomerCondition(const AdvancedQueryOptions& options);

// One piece of the more-conditions query.
SqlCondition MoreConditionValue(const QString& column, const QString& value);
// Both days included, whatever the time of day.
SqlCondition MoreConditionDateRange(const QString& column, const QDate& from, const QDate& to);
// The area and every area below it, each name once (ignoring case).
SqlCondition MoreConditionAreas(const QStringList& names);
// Whether the free-text row offers the column.
bool IsMoreConditionTextColumn(const QString& column);
