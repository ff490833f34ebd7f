/*
 * Reads and writes the sort order of tree values as integer keys of one INI file, which OrderFile
 * chooses anew for each read or batch.
 */
#include "common/TreeParamInfo.h"

#include "platform/AppPaths.h"
#include "platform/Profile.h"

QString g_contentValueIniPath;

namespace {
const QString kOrderSection = QStringLiteral("TreeOrder");
constexpr int kNoOrder = 400;

QString OrderFile()
{
    return g_contentValueIniPath.isEmpty() ? ContentValueIniPath() : g_contentValueIniPath;
}
} // namespace

QString ContentValueIniPath()
{
    return ConfigPath(QStringLiteral("ContentValue.ini"));
}

int ReadTreeOrder(int itemId)
{
    return GetProfileInt(OrderFile(), kOrderSection, QString::number(itemId), kNoOrder);
}

void WriteTreeOrder(const std::vector<TreeOrderInfo>& entries)
{
    // Fetched once, so the whole batch goes to one file; items not in the list keep their keys.
    const QString file = OrderFile();
    for (const TreeOrderInfo& e : entries)
        WriteProfileInt(file, kOrderSection, QString::number(e.itemId), e.sortOrder);
}
