#pragma once

#include <QString>

// Texts the product windows share.
namespace ProductText {

inline QString Ok()
{
    return QStringLiteral("确定");
}
inline QString Cancel()
{
    return QStringLiteral("取消");
}
inline QString ContentQueryFailed()
{
    return QStringLiteral("查询数据库 ProductContent失败");
}
inline QString UnitQueryFailed()
{
    return QStringLiteral("查询数据库productunit失败");
}
inline QString ProductQueryFailed()
{
    return QStringLiteral("查询数据库产品表失败");
}
inline QString WordWrap()
{
    return QStringLiteral("自动换行");
}
inline QString Query()
{
    return QStringLiteral("查询");
}
inline QString ExportToExcel()
{
    return QStringLiteral("导出到Excel");
}
// The product editor's OK and every command of it that writes at once.
inline QString NoRightToModifyProduct()
{
    return QStringLiteral("您没有权限修改产品");
}
} // namespace ProductText
