#include "app/GuideData.h"

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"

bool GuideQueryTreeParams(const QString& sql, const QVariantList& params, std::vector<TreeParamInfo>* rows)
{
    if (!g_localDb.ExecQuery(sql, params))
        return false;
    rows->clear();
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

std::vector<TreeParamInfo> Load(const QString& sql, const QVariantList& params)
{
    std::vector<TreeParamInfo> rows;
    if (g_currentUser.loggedIn && g_localDb.IsOpen())
        GuideQueryTreeParams(sql, params, &rows);
    return rows;
}

} // namespace

std::vector<TreeParamInfo> GuideLoadTreeParams()
{
    return Load(QStringLiteral("select * from treeparametes order by treeparametersid"), {});
}

std::vector<TreeParamInfo> GuideLoadTreeParamsByType(int type)
{
    return Load(QStringLiteral("select * from treeparametes where treetype = ? order by treeparametersid"),
                {type});
}

std::vector<TreeParamInfo> GuideLoadTreeRoots(int type)
{
    return Load(QStringLiteral("select * from treeparametes where treetype = ? and parentname = '' "
                               "order by treeparametersid"),
                {type});
}
