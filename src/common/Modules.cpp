/*
 * Maps each PeltoModule value to a fixed Chinese title and builds the not-built notice on top of
 * it: ShowModuleNotBuilt takes its text from ModuleNotBuiltText, which takes the name from
 * ModuleTitle, so a title is changed in one place.
 */
#include "common/Modules.h"

#include "platform/Dialogs.h"

QString ModuleTitle(PeltoModule module)
{
    switch (module) {
    case PeltoModule::Shell:
        return QStringLiteral("系统");
    case PeltoModule::Customers:
        return QStringLiteral("客户管理");
    case PeltoModule::Followup:
        return QStringLiteral("客户跟进管理");
    case PeltoModule::Products:
        return QStringLiteral("产品管理");
    case PeltoModule::Sales:
        return QStringLiteral("销售管理");
    case PeltoModule::Delivery:
        return QStringLiteral("发货与售后管理");
    case PeltoModule::Inventory:
        return QStringLiteral("仓库管理");
    case PeltoModule::Purchase:
        return QStringLiteral("采购管理");
    case PeltoModule::Finance:
        return QStringLiteral("财务管理");
    case PeltoModule::Team:
        return QStringLiteral("团队管理");
    case PeltoModule::Stats:
        return QStringLiteral("统计分析");
    case PeltoModule::Messaging:
        return QStringLiteral("短信邮件与文档管理");
    case PeltoModule::Printing:
        return QStringLiteral("打印模板");
    }
    // Reached only by a value outside the enumerators; the title is then a null string.
    return QString();
}

QString ModuleNotBuiltText(PeltoModule module)
{
    // Team, for example, gives "团队管理模块尚未完成".
    return QStringLiteral("%1模块尚未完成").arg(ModuleTitle(module));
}

void ShowModuleNotBuilt(PeltoModule module)
{
    ShowMessage(ModuleNotBuiltText(module));
}
