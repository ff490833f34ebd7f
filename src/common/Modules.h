#pragma once

#include <QString>

// The feature modules in subsystem order, and the shell. Registries name the module that serves
// an entry, so that an entry of a module not built yet can say which one is missing.
enum class PeltoModule
{
    Shell,
    Customers,
    Followup,
    Products,
    Sales,
    Delivery,
    Inventory,
    Purchase,
    Finance,
    Team,
    Stats,
    Messaging,
    Printing,
};

// The module's name as the user knows it ("客户管理", "团队管理", ...).
QString ModuleTitle(PeltoModule module);

// "<module>模块尚未完成": what an entry of a module that is not built yet says.
QString ModuleNotBuiltText(PeltoModule module);
void ShowModuleNotBuilt(PeltoModule module);
