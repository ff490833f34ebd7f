#pragma once

#include <QString>

// Texts the customer list's commands and dialogs share.

// "查询数据库 members失败"
inline QString MembersQueryFailedText()
{
    return QStringLiteral("查询数据库 members失败");
}

// What a number field that holds no integer says.
inline QString IntegerRequiredText()
{
    return QStringLiteral("请输入一个整数。");
}

// A customer write that the database refused.
inline QString CustomerWriteFailedText()
{
    return QStringLiteral("修改客户数据失败");
}

// A customer another member deleted after the list was filled: its row leaves the list.
inline QString CustomerGoneText()
{
    return QStringLiteral("该客户已被删除");
}
