/*
 * Keeps one process-wide map from page key to factory, which registration edits and page creation
 * looks up.
 */
#include "common/ProductTabPages.h"

#include "common/Modules.h"
#include "common/PlaceholderPane.h"

#include <QWidget>

#include <map>

namespace {

std::map<QString, ProductTabPageFactory>& ProductPages()
{
    // Built on first use, so a registration made during static initialization already finds it.
    static std::map<QString, ProductTabPageFactory> pages;
    return pages;
}

} // namespace

void RegisterProductTabPage(const QString& key, ProductTabPageFactory factory)
{
    if (factory)
        ProductPages()[key] = std::move(factory);
    else
        ProductPages().erase(key);
}

bool IsProductTabPageRegistered(const QString& key)
{
    return ProductPages().contains(key);
}

std::function<void()> SaveProductTabPages()
{
    // The closure owns a full copy; calling it also drops pages registered since.
    return [saved = ProductPages()] { ProductPages() = saved; };
}

QWidget* CreateProductTabPage(const QString& key, IProductEditorContext& host, QWidget* parent)
{
    const auto it = ProductPages().find(key);
    if (it != ProductPages().end()) {
        // A factory that returns null falls through to the placeholder, so callers still get a
        // page.
        if (QWidget* page = it->second(host, parent))
            return page;
    }
    return new CPlaceholderPane(ModuleNotBuiltText(PeltoModule::Products), parent);
}
