#pragma once

#include <QString>

// Texts the customer list's commands and dialogs share.

// "请选择": a command that needs a selected row, or a chooser confirmed without a choice.
inline QString SelectFirstText()
{
    return QStringLiteral("请选择");
}

// "查询数据库 members失败"
inline QString MembersQueryFailedText()
{
    return QStringLiteral("查询数据库 members失败");
}

// The caption of confirmation questions.
inline QString PromptCaption()
{
    return QStringLiteral("提示");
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

// The question every delete asks.
inline QString ConfirmDeleteText()
{
    return QStringLiteral("您确定要删除？");
}
