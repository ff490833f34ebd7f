#include "team/AppraisalStats.h"

#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/LocalDatabase.h"
#include "data/SharedHelpers.h"
#include "platform/Clock.h"
#include "team/TeamRecords.h"

#include <QHash>

namespace {

const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// The day key of a stored date text, empty when the text is no date.
QString DayKey(const QString& text)
{
    // The stored form "yyyy-MM-dd..." is its own key (the period condition has let only real days
    // through); only another text is parsed, which costs a time-zone look-up.
    if (text.size() >= 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-') &&
        (text.size() == 10 || text[10] == QLatin1Char(' '))) {
        const QString day = text.left(10);
        if (QDate::fromString(day, kDayFormat).isValid())
            return day;
    }
    const QDateTime when = ParseStoredDateTime(text.trimmed());
    return when.isValid() ? when.date().toString(kDayFormat) : QString();
}

// More names than this go in further statements (the engine's limit of bound values).
constexpr int kNamesPerStatement = 500;

// Runs "select <owner>, <columns>, <date> from <table> where <owner> in (names) and <period>" (a
// statement per 500 names) and hands each row with its owner and day key to `onRow`; rows whose
// date is no date are left out. False when a query failed.
template <class OnRow>
bool ForEachRowInPeriod(const QString& columns, const QString& table, const QString& owner,
                        const QString& dateColumn, const QStringList& names, const QDate& from,
                        const QDate& to, OnRow onRow)
{
    const SqlCondition period = IndexedDayRange(dateColumn, from, to);
    for (qsizetype first = 0; first < names.size(); first += kNamesPerStatement) {
        const QStringList part = names.mid(first, kNamesPerStatement);
        QStringList marks;
        QVariantList params;
        for (const QString& n : part) {
            marks << QStringLiteral("?");
            params << n;
        }
        params += period.params;
        if (!g_localDb.ExecQuery(
                QStringLiteral("select %1 as owner, %2, %3 from %4 where %1 in (%5) and (%6)")
                    .arg(owner, columns, dateColumn, table, marks.join(QStringLiteral(", ")), period.sql),
                params))
            return false;
        for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
            QString date, who;
            g_localDb.GetStringField(dateColumn, &date);
            g_localDb.GetStringField(QStringLiteral("owner"), &who);
            const QString day = DayKey(date);
            if (!day.isEmpty())
                onRow(who, day);
        }
    }
    return true;
}

} // namespace

bool LoadAppraisalMembers(std::vector<MemberInfo>& out)
{
    if (!g_currentUser.loggedIn)
        return true;
    const SqlCondition filter =
        BuildVisibleRowsFilter(QStringLiteral("name"), g_currentUser.rights.viewAllTransactions != 0,
                               g_currentUser.rights.viewDeptTransactions != 0);
    std::vector<MemberInfo> rows;
    if (!LoadMemberRows(rows, filter))
        return false;
    out = std::move(rows);
    return true;
}

SqlCondition IndexedDayRange(const QString& column, const QDate& from, const QDate& to)
{
    // Whatever DayRangeCondition keeps lies in this text range, which an index on the column can
    // find without reading the rest.
    const SqlCondition range{QStringLiteral("%1 >= ? and %1 < ?").arg(column),
                             {from.toString(kDayFormat), to.addDays(1).toString(kDayFormat)}};
    return range && DayRangeCondition(column, from.toString(kDayFormat), to.toString(kDayFormat));
}

MemberAppraisal ComputeMemberAppraisal(const QString& name, const QDate& from, const QDate& to)
{
    return std::move(ComputeMembersAppraisal({name}, from, to).front());
}

std::vector<MemberAppraisal> ComputeMembersAppraisal(const QStringList& names, const QDate& from,
                                                     const QDate& to)
{
    std::vector<MemberAppraisal> results(static_cast<size_t>(names.size()));
    if (names.isEmpty() || !from.isValid() || !to.isValid() || from > to)
        return results;
    // Each distinct name once; a name listed again gets the figures of its first entry.
    QHash<QString, size_t> slot;
    QStringList distinct;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (!slot.contains(names[i])) {
            slot.insert(names[i], static_cast<size_t>(i));
            distinct << names[i];
        }
    for (const QString& n : distinct) {
        MemberAppraisal& r = results[slot.value(n)];
        for (QDate day = from; day <= to; day = day.addDays(1))
            r.daily[day.toString(kDayFormat)] = MemberStatInfo{};
    }
    auto of = [&](const QString& who) -> MemberAppraisal* {
        const auto it = slot.constFind(who);
        return it == slot.constEnd() ? nullptr : &results[it.value()];
    };

    // Deals: every deal counts, two of one customer twice.
    const bool dealsRead = ForEachRowInPeriod(
        QStringLiteral("transactionid, doneprice, ispaid, yingshouprice, contactneed, contactstatus"),
        QStringLiteral("transactionlog"), QStringLiteral("seller"), QStringLiteral("donetime"), distinct,
        from, to, [&](const QString& who, const QString& key) {
            MemberAppraisal* r = of(who);
            if (!r)
                return;
            int id = 0, paid = 0, need = 0, status = 0;
            double done = 0, owed = 0;
            g_localDb.GetIntField(QStringLiteral("transactionid"), &id);
            g_localDb.GetFloatField(QStringLiteral("doneprice"), &done);
            g_localDb.GetIntField(QStringLiteral("ispaid"), &paid);
            g_localDb.GetFloatField(QStringLiteral("yingshouprice"), &owed);
            g_localDb.GetIntField(QStringLiteral("contactneed"), &need);
            g_localDb.GetIntField(QStringLiteral("contactstatus"), &status);
            const double unreceived = paid == 0 ? owed : 0.0;
            const int unsent = need != 0 && status == 0 ? 1 : 0;
            for (MemberStatInfo* s : {&r->total, &r->daily[key]}) {
                s->dealCount += 1;
                s->dealAmount += done;
                s->unreceivedAmount += unreceived;
                s->receivedAmount = s->dealAmount - s->unreceivedAmount;
                s->unsentContracts += unsent;
            }
            r->transactions.push_back(id);
        });

    // New customers, by the day they were added.
    const bool customersRead =
        dealsRead && ForEachRowInPeriod(QStringLiteral("customerid"), QStringLiteral("customers"),
                                        QStringLiteral("seller"), QStringLiteral("addtime"), distinct, from,
                                        to, [&](const QString& who, const QString& key) {
                                            if (MemberAppraisal* r = of(who)) {
                                                r->total.newCustomers += 1;
                                                r->daily[key].newCustomers += 1;
                                            }
                                        });

    // Contacts, by the day they were written down (not the day of the contact).
    if (customersRead)
        ForEachRowInPeriod(QStringLiteral("contactrecordid"), QStringLiteral("contactrecord"),
                           QStringLiteral("member"), QStringLiteral("addtime"), distinct, from, to,
                           [&](const QString& who, const QString& key) {
                               if (MemberAppraisal* r = of(who)) {
                                   r->total.contactCount += 1;
                                   r->daily[key].contactCount += 1;
                               }
                           });

    for (qsizetype i = 0; i < names.size(); ++i) {
        const size_t first = slot.value(names[i]);
        if (first != static_cast<size_t>(i))
            results[static_cast<size_t>(i)] = results[first];
    }
    return results;
}
