/*
 * Maps class names to factories and builds the working-pane views from them. RegisterViewClass
 * fills the map; CreateViewByClass looks a name up, falls back to a placeholder page when no
 * widget comes of it, and stamps the name on the result as a dynamic property, which ViewClassOf
 * reads back. A separate fixed table ties class names to modules and knows nothing of what is
 * registered.
 */
#include "common/ViewRegistry.h"

#include "common/ModulePlaceholder.h"

#include <map>

namespace {

const char* const kViewClassProperty = "peltoViewClass";

std::map<QString, ViewFactory>& Registry()
{
    // Built on first use, so a registration that runs during static initialisation still finds a
    // constructed map.
    static std::map<QString, ViewFactory> registry;
    return registry;
}

// The working-pane views of the modules, by the module that builds them.
struct ViewClassOwner
{
    const char* className;
    PeltoModule module;
};
// An entry here registers nothing, and a class left out can still be registered and opened; only
// its placeholder would then be given Shell as the module.
const ViewClassOwner kViewClassOwners[] = {
    {"CCustomerView", PeltoModule::Customers},      {"CCompeteView", PeltoModule::Customers},
    {"CCustomerSetView", PeltoModule::Customers},   {"CCustomerBirthdayView", PeltoModule::Customers},
    {"CCustomerRecordView", PeltoModule::Followup}, {"CExpireTimeScheduleView", PeltoModule::Followup},
    {"CDayReportView", PeltoModule::Followup},      {"CWeekReportView", PeltoModule::Followup},
    {"CMonthReportView", PeltoModule::Followup},    {"CRecentUnContactView", PeltoModule::Followup},
    {"CReportView", PeltoModule::Followup},         {"CTransactionView", PeltoModule::Sales},
    {"CQueryTransactionView", PeltoModule::Sales},  {"CReturnGoodsView", PeltoModule::Sales},
    {"CReturnGoodsDetailView", PeltoModule::Sales}, {"CDelarePriceView", PeltoModule::Sales},
    {"CDeliveryView", PeltoModule::Delivery},       {"CDeliveryDetailView", PeltoModule::Delivery},
    {"CExpressView", PeltoModule::Delivery},        {"CAfterSellReturnView", PeltoModule::Delivery},
    {"CAfterSellReturnSet", PeltoModule::Delivery}, {"CAfterSellPlanRemindView", PeltoModule::Delivery},
    {"CAftermarketView", PeltoModule::Delivery},    {"CInStorageBill", PeltoModule::Inventory},
    {"CInStorageView", PeltoModule::Inventory},     {"COutStorageBillView", PeltoModule::Inventory},
    {"CStorageView", PeltoModule::Inventory},       {"CStorageContentView", PeltoModule::Inventory},
    {"CStorageCheckView", PeltoModule::Inventory},  {"CStorageRemindView", PeltoModule::Inventory},
    {"CPurchaseView", PeltoModule::Purchase},       {"CSupplierView", PeltoModule::Purchase},
    {"CPurchaseDetailView", PeltoModule::Purchase}, {"CPayPlanView", PeltoModule::Finance},
    {"CBankAccInfoView", PeltoModule::Finance},     {"CBankAccDetailView", PeltoModule::Finance},
    {"CBankAccChangeView", PeltoModule::Finance},   {"CYingShouView", PeltoModule::Finance},
    {"CYingShouRecord", PeltoModule::Finance},      {"CPreShouFuAddView", PeltoModule::Finance},
    {"CTeamManageView", PeltoModule::Team},         {"CMemberRightView", PeltoModule::Team},
    {"CDepartmentView", PeltoModule::Team},         {"CAnnouncementView", PeltoModule::Team},
    {"CAppraisalView", PeltoModule::Team},          {"CAuditView", PeltoModule::Team},
    {"CProductAnlysisView", PeltoModule::Stats},    {"CCustomerAnalysisNewView", PeltoModule::Stats},
    {"CTradeAnalysisView", PeltoModule::Stats},     {"CFileManageView", PeltoModule::Messaging},
};

} // namespace

PeltoModule ViewClassModule(const QString& className)
{
    for (const ViewClassOwner& owner : kViewClassOwners) {
        if (className == QLatin1String(owner.className))
            return owner.module;
    }
    return PeltoModule::Shell;
}

void RegisterViewClass(const QString& className, ViewFactory factory)
{
    // An empty factory is stored as well: IsViewClassRegistered then answers true, yet
    // CreateViewByClass shows the placeholder.
    Registry()[className] = std::move(factory);
}

bool IsViewClassRegistered(const QString& className)
{
    return Registry().contains(className);
}

std::function<void()> SaveViewClasses()
{
    // The copy is taken now, and restoring assigns the whole map, so classes registered in between
    // disappear and replaced factories come back.
    return [saved = Registry()] { Registry() = saved; };
}

QWidget* CreateViewByClass(const QString& className, const QString& caption)
{
    QWidget* view = nullptr;
    const auto it = Registry().find(className);
    // Calling an empty std::function would throw, hence the second test. A factory that returns
    // null ends at the placeholder too.
    if (it != Registry().end() && it->second)
        view = it->second();
    if (!view)
        view = new CModulePlaceholder(caption, ViewClassModule(className));
    // Set on the placeholder as well, so ViewClassOf gives the requested name for it and cannot
    // tell it from the real view.
    view->setProperty(kViewClassProperty, className);
    view->setAttribute(Qt::WA_DeleteOnClose);
    return view;
}

QString ViewClassOf(const QWidget* view)
{
    return view ? view->property(kViewClassProperty).toString() : QString();
}
