#pragma once

#include "common/Modules.h"
#include "data/CustomerRows.h"

#include <QString>

#include <functional>
#include <span>
#include <vector>

class QWidget;

// The tab pages of the customer editor ("客户信息"), registered by caption so that the modules
// that own a page's records add it without the editor changing.
//
// A module registers its page in its Register<Module>Module() function:
//
//     RegisterCustomerTabPage(QStringLiteral("联系记录"), [](ICustomerEditorContext& editor, QWidget* parent)
//     {
//         return new CPageDialogContactRecord(editor, parent);
//     });
//
// The editor builds its tab strip from CustomerTabPages() (the captions in their default order,
// which customerTabHide.ini reorders and hides) and makes each page with CreateCustomerTabPage the
// first time its tab is shown. A caption nobody registered gets a page naming its module.

// What a page may ask of the editor that hosts it. The editor outlives its pages.
class ICustomerEditorContext
{
public:
    // The stored customer's id; 0 while the customer is new. A page that needs a stored customer
    // calls SaveCustomer (through AskToSaveCustomer) and reads the id again afterwards.
    virtual int CustomerId() const = 0;
    // The customer as the form shows it now (the editor reads its fields first), the id included.
    virtual CustomerInfo CurrentCustomer() = 0;
    // Stores a new customer with its primary contact person at once, so that a page can add a
    // record under it; true when the customer is stored (CustomerId() is then its id). The editor
    // shows its own message when the form's checks or the insert fail.
    virtual bool SaveCustomer() = 0;
    // True when the editor only shows the customer: pages list records but change and delete
    // nothing, and add only what MayAddRecords allows.
    virtual bool IsReadOnly() const = 0;
    // Whether a page may add the member's own records (contact records, quotations, orders) under
    // the customer: always in an editor that may change the customer, and in a read-only one when
    // the customer is shared with the member (his own records on a shared customer).
    virtual bool MayAddRecords() const { return !IsReadOnly(); }
    // The customer's contact persons as the editor holds them (loaded when it opened, kept up to
    // date by its contact-person tab); a page offers them when it adds a record for the customer.
    // The editor without such a list offers none.
    virtual std::vector<ContactorInfo> Contactors() const { return {}; }
    // The contact-record tab tells the editor what the contact record it just added said
    // ("内容: ...", "结果: ..."; empty when it said nothing). The editor hands the last one to
    // whoever opened it (CustomerEditorDialog): a schedule opened from its customer link is
    // finished with it.
    // An editor that opened on its own keeps nothing.
    virtual void SetContactSummary(const QString& summary) {}

protected:
    ~ICustomerEditorContext() = default;
};

// Whether a tab lists only the current member's own rows of the customer: the customer is shared
// with him (IsSharedWith, the one share rule) and he may not see what others added to shared
// customers. Every tab of the editor decides "own rows only" here.
bool CustomerTabShowsOwnRowsOnly(const CustomerInfo& customer);

// Asks "客户信息没有保存请保存后再添加" (Yes/No) and on Yes saves the customer; true when it is
// stored now. A page calls it when its customer has no id yet, before adding a record under it,
// and goes on adding under the new id when it returns true.
bool AskToSaveCustomer(ICustomerEditorContext& editor);

// A new page for the editor (owned by parent). Never null.
using CustomerTabPageFactory = std::function<QWidget*(ICustomerEditorContext& editor, QWidget* parent)>;

// Sets the page of a caption; a later registration replaces it, an empty factory removes it.
void RegisterCustomerTabPage(const QString& caption, CustomerTabPageFactory factory);
bool IsCustomerTabPageRegistered(const QString& caption);
// Takes the registered pages as they are now; calling the result puts exactly them back.
std::function<void()> SaveCustomerTabPages();

// The registered page of the caption, or a page naming the module that serves it.
QWidget* CreateCustomerTabPage(const QString& caption, ICustomerEditorContext& editor, QWidget* parent);

// One tab of the editor: its caption and the module whose page it shows.
struct CustomerTabInfo
{
    const char16_t* caption;
    PeltoModule server;
};

// The eight tabs in their default order: 联系人, 交易记录, 联系记录, 报价记录, 投诉记录,
// 售后回访记录, 合同/文档记录, 财务记录.
std::span<const CustomerTabInfo> CustomerTabPages();
