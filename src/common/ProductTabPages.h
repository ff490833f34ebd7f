#pragma once

#include "data/ProductRows.h"

#include <QString>

#include <functional>

class QWidget;

// The list pages of the product editor ("产品信息") and of its stock ledger, registered by the
// class name of the page (its key in the visibility table), so that the module whose records a
// page lists adds it without the editor changing.
//
// The products module registers its pages in RegisterProductsModule(); the editor makes each
// with CreateProductTabPage when it builds its tabs, and the page asks the editor for the
// product when it is first shown.

// What a page may ask of the editor (or window) that hosts it. The host outlives its pages.
class IProductEditorContext
{
public:
    // The product as the host shows it now (the editor reads its fields first); id 0 while new.
    virtual ProductInfo CurrentProduct() = 0;
    // The storage a page lists alone (the ledger of one storage); empty: every storage.
    virtual QString StorageFilter() const { return {}; }

protected:
    ~IProductEditorContext() = default;
};

// A host that shows one stored product and nothing else.
class CProductOnly final : public IProductEditorContext
{
public:
    explicit CProductOnly(ProductInfo product, QString storage = QString())
        : m_product(std::move(product)), m_storage(std::move(storage))
    {
    }
    ProductInfo CurrentProduct() final override { return m_product; }
    QString StorageFilter() const final override { return m_storage; }

private:
    ProductInfo m_product;
    QString m_storage;
};

// A new page for the host (owned by parent). Never null.
using ProductTabPageFactory = std::function<QWidget*(IProductEditorContext& host, QWidget* parent)>;

// Sets the page of a key; a later registration replaces it, an empty factory removes it.
void RegisterProductTabPage(const QString& key, ProductTabPageFactory factory);
bool IsProductTabPageRegistered(const QString& key);
// Takes the registered pages as they are now; calling the result puts exactly them back.
std::function<void()> SaveProductTabPages();
// The registered page of the key, or a page naming the products module when none is.
QWidget* CreateProductTabPage(const QString& key, IProductEditorContext& host, QWidget* parent);
