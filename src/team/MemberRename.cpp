/*
 * Saves an edited member and carries a changed name into the rows that refer to him by name.
 * UpdateMemberAndRename runs it all inside one transaction: first the member's own row, then a
 * plain update for each column of kNameColumns, then the two share lists. The share lists hold
 * several names in one text, so they cannot be updated by a simple comparison; their rows are
 * read, changed in memory by RenameInList and written back one by one.
 */
#include "team/MemberRename.h"

#include "data/LocalDatabase.h"
#include "data/SharedHelpers.h"
#include "team/TeamRecords.h"

#include <QStringList>

#include <iterator>
#include <utility>
#include <vector>

namespace {

// The columns whose value is the name of the member who owns, added, handled or decided the
// row. Columns whose meaning is not a member (a bank account's holder, a free-typed processor)
// are not listed.
const MemberNameColumn kNameColumns[] = {
    {"customers", "seller"},
    {"contactrecord", "member"},
    {"contactrecord", "auditpersion"},
    {"freqcontact", "owner"},
    {"aftermarket", "member"},
    {"aftermarket", "donepers"},
    {"transactionlog", "seller"},
    {"transactionproduct", "sellor"},
    {"returngoods", "sellor"},
    {"returngoods", "addperson"},
    {"returnproduct", "returnpersion"},
    {"returnproduct", "addpersion"},
    {"undelivery", "seller"},
    {"workplan", "planperson"},
    {"workplan", "procpersion"},
    {"workplan", "commentpersion"},
    {"delivery", "deliverypersion"},
    {"delivery", "addpersion"},
    {"deliveryproduct", "deliverypersion"},
    {"deliveryproduct", "sellorpersion"},
    {"declareprice", "declarepersion"},
    {"declareprice", "addpersion"},
    {"declareproduct", "declarepersion"},
    {"fees", "sellpersion"},
    {"fees", "donepersion"},
    {"fees", "addpersion"},
    {"prepay", "sellor"},
    {"prepay", "addpersion"},
    {"contactplan", "addpersion"},
    {"contactplan", "appointpersion"},
    {"aftersellreturn", "addpersion"},
    {"aftersellreturnplan", "addpersion"},
    {"aftersellreturnplan", "appointpersion"},
    {"purchase", "purchasepersion"},
    {"purchase", "addpersion"},
    {"purchaseproduct", "purchasepersion"},
    {"returnpurchase", "returnpersion"},
    {"returnpurchase", "addpersion"},
    {"suppliertable", "ownpersion"},
    {"suppliertable", "addpersion"},
    {"instorage", "procpersion"},
    {"instorage", "addpersion"},
    {"outstorage", "procpersion"},
    {"outstorage", "addpersion"},
    {"returnoutstorage", "procpersion"},
    {"returnoutstorage", "addpersion"},
    {"changestorage", "procpersion"},
    {"changestorage", "addpersion"},
    {"serialinput", "procpersion"},
    {"serialinput", "addpersion"},
    {"instoragebill", "addpersion"},
    {"instoragebill", "inpersion"},
    {"outstoragebill", "addpersion"},
    {"outstoragebill", "outpersion"},
    {"storagecheck", "checkpersion"},
    {"yingshou", "responspersion"},
    {"yingshou", "addpersion"},
    {"yingshourecord", "responspersion"},
    {"yingshourecord", "addpersion"},
    {"planpay", "responpersion"},
    {"planpay", "addpersion"},
    {"planrecord", "responsepersion"},
    {"planrecord", "addpersion"},
    {"prepayshou", "responspersion"},
    {"prepayshou", "addpersion"},
    {"bankproclist", "addpersion"},
    {"bankaccchange", "addpersion"},
    {"timeschedule", "procpersion"},
    {"timeschedule", "addpersion"},
    {"memberreport", "addpersion"},
    {"replyreport", "replypersion"},
    {"planandsummary", "procpersion"},
    {"documents", "addpersion"},
    {"filemanage", "uppersion"},
    {"sendmessagerecord", "sendpersion"},
    {"annoucement", "annpersion"},
    {"targetinfo", "procpersion"},
    {"targetinfo", "addpersion"},
    {"targetinfo", "lastmodifypersion"},
    {"audit", "submitpersion"},
    {"audit", "auditpersion"},
    {"auditsuggest", "submitpersion"},
    {"auditsuggest", "auditpersion"},
};

// The list with every entry equal to oldName (ignoring case) replaced by newName; separators
// and the other entries stay as they were.
QString RenameInList(const QString& list, const QString& oldName, const QString& newName)
{
    // Empty pieces are kept by split, so leading and trailing separators survive the join.
    // Renaming Ann to Eve turns ";Ann;Bob;" into ";Eve;Bob;". Whole pieces are compared, so "Anna"
    // is not touched.
    QStringList pieces = list.split(QLatin1Char(';'));
    for (QString& piece : pieces)
        if (piece.compare(oldName, Qt::CaseInsensitive) == 0)
            piece = newName;
    return pieces.join(QLatin1Char(';'));
}

// Rewrites the share list of every row of the table that names the member.
bool RenameInShareLists(const QString& table, const QString& idColumn, const QString& listColumn,
                        const SqlCondition& holds, const QString& oldName, const QString& newName)
{
    // Table and column names are put into the statement text, so they must be fixed names from the
    // code. The values belong in the parameters.
    if (!g_localDb.ExecQuery(
            QStringLiteral("select %1, %2 from %3 where %4").arg(idColumn, listColumn, table, holds.sql),
            holds.params))
        return false;
    // The rows are collected first because the updates go through the same g_localDb object that
    // is walking the result.
    std::vector<std::pair<int, QString>> rows;
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        int id = 0;
        QString list;
        g_localDb.GetIntField(idColumn, &id);
        g_localDb.GetStringField(listColumn, &list);
        rows.emplace_back(id, list);
    }
    // The first failed update ends the work with false, and the caller then leaves without a
    // commit. No matching row at all counts as success.
    for (const auto& [id, list] : rows)
        if (!g_localDb.Execute(
                QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(table, listColumn, idColumn),
                {RenameInList(list, oldName, newName), id}))
            return false;
    return true;
}

} // namespace

