/*
 * Holds the hook objects through which modules open each other's dialogs. An accessor hands its
 * own address to HookBehind, which makes the hook on the first call, enters it in the list of
 * MadeHooks and returns the same object from then on. SaveDialogHooks walks that list to record
 * what is installed and to put it back later.
 */
#include "common/DialogHooks.h"

#include <cstddef>
#include <vector>

namespace {

// Every hook made so far, in the order they were made, for SaveDialogHooks.
struct MadeHook
{
    // Records the dialog installed at the time of the call and returns a function that installs it
    // again.
    std::function<std::function<void()>()> save;
    std::function<void()> uninstall;
};

std::vector<MadeHook>& MadeHooks()
{
    // A local static is built on first use, so the list is ready even for an accessor called
    // during the start-up of another source file.
    static std::vector<MadeHook> hooks;
    return hooks;
}

// The one hook object behind an accessor, made on first use.
template <auto Accessor> auto& HookBehind(PeltoModule server)
{
    // Each accessor address gives its own instantiation and so its own static hook, even where two
    // signatures are equal. The initialiser runs once, which keeps the list free of duplicates.
    static auto& hook = [server]() -> auto&
    {
        // decltype does not evaluate the call, so naming the accessor here causes no recursion.
        // The lambdas below need no capture because made is static.
        static std::remove_reference_t<decltype(Accessor())> made(server);
        MadeHooks().push_back({[] { return made.Save(); }, [] { made.Install({}); }});
        return made;
    }
    ();
    return hook;
}

} // namespace

std::function<void()> SaveDialogHooks()
{
    std::vector<std::function<void()>> restore;
    for (const MadeHook& hook : MadeHooks())
        restore.push_back(hook.save());
    // The list is captured by copy, so the result can be called repeatedly and after this function
    // has returned.
    return [restore] {
        for (const std::function<void()>& put : restore)
            put();
        // Hooks are only ever appended, so those past the saved count are newer. With 3 hooks at
        // saving and 5 now, 0 to 2 are restored and 3 and 4 uninstalled.
        for (std::size_t i = restore.size(); i < MadeHooks().size(); ++i)
            MadeHooks()[i].uninstall();
    };
}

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

// Has the same signature as AddCustomerDialog, so the compiler would accept that name in the
// template argument, and both accessors would then share one hook.
DialogHook<bool(QWidget*, CustomerInfo&, const std::function<void()>&)>& ModifyCustomerDialog()
{
    return HookBehind<&ModifyCustomerDialog>(PeltoModule::Customers);
}

// Until installed, Open yields an empty string, the same as an editor that left no summary;
// IsInstalled tells the two apart.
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

// The folder is passed on by reference, so the dialog writes straight into the caller's string.
DialogHook<void(int, QString&)>& PrintTemplateSettingsDialog()
{
    return HookBehind<&PrintTemplateSettingsDialog>(PeltoModule::Printing);
}
