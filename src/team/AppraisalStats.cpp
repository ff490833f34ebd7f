#include "team/AppraisalStats.h"

#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/LocalDatabase.h"
#include "data/SharedHelpers.h"
#include "platform/Clock.h"
#include "team/TeamRecords.h"

namespace {

const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// The day key of a stored date text, empty when the text is no date.
QString DayKey(const QString& text)
{
    const QDateTime when = ParseStoredDateTime(text.trimmed());
    return when.isValid() ? when.date().toString(kDayFormat) : QString();
}

// Runs "select <columns> from <table> where <owner> = ? and <period>" and hands each row with
// its day key to `onRow`; rows whose date is no date are left out. False when the query failed.
template <class OnRow>
bool ForEachRowInPeriod(const QString& columns, const QString& table, const QString& owner,
                        const QString& dateColumn, const QString& name, const QDate& from, const QDate& to,
                        OnRow onRow)
{
    const SqlCondition period =
        DayRangeCondition(dateColumn, from.toString(kDayFormat), to.toString(kDayFormat));
    QVariantList params{name};
    params += period.params;
    if (!g_localDb.ExecQuery(QStringLiteral("select %1, %2 from %3 where %4 = ? and (%5)")
                                 .arg(columns, dateColumn, table, owner, period.sql),
                             params))
        return false;
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        QString date;
        g_localDb.GetStringField(dateColumn, &date);
        const QString day = DayKey(date);
        if (!day.isEmpty())
            onRow(day);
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

MemberAppraisal ComputeMemberAppraisal(const QString& name, const QDate& from, const QDate& to)
{
    MemberAppraisal result;
    if (!from.isValid() || !to.isValid() || from > to)
        return result;
    for (QDate day = from; day <= to; day = day.addDays(1))
        result.daily[day.toString(kDayFormat)] = MemberStatInfo{};

    MemberStatInfo& total = result.total;
    // Deals: every deal counts, two of one customer twice.
    const bool dealsRead = ForEachRowInPeriod(
        QStringLiteral("transactionid, doneprice, ispaid, yingshouprice, contactneed, contactstatus"),
        QStringLiteral("transactionlog"), QStringLiteral("seller"), QStringLiteral("donetime"), name, from,
        to, [&](const QString& key) {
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
            for (MemberStatInfo* s : {&total, &result.daily[key]}) {
                s->dealCount += 1;
                s->dealAmount += done;
                s->unreceivedAmount += unreceived;
                s->receivedAmount = s->dealAmount - s->unreceivedAmount;
                s->unsentContracts += unsent;
            }
            result.transactions.push_back(id);
        });
    if (!dealsRead)
        return result;

    // New customers, by the day they were added.
    const bool customersRead = ForEachRowInPeriod(QStringLiteral("customerid"), QStringLiteral("customers"),
                                                  QStringLiteral("seller"), QStringLiteral("addtime"), name,
                                                  from, to, [&](const QString& key) {
                                                      total.newCustomers += 1;
                                                      result.daily[key].newCustomers += 1;
                                                  });
    if (!customersRead)
        return result;

    // Contacts, by the day they were written down (not the day of the contact).
    ForEachRowInPeriod(QStringLiteral("contactrecordid"), QStringLiteral("contactrecord"),
                       QStringLiteral("member"), QStringLiteral("addtime"), name, from, to,
                       [&](const QString& key) {
                           total.contactCount += 1;
                           result.daily[key].contactCount += 1;
                       });
    return result;
}
