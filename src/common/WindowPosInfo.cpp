/*
 * Keeps form layouts in two places, the windowspos table of the local database and a layout INI
 * file. Both hold the four edges of a rectangle, converted to and from QRect here. UpsertWindowPos
 * chooses between insert and update by window type and column name, LoadWindowPosRows walks the
 * result held in the shared g_localDb, and ReadFormLayoutIni lays the INI values over the
 * rectangles the fields already have.
 */
#include "common/WindowPosInfo.h"

#include "common/LayoutRect.h"
#include "data/LocalDatabase.h"
#include "platform/Profile.h"

namespace {
QRect FromEdges(int left, int top, int right, int bottom)
{
    // Built from a size because QRect's two-point constructor counts the second point as inside:
    // edges 10 and 110 give width 100 here, but would give 101 there.
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}
} // namespace

QRect WindowPosInfo::ContentRect() const
{
    return FromEdges(leftcontentpos, topcontentpos, rightcontentpos, bottomcontentpos);
}

QRect WindowPosInfo::StaticRect() const
{
    return FromEdges(leftstaticpos, topstaticpos, rightstaticpos, bottomstaticpos);
}

void WindowPosInfo::SetContentRect(const QRect& r)
{
    leftcontentpos = r.x();
    topcontentpos = r.y();
    // QRect::right() is one less than the exclusive edge: x 10 and width 100 store 110, where
    // right() would give 109 and lose a pixel on each round trip.
    rightcontentpos = r.x() + r.width();
    bottomcontentpos = r.y() + r.height();
}

void WindowPosInfo::SetStaticRect(const QRect& r)
{
    leftstaticpos = r.x();
    topstaticpos = r.y();
    rightstaticpos = r.x() + r.width();
    bottomstaticpos = r.y() + r.height();
}

int InsertWindowPos(const WindowPosInfo& row)
{
    return g_localDb.ExecSql(
        QStringLiteral(
            "insert into windowspos (windowtype, leftcontentpos, topcontentpos, rightcontentpos, "
            "bottomcontentpos, leftstaticpos, topstaticpos, rightstaticpos, bottomstaticpos, columnname) "
            "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {row.windowtype, row.leftcontentpos, row.topcontentpos, row.rightcontentpos, row.bottomcontentpos,
         row.leftstaticpos, row.topstaticpos, row.rightstaticpos, row.bottomstaticpos, row.columnname});
}

int UpdateWindowPos(const WindowPosInfo& row)
{
    // The values follow the order of the question marks, so windowtype is bound twice, first for
    // the set list and last for the condition. The row's windowsposid plays no part in finding it.
    return g_localDb.ExecSql(
        QStringLiteral("update windowspos set windowtype = ?, leftcontentpos = ?, topcontentpos = ?, "
                       "rightcontentpos = ?, bottomcontentpos = ?, leftstaticpos = ?, topstaticpos = ?, "
                       "rightstaticpos = ?, bottomstaticpos = ? where columnname = ? and windowtype = ?"),
        {row.windowtype, row.leftcontentpos, row.topcontentpos, row.rightcontentpos, row.bottomcontentpos,
         row.leftstaticpos, row.topstaticpos, row.rightstaticpos, row.bottomstaticpos, row.columnname,
         row.windowtype});
}

// False covers both a failed lookup and a write whose result is not above zero; the caller cannot
// tell them apart.
bool UpsertWindowPos(const WindowPosInfo& row)
{
    if (!g_localDb.ExecQuery(
            QStringLiteral("select windowsposid from windowspos where windowtype = ? and columnname = ?"),
            {row.windowtype, row.columnname}))
        return false;
    // The count belongs to the select just run on the shared g_localDb, so no other query may come
    // between the two.
    if (g_localDb.GetRowCount() > 0)
        return UpdateWindowPos(row) > 0;
    return InsertWindowPos(row) > 0;
}

