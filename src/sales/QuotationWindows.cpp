/*
 * Registers two factories that build a quotation window on demand and run its initial update
 * before returning it.
 */
#include "sales/QuotationWindows.h"

#include "common/CustomerTabPages.h"
#include "common/ViewRegistry.h"
#include "sales/DelarePriceView.h"
#include "sales/PageDialogDeclarePrice.h"

void RegisterQuotationWindows()
{
    RegisterViewClass(QStringLiteral("CDelarePriceView"), [] {
        // No parent is passed, unlike for the tab page, so the caller takes over the view.
        auto* view = new CDelarePriceView;
        view->OnInitialUpdate();
        return view;
    });
    RegisterCustomerTabPage(QStringLiteral("报价记录"), [](ICustomerEditorContext& editor, QWidget* parent) {
        auto* page = new CPageDialogDeclarePrice(editor, parent);
        page->OnInitialUpdate();
        return page;
    });
}
