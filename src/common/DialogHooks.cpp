#include "common/DialogHooks.h"

namespace {

// The one hook object behind an accessor, made on first use.
template <auto Accessor> auto& HookBehind(PeltoModule server)
{
    static std::remove_reference_t<decltype(Accessor())> hook(server);
    return hook;
}

} // namespace

DialogHook<bool(bool, std::vector<ModuleShowInfo>&, const std::vector<int>&)>& ModuleDisplayDialog()
{
    return HookBehind<&ModuleDisplayDialog>(PeltoModule::Shell);
}

DialogHook<bool(CustomerInfo&)>& ChooseCustomerDialog()
{
    return HookBehind<&ChooseCustomerDialog>(PeltoModule::Customers);
}

DialogHook<bool(QWidget*, CustomerInfo&, const std::function<void()>&)>& AddCustomerDialog()
{
    return HookBehind<&AddCustomerDialog>(PeltoModule::Customers);
}

DialogHook<bool(QWidget*, CustomerInfo&, const std::function<void()>&)>& ModifyCustomerDialog()
{
    return HookBehind<&ModifyCustomerDialog>(PeltoModule::Customers);
}

DialogHook<QString(int)>& CustomerEditorDialog()
{
    return HookBehind<&CustomerEditorDialog>(PeltoModule::Customers);
}

DialogHook<void(TransactionInfo&, bool)>& OrderDeliveriesDialog()
{
    return HookBehind<&OrderDeliveriesDialog>(PeltoModule::Delivery);
}

DialogHook<void(const TransactionInfo&)>& OrderDeliveryLinesDialog()
{
    return HookBehind<&OrderDeliveryLinesDialog>(PeltoModule::Delivery);
}

DialogHook<bool(InStorageBillEdit&)>& InStorageBillDialog()
{
    return HookBehind<&InStorageBillDialog>(PeltoModule::Inventory);
}

DialogHook<bool(OutStorageBillEdit&)>& OutStorageBillDialog()
{
    return HookBehind<&OutStorageBillDialog>(PeltoModule::Inventory);
}

DialogHook<void(const PurchaseInfo&, const std::vector<PurchaseProductInfo>&)>& PurchaseBillDialog()
{
    return HookBehind<&PurchaseBillDialog>(PeltoModule::Purchase);
}

DialogHook<bool(SupplyProductInfo&, bool)>& SupplyProductEntryDialog()
{
    return HookBehind<&SupplyProductEntryDialog>(PeltoModule::Purchase);
}

DialogHook<void(TransactionInfo&)>& OrderReceiptsDialog()
{
    return HookBehind<&OrderReceiptsDialog>(PeltoModule::Finance);
}

DialogHook<void(const TransactionInfo&)>& OrderReceivablePlansDialog()
{
    return HookBehind<&OrderReceivablePlansDialog>(PeltoModule::Finance);
}

DialogHook<bool(std::vector<ColumnFieldInfo>&)>& OtherCostColumnsDialog()
{
    return HookBehind<&OtherCostColumnsDialog>(PeltoModule::Finance);
}

DialogHook<void()>& TargetSettingsDialog()
{
    return HookBehind<&TargetSettingsDialog>(PeltoModule::Team);
}

DialogHook<void(const AnnouncementInfo&)>& AnnouncementDialog()
{
    return HookBehind<&AnnouncementDialog>(PeltoModule::Team);
}

DialogHook<void(const std::vector<SmsRecipientInfo>&)>& MassSmsDialog()
{
    return HookBehind<&MassSmsDialog>(PeltoModule::Messaging);
}

DialogHook<void(const std::vector<MailRecipientInfo>&)>& MassMailDialog()
{
    return HookBehind<&MassMailDialog>(PeltoModule::Messaging);
}

DialogHook<void(int, QString&)>& PrintTemplateSettingsDialog()
{
    return HookBehind<&PrintTemplateSettingsDialog>(PeltoModule::Printing);
}
