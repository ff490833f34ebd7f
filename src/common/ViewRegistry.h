#pragma once

#include "common/Modules.h"

#include <QString>
#include <QStringList>
class QWidget;

#include <functional>

// The views of the working pane, created by class name when the navigation tree selects them.
//
// A module registers each of its views in its Register<Module>Module() function:
//
//     RegisterViewClass(QStringLiteral("CCustomerView"), [] { return new CCustomerView; });
//
// The navigation switchboard (app) creates them with CreateViewByClass. A view the switchboard
// keeps and drives with a filter (the audit, delivery, file and report views, ...) implements
// INavigationTarget. A class nobody registered opens a page naming the module instead.

// What the switchboard hands a kept view: the entry call to make, its filter value, and for
// category items the column and the values to filter by.
struct NavigationEntry
{
    QString call;        // "LoadSubmitted", "LoadPlans", "QueryCustomersByValues", ...
    int filter = -1;     // statusFilter, deliveryFilter, planFilter, reportType, typeFilter, ...
    QString dbname;      // the category column ("customerstate", "filetype", ...)
    QString value;       // the category value's own caption (file categories)
    QStringList values;  // the category captions to match, empty for a category root
    bool reused = false; // the view was already there (customer and appraisal views refresh more)
};

// Implemented by views the switchboard keeps: it sets the filter and reloads.
class INavigationTarget
{
public:
    virtual ~INavigationTarget() = default;
    virtual void ApplyNavigation(const NavigationEntry& entry) = 0;
};

// Sets the factory of a class; a later registration replaces it.
using ViewFactory = std::function<QWidget*()>;
void RegisterViewClass(const QString& className, ViewFactory factory);
bool IsViewClassRegistered(const QString& className);
// Takes the registered classes as they are now; calling the result puts exactly them back.
std::function<void()> SaveViewClasses();

// A new view of the class (never null), tagged with its class name and deleted when closed.
// While the class is not registered, a page carrying `caption` (the navigation item selected)
// and naming the module that will fill it stands in.
QWidget* CreateViewByClass(const QString& className, const QString& caption);
// The module whose view the class is (Shell for the shell's own views and unknown classes).
PeltoModule ViewClassModule(const QString& className);
// The class name a view was created with (empty for other widgets).
QString ViewClassOf(const QWidget* view);
