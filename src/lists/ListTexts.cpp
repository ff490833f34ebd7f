/*
 * Supplies the fixed wording that lists share; CountLineText(3) gives "数目: 3".
 */
#include "lists/ListTexts.h"

QString PleaseSelectText()
{
    return QStringLiteral("请选择");
}

QString ConfirmDeleteText()
{
    return QStringLiteral("您确定要删除？");
}

QString PromptCaption()
{
    return QStringLiteral("提示");
}

QString CountLineText(int count)
{
    return QStringLiteral("数目: %1").arg(count);
}