// Hands out the static table itself: it stays valid for the whole run and the caller must not free
// it.
const MemberNameColumn* MemberNameColumns(int* count)
{
    *count = static_cast<int>(std::size(kNameColumns));
    return kNameColumns;
}

bool UpdateMemberAndRename(const MemberInfo& member, const QString& oldName)
{
    // Every return before Commit leaves the transaction uncommitted, which is what undoes the
    // statements already run.
    DbTransaction transaction;
    if (!transaction.ok() || !UpdateMember(member))
        return false;
    const QString& newName = member.name;
    // The comparison respects case, so changing "ann" to "Ann" is a rename too. An empty old name
    // must be kept out: the updates below would match every row whose name column is empty and
    // assign it to this member.
    if (newName != oldName && !oldName.isEmpty()) {
        for (const MemberNameColumn& c : kNameColumns) {
            // arg fills both places of %2, giving for example "update customers set seller = ?
            // where seller = ?". The parameters follow the question marks: new name first, then
            // old.
            if (!g_localDb.Execute(QStringLiteral("update %1 set %2 = ? where %2 = ?")
                                       .arg(QLatin1String(c.table), QLatin1String(c.column)),
                                   {newName, oldName}))
                return false;
        }
        // The two lists are searched with different conditions, so each column must keep its own
        // builder. If the first list fails, the second is not tried.
        if (!RenameInShareLists(
                QStringLiteral("customers"), QStringLiteral("customerid"), QStringLiteral("isshare"),
                BuildShareListCondition(QStringLiteral("isshare"), oldName), oldName, newName) ||
            !RenameInShareLists(
                QStringLiteral("bankaccinfo"), QStringLiteral("bankaccinfoid"), QStringLiteral("lookpersion"),
                BuildEnclosedListCondition(QStringLiteral("lookpersion"), oldName), oldName, newName))
            return false;
    }
    // A failed commit is reported to the caller like a failed statement.
    return transaction.Commit();
}
