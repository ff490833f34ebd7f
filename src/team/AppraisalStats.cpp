#include "team/AppraisalStats.h"

#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/LocalDatabase.h"
#include "data/SalesHelpers.h"
#include "data/Schema.h"
#include "data/SharedHelpers.h"
#include "platform/Clock.h"
#include "team/TeamRecords.h"

#include <QHash>

namespace {

const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// The day key of a stored date text, empty when the text is no date.
QString DayKey(const QString& text)
{
    const QDate day = StoredDayOf(text);
    return day.isValid() ? day.toString(kDayFormat) : QString();
}

// More names than this go in further statements (the engine's limit of bound values).
constexpr int kNamesPerStatement = 500;

// The statements test the owner as "+<owner> in (...)", so that the engine finds the rows by the
// period's date indexes, not by the owner's index, which holds the owners' rows of every year.
//
// Runs `sql` ("... where <owner> in (%1) ...") once per 500 names, %1 taking their marks, with
// the names bound first and then `params`, and hands every row to `onRow` as the engine steps it.
// False when a query failed.
template <class OnRow>
bool StepForNames(const QString& sql, const QStringList& names, const QVariantList& params, OnRow onRow)
{
    for (qsizetype first = 0; first < names.size(); first += kNamesPerStatement) {
        const QStringList part = names.mid(first, kNamesPerStatement);
        QStringList marks;
        QVariantList values;
        for (const QString& n : part) {
            marks << QStringLiteral("?");
            values << n;
        }
        values += params;
        if (!g_localDb.StepQuery(sql.arg(marks.join(QStringLiteral(", "))), values, onRow))
            return false;
    }
    return true;
}

// Runs "select <owner>, <columns>, <date> from <table> where <owner> in (names) and <period>" and
// hands each row with its owner and day key to `onRow` (the row's columns from 1 on are
// `columns`); rows whose date is no date are left out. False when a query failed.
template <class OnRow>
bool ForEachRowInPeriod(const QString& columns, const QString& table, const QString& owner,
                        const QString& dateColumn, const QStringList& names, const QDate& from,
                        const QDate& to, OnRow onRow)
{
    const SqlCondition period =
        DayRangeCondition(dateColumn, from.toString(kDayFormat), to.toString(kDayFormat));
    return StepForNames(QStringLiteral("select %1, %2, %3 from %4 where +%1 in (%5) and (%6)")
                            .arg(owner, columns, dateColumn, table, QStringLiteral("%1"), period.sql),
                        names, period.params, [&](const CSqliteRowView& row) {
                            const QString day = DayKey(row.Text(row.ColumnCount() - 1));
                            if (!day.isEmpty())
                                onRow(row.Text(0), day, row);
                        });
}

// Counts the rows of `table` per owner and day of the period, as ForEachRowInPeriod would hand
// them over one by one: the engine groups the rows by owner and by the first ten characters of a
// date of the stored form "yyyy-MM-dd...", or by the whole text of another date, whose day is
// then read. False when a query failed.
template <class OnCount>
bool CountPerDay(const QString& table, const QString& owner, const QString& dateColumn,
                 const QStringList& names, const QDate& from, const QDate& to, OnCount onCount)
{
    const SqlCondition period =
        DayRangeCondition(dateColumn, from.toString(kDayFormat), to.toString(kDayFormat));
    return StepForNames(QStringLiteral("select %1, case when %3 %2 then substr(%3, 1, 10) else %3 end, "
                                       "count(*) from %4 where +%1 in (%5) "
                                       "and (%6) group by 1, 2")
                            .arg(owner, StoredDayGlob(), dateColumn, table, QStringLiteral("%1"), period.sql),
                        names, period.params, [&](const CSqliteRowView& row) {
                            const QString day = DayKey(row.Text(1));
                            if (!day.isEmpty())
                                onCount(row.Text(0), day, row.Int(2));
                        });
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
        QStringLiteral("transactionid, doneprice, ispaid, %1, contactneed, contactstatus")
            .arg(OrderReceivedSql(QStringLiteral("transactionlog"))),
        QStringLiteral("transactionlog"), QStringLiteral("seller"), QStringLiteral("donetime"), distinct,
        from, to, [&](const QString& who, const QString& key, const CSqliteRowView& row) {
            MemberAppraisal* r = of(who);
            if (!r)
                return;
            const int id = row.Int(1);
            // The amounts as stored, and what the deal received as its receipts show: each figure is
            // the sum of the cents they show.
            const double done = row.Float(2);
            const int paid = row.Int(3);
            const double received = row.Float(4);
            const int need = row.Int(5);
            const int status = row.Int(6);
            // What an unpaid deal owes as its row shows it; the figure adds what each deal owes.
            const StoredAmountSum unreceived =
                paid == 0 ? StoredAmountSum(TransactionLeftToReceive(done, received)) : StoredAmountSum();
            const int unsent = need != 0 && status == 0 ? 1 : 0;
            for (MemberStatInfo* s : {&r->total, &r->daily[key]}) {
                s->dealCount += 1;
                s->dealAmount += done;
                s->unreceivedAmount += unreceived;
                s->UpdateReceived();
                s->unsentContracts += unsent;
            }
            r->transactions.push_back(id);
        });

    // New customers, by the day they were added.
    const bool customersRead =
        dealsRead &&
        CountPerDay(QStringLiteral("customers"), QStringLiteral("seller"), QStringLiteral("addtime"),
                    distinct, from, to, [&](const QString& who, const QString& key, int count) {
                        if (MemberAppraisal* r = of(who)) {
                            r->total.newCustomers += count;
                            r->daily[key].newCustomers += count;
                        }
                    });

    // Contacts, by the day they were written down (not the day of the contact).
    if (customersRead)
        CountPerDay(QStringLiteral("contactrecord"), QStringLiteral("member"), QStringLiteral("addtime"),
                    distinct, from, to, [&](const QString& who, const QString& key, int count) {
                        if (MemberAppraisal* r = of(who)) {
                            r->total.contactCount += count;
                            r->daily[key].contactCount += count;
                        }
                    });

    for (qsizetype i = 0; i < names.size(); ++i) {
        const size_t first = slot.value(names[i]);
        if (first != static_cast<size_t>(i))
            results[static_cast<size_t>(i)] = results[first];
    }
    return results;
}
