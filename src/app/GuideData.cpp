/*
 * Reads treeparametes rows through the shared g_localDb cursor into TreeParamInfo values, with the
 * two loaders answering an empty list unless a user is logged in and the database is open, a check
 * that GuideQueryTreeParams leaves to its caller.
 */
#include "app/GuideData.h"

#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"

bool GuideQueryTreeParams(const QString& sql, const QVariantList& params, std::vector<TreeParamInfo>* rows)
{
    if (!g_localDb.ExecQuery(sql, params))
        return false;
    rows->clear();
    // An empty result is a success with rows already cleared, so a caller can tell it from a
    // failed query, which returns before the clear.
    if (g_localDb.GetRowCount() == 0)
        return true;
    while (!g_localDb.IsEof()) {
        TreeParamInfo row;
        g_localDb.GetIntField(QStringLiteral("treeparametersid"), &row.treeparametersid);
        g_localDb.GetStringField(QStringLiteral("parentname"), &row.parentname);
        g_localDb.GetStringField(QStringLiteral("name"), &row.name);
        g_localDb.GetStringField(QStringLiteral("dbname"), &row.dbname);
        g_localDb.GetIntField(QStringLiteral("treetype"), &row.treetype);
        rows->push_back(row);
        g_localDb.NextRow();
    }
    return true;
}

namespace {

bool CanRead()
{
    return g_currentUser.loggedIn && g_localDb.IsOpen();
}

} // namespace

std::vector<TreeParamInfo> GuideLoadTreeParamsByType(int type)
{
    return CanRead() ? LoadTreeParametersByType(type) : std::vector<TreeParamInfo>{};
}

std::vector<TreeParamInfo> GuideLoadTreeRoots(int type)
{
    return CanRead() ? LoadTreeRootParameters(type) : std::vector<TreeParamInfo>{};
}
