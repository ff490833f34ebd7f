#pragma once

#include "common/Modules.h"
#include "data/CustomerRows.h"
#include "data/InventoryRows.h"
#include "data/PurchaseRows.h"
#include "data/SalesRows.h"
#include "data/TeamRows.h"

#include <QString>
class QWidget;

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// Dialogs that one module opens from another it may not include: a lower module opening a
// higher one's dialog (the order list opening the finance module's receipts), or a module opening
// a dialog of the shell. Each dialog has one named, typed hook below, served by one module.
//
// The serving module installs its dialog in its Register<Module>Module() function:
//
//     TargetSettingsDialog().Install([] {
//         CDialogTargetSet dialog;
//         ExecModal(&dialog);
//     });
//
// and the opening module calls the hook like a function:
//
//     OrderReceiptsDialog().Open(order); // the order comes back with the receipts recorded
//
// Until the serving module has installed it, Open shows "<module>模块尚未完成" (common/Modules.h)
// and returns a neutral result: false, an empty value, in/out arguments left as they were.
// A caller that has something better to offer tests IsInstalled() first.
//
// A new hook: declare its accessor here with its contract (who opens it, who serves it, what
// goes in and comes back) and define it in DialogHooks.cpp with the serving module.

template <class Signature> class DialogHook;

template <class R, class... Args> class DialogHook<R(Args...)>
{
public:
    using Function = std::function<R(Args...)>;

    explicit DialogHook(PeltoModule server) : m_server(server) {}
    DialogHook(const DialogHook&) = delete;
    DialogHook& operator=(const DialogHook&) = delete;

    // Installs the dialog; an empty function uninstalls it.
    void Install(Function open) { m_open = std::move(open); }
    bool IsInstalled() const { return static_cast<bool>(m_open); }
    // Takes the installed dialog as it is now; calling the result installs it again.
    std::function<void()> Save()
    {
        return [this, saved = m_open] { m_open = saved; };
    }
    PeltoModule Server() const { return m_server; }

    R Open(Args... args) const
    {
        if (m_open)
            return m_open(std::forward<Args>(args)...);
        ShowModuleNotBuilt(m_server);
        if constexpr (!std::is_void_v<R>)
            return R{};
    }

private:
    PeltoModule m_server;
    Function m_open;
};

// What the in-storage bill editor ("入库单") is given and gives back.
struct InStorageBillEdit
{
    InStorageBillInfo bill;           // in and out
    std::vector<InStorageInfo> lines; // in and out
    QString addPerson;                // "填单人"
    QString linkedPurchase;           // "关联采购"
    bool storedBill = false;          // a bill already stored (only then may it be changed)
    bool viewOnly = false;            // hides "直接入库", "修改" and "提交库管入库"
    bool stockedIn = false;           // out: ended with "直接入库" (else "提交库管入库")
};

// What the out-storage bill editor ("出库单") is given and gives back.
struct OutStorageBillEdit
{
    OutStorageBillInfo bill;          // in and out (the status it chose)
    std::vector<InStorageInfo> lines; // in and out (quantities in outnum)
    bool storedBill = false;
    bool viewOnly = false;   // hides "直接出库", "修改" and "提交库管出库"
    bool stockedOut = false; // out: ended with "直接出库" (else "提交库管出库")
};

// The send state a recipient starts with.
inline QString RecipientNotSentText()
{
    return QStringLiteral("未发送");
}

// One recipient of a mass SMS, handed from the customer list to the messaging module.
struct SmsRecipientInfo
{
    QString status = RecipientNotSentText();
    QString mobile;
    QString company;        // replaces "#单位名称#"
    QString content;        // the text sent to this recipient, made by the SMS dialog
    QString contactName;    // replaces "#联系人#"
    QString expressCompany; // replaces "#物流公司#"
    QString expressNumber;  // replaces "#物流单号#"
};

// One recipient of a mass e-mail, handed from the customer list to the messaging module.
struct MailRecipientInfo
{
    QString contactName;
    QString company;
    QString status = RecipientNotSentText();
    QString address;
};

// --- Served by the shell ---------------------------------------------------------------------

// "显示界面设置": the navigation items with tick boxes. User mode (rightsMode false): rows are the
// items offered, checkedIds the ticked ones; rights mode (the rights editor): every item is
// offered and rows are the ticked ones. True when confirmed, with rows the ticked items.
// Takes every hook's dialog as it is now; calling the result installs exactly them again (a hook
// first used since is uninstalled).
std::function<void()> SaveDialogHooks();

DialogHook<bool(bool rightsMode, std::vector<ModuleShowInfo>& rows, const std::vector<int>& checkedIds)>&
ModuleDisplayDialog();

