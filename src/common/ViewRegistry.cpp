#include "common/ViewRegistry.h"

#include "common/ModulePlaceholder.h"

#include <map>

namespace {

const char* const kViewClassProperty = "peltoViewClass";

std::map<QString, ViewFactory>& Registry()
{
    static std::map<QString, ViewFactory> registry;
    return registry;
}

} // namespace

void RegisterViewClass(const QString& className, ViewFactory factory)
{
    Registry()[className] = std::move(factory);
}

bool IsViewClassRegistered(const QString& className)
{
    return Registry().contains(className);
}

std::function<void()> SaveViewClasses()
{
    return [saved = Registry()] { Registry() = saved; };
}

QWidget* CreateViewByClass(const QString& className, const QString& moduleName)
{
    QWidget* view = nullptr;
    const auto it = Registry().find(className);
    if (it != Registry().end() && it->second)
        view = it->second();
    if (!view)
        view = new CModulePlaceholder(moduleName);
    view->setProperty(kViewClassProperty, className);
    view->setAttribute(Qt::WA_DeleteOnClose);
    return view;
}

QString ViewClassOf(const QWidget* view)
{
    return view ? view->property(kViewClassProperty).toString() : QString();
}
