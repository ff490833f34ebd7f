/*
 * Keeps a process-wide map from tab caption to page factory and builds the customer editor's pages
 * from it. Registration fills the map and CreateCustomerTabPage looks a caption up, falling back
 * to a placeholder that names a module from the fixed tab table. Two helpers serve the pages
 * themselves: one decides whether rows are limited to the member's own, the other gets a new
 * customer stored.
 */
#include "common/CustomerTabPages.h"
#include "lists/ListTexts.h"

#include "common/PlaceholderPane.h"
#include "data/CurrentUser.h"
#include "data/SharedHelpers.h"
#include "platform/Dialogs.h"

#include <QWidget>

#include <map>

namespace {

std::map<QString, CustomerTabPageFactory>& Pages()
{
    // Built on the first call, so a registration made during static initialisation still finds a
    // constructed map.
    static std::map<QString, CustomerTabPageFactory> pages;
    return pages;
}

const CustomerTabInfo kTabs[] = {
    {u"联系人", PeltoModule::Customers},        {u"交易记录", PeltoModule::Sales},
    {u"联系记录", PeltoModule::Followup},       {u"报价记录", PeltoModule::Sales},
    {u"投诉记录", PeltoModule::Delivery},       {u"售后回访记录", PeltoModule::Delivery},
    {u"合同/文档记录", PeltoModule::Messaging}, {u"财务记录", PeltoModule::Finance},
};

} // namespace

bool CustomerTabShowsOwnRowsOnly(const CustomerInfo& customer)
{
    return IsSharedWith(customer.isshare, g_currentUser.name) &&
           !HasRight(&RightsInfo::viewSharedCustomerOthersInfo);
}

bool AskToSaveCustomer(ICustomerEditorContext& editor)
{
    if (ShowMessage(QStringLiteral("客户信息没有保存请保存后再添加"), MB_YESNO, PromptCaption()) != IDYES)
        return false;
    return editor.SaveCustomer();
}

void RegisterCustomerTabPage(const QString& caption, CustomerTabPageFactory factory)
{
    if (factory)
        Pages()[caption] = std::move(factory);
    else
        Pages().erase(caption);
}

bool IsCustomerTabPageRegistered(const QString& caption)
{
    return Pages().contains(caption);
}

std::function<void()> SaveCustomerTabPages()
{
    // The lambda owns a copy of the whole map, so calling it also drops captions registered since
    // and can be repeated.
    return [saved = Pages()] { Pages() = saved; };
}

QWidget* CreateCustomerTabPage(const QString& caption, ICustomerEditorContext& editor, QWidget* parent)
{
    const auto it = Pages().find(caption);
    if (it != Pages().end()) {
        // A factory that returns null falls through to the placeholder, which keeps the result
        // non-null.
        if (QWidget* page = it->second(editor, parent))
            return page;
    }
    // Stays Customers for a caption that is not in kTabs.
    PeltoModule server = PeltoModule::Customers;
    for (const CustomerTabInfo& tab : kTabs) {
        if (caption == QString::fromUtf16(tab.caption))
            server = tab.server;
    }
    return new CPlaceholderPane(ModuleNotBuiltText(server), parent);
}

std::span<const CustomerTabInfo> CustomerTabPages()
{
    return kTabs;
}