// Field rows and window rows come back in one list ordered by windowsposid; their windowtype tells
// them apart.
std::vector<WindowPosInfo> LoadWindowPosRows(int fieldType, int windowType, bool* ok)
{
    std::vector<WindowPosInfo> rows;
    const bool ran = g_localDb.ExecQuery(
        QStringLiteral(
            "select * from windowspos where windowtype = ? or windowtype = ? order by windowsposid"),
        {fieldType, windowType});
    // Set before the early return, so an empty list with true means no stored rows, and with false
    // a failed query.
    if (ok)
        *ok = ran;
    if (!ran || g_localDb.GetRowCount() == 0)
        return rows;
    while (!g_localDb.IsEof()) {
        // A fresh row each turn starts from zeros, so nothing carries over from the row before.
        WindowPosInfo r;
        g_localDb.GetIntField(QStringLiteral("windowsposid"), &r.windowsposid);
        g_localDb.GetIntField(QStringLiteral("windowtype"), &r.windowtype);
        g_localDb.GetIntField(QStringLiteral("leftcontentpos"), &r.leftcontentpos);
        g_localDb.GetIntField(QStringLiteral("topcontentpos"), &r.topcontentpos);
        g_localDb.GetIntField(QStringLiteral("rightcontentpos"), &r.rightcontentpos);
        g_localDb.GetIntField(QStringLiteral("bottomcontentpos"), &r.bottomcontentpos);
        g_localDb.GetIntField(QStringLiteral("leftstaticpos"), &r.leftstaticpos);
        g_localDb.GetIntField(QStringLiteral("topstaticpos"), &r.topstaticpos);
        g_localDb.GetIntField(QStringLiteral("rightstaticpos"), &r.rightstaticpos);
        g_localDb.GetIntField(QStringLiteral("bottomstaticpos"), &r.bottomstaticpos);
        g_localDb.GetStringField(QStringLiteral("columnname"), &r.columnname);
        rows.push_back(r);
        g_localDb.NextRow();
    }
    return rows;
}

QString ContentSection(const QString& dbname)
{
    return dbname + QStringLiteral("Content");
}

QString StaticSection(const QString& dbname)
{
    return dbname + QStringLiteral("Static");
}

QString WindowSection()
{
    return QStringLiteral("windowpos");
}

void ReadLayoutRect(const QString& iniPath, const QString& section, QRect* rect)
{
    // Each edge falls back to the present one by itself, so a missing key keeps that edge and not
    // the size: with x 10, width 100 and only left = 30 in the file, the edges become 30 and 110
    // and the width 80.
    const int left = GetProfileInt(iniPath, section, QStringLiteral("left"), rect->x());
    const int right = GetProfileInt(iniPath, section, QStringLiteral("right"), rect->x() + rect->width());
    const int top = GetProfileInt(iniPath, section, QStringLiteral("top"), rect->y());
    const int bottom = GetProfileInt(iniPath, section, QStringLiteral("bottom"), rect->y() + rect->height());
    *rect = FromEdges(left, top, right, bottom);
}

void WriteLayoutRect(const QString& iniPath, const QString& section, const QRect& rect)
{
    WriteProfileInt(iniPath, section, QStringLiteral("left"), rect.x());
    WriteProfileInt(iniPath, section, QStringLiteral("top"), rect.y());
    WriteProfileInt(iniPath, section, QStringLiteral("right"), rect.x() + rect.width());
    WriteProfileInt(iniPath, section, QStringLiteral("bottom"), rect.y() + rect.height());
}

void ReadFormLayoutIni(const QString& iniPath, std::vector<ColumnFieldInfo>* fields, QRect* windowRect)
{
    for (ColumnFieldInfo& f : *fields) {
        // A field whose contentId is 0 keeps its content rectangle unread. The label is tested
        // separately, so either one can be read without the other.
        if (f.contentId != 0) {
            QRect r = ToQRect(f.contentRect);
            ReadLayoutRect(iniPath, ContentSection(f.dbname), &r);
            f.contentRect = ToLayoutRect(r);
        }
        if (f.labelId != 0) {
            QRect r = ToQRect(f.labelRect);
            ReadLayoutRect(iniPath, StaticSection(f.dbname), &r);
            f.labelRect = ToLayoutRect(r);
        }
    }
    if (windowRect)
        ReadLayoutRect(iniPath, WindowSection(), windowRect);
}