// --- Served by customers ---------------------------------------------------------------------

// The customer chooser ("查找客户" in chooser mode): true with the picked customer.
DialogHook<bool(CustomerInfo& chosen)>& ChooseCustomerDialog();
// The customer editor ("客户信息"), opened by the customer list's add and modify commands.
// Add: the editor on a new customer, which is then stored with its primary contact person; true
// with the stored customer (its id set), false when cancelled or not stored (after the message).
// Modify: the editor on a stored customer, which is then updated (read-only for a member who may
// not change it); true with the customer as stored, false when cancelled or not written.
// columnsChanged runs when the user changed the customer columns inside the editor.
DialogHook<bool(QWidget* parent, CustomerInfo& stored, const std::function<void()>& columnsChanged)>&
AddCustomerDialog();
DialogHook<bool(QWidget* parent, CustomerInfo& customer, const std::function<void()>& columnsChanged)>&
ModifyCustomerDialog();
// The customer editor ("客户信息") on a stored customer, opened from a link of another module (a
// contact record's contact name, a schedule's customer, an uncontacted customer). On OK it stores
// the customer's own fields with the editor's usual checks and rights; its tab pages store their
// own records whatever the result. Returns the contact summary the contact-record tab left
// (ICustomerEditorContext::SetContactSummary): empty when no contact record was added.
DialogHook<QString(int customerid)>& CustomerEditorDialog();

// --- Served by delivery ----------------------------------------------------------------------

// The deliveries of one order (or its delivery plans when planMode), opened from the order list;
// the order comes back with its delivered state brought up to date.
DialogHook<void(TransactionInfo& order, bool planMode)>& OrderDeliveriesDialog();
// The delivered lines of one order ("发货明细").
DialogHook<void(const TransactionInfo& order)>& OrderDeliveryLinesDialog();

// --- Served by inventory ---------------------------------------------------------------------

// The stock bill editors, opened by products, sales and purchase features. True on OK; the
// caller stores what comes back.
DialogHook<bool(InStorageBillEdit& edit)>& InStorageBillDialog();
DialogHook<bool(OutStorageBillEdit& edit)>& OutStorageBillDialog();

// --- Served by purchase ----------------------------------------------------------------------

// A stored purchase bill ("采购信息") with its lines, shown from a product's purchases.
DialogHook<void(const PurchaseInfo& purchase, const std::vector<PurchaseProductInfo>& lines)>&
PurchaseBillDialog();
// One supplier's entry for a product ("供应商产品信息"), opened from the product editor's suppliers
// tab: a new entry (editMode false; the caller fills in the product's id, name, number, specs and
// type) or an edit of the entry. True on OK with the entry as edited; the caller writes it.
DialogHook<bool(SupplyProductInfo& entry, bool editMode)>& SupplyProductEntryDialog();

// --- Served by finance -----------------------------------------------------------------------

// The receipts of one order ("收款列表"), opened from the order list; the order comes back with
// its received amounts and paid state brought up to date.
DialogHook<void(TransactionInfo& order)>& OrderReceiptsDialog();
// The receivable plans of one order ("收款计划").
DialogHook<void(const TransactionInfo& order)>& OrderReceivablePlansDialog();
// "额外成本与收入": the other costs and incomes of order lines (each entry's caption, shown flag
// and its category "成本" or "收入"), opened by the order editor. True on OK with the entries as
// edited; the caller stores them.
DialogHook<bool(std::vector<ColumnFieldInfo>& columns)>& OtherCostColumnsDialog();

// --- Served by team --------------------------------------------------------------------------

// "目标设置", opened by the dashboard.
DialogHook<void()>& TargetSettingsDialog();
// One announcement shown read-only ("公告"), opened by the dashboard.
DialogHook<void(const AnnouncementInfo& announcement)>& AnnouncementDialog();

// --- Served by messaging ---------------------------------------------------------------------

// Mass SMS (the gateway login first) and mass e-mail to the given recipients, opened by the
// customer list. Nothing comes back.
DialogHook<void(const std::vector<SmsRecipientInfo>& recipients)>& MassSmsDialog();
DialogHook<void(const std::vector<MailRecipientInfo>& recipients)>& MassMailDialog();

// --- Served by printing ----------------------------------------------------------------------

// "打印模板": the templates of one bill kind (0 orders, 1 quotations, 3 deliveries, 4 out-storage,
// 5 returns, 6 complaints, 7 purchases, 8 in-storage), from which the designer is opened.
// templateFolder is the form's folder going in and the one the dialog holds coming back.
DialogHook<void(int billKind, QString& templateFolder)>& PrintTemplateSettingsDialog();
