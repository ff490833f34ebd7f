#pragma once

#include "common/CustomerTabPages.h"
#include "common/PlacedForm.h"
#include "customers/CustomerContactHost.h"
#include "customers/CustomerEditRules.h"
#include "data/CustomerRows.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <ranges>
#include <vector>

class CCustomerTabControl;
class CDropTreeCombo;
class QComboBox;

// One tab of the editor: its position, caption, page (made the first time it is shown), shown
// flag and which of the eight pages it is (its place in CustomerTabPages()).
struct TabPageInfo
{
    int order = 0;
    QString caption;
    QWidget* page = nullptr;
    int isshow = 1;
    int pageKind = 0;
};

// The entries of the customer form, read as customer catalogue rows (listctrlcolumns).
using CustomerFieldRows =
    decltype(std::views::transform(std::declval<const std::vector<ColumnFieldInfo>&>(), &CustomerColumnRow));

// "客户信息": the modal customer editor. The upper part holds the fields of the customer column
// catalogue (listctrlcolumns), placed by the form layout (customerposset.ini), the lower part
// the tab pages about the customer (registered in common/CustomerTabPages.h) in the order and
// visibility of customerTabHide.ini.
//
// Most callers use the functions at the end of this file. Running the dialog directly:
//
//     CCustomerEdit editor(parent);
//     editor.modifyFlag = 1;          // 0 (default): a new customer
//     editor.record = customer;       // the stored customer
//     editor.customerId = customer.customerid;
//     editor.readOnly = !MayModifyCustomer(customer.seller);
//     if (ExecModal(&editor) == IDOK) { CustomerInfo confirmed = editor.results.front(); ... }
//
// After IDOK `results` holds one customer. Its customerid is the stored customer's id when
// editing, 0 for a new customer the caller has to insert, or the id a tab page's early save gave
// it. A stored customer (edited, or saved early) is written by OK itself: only the fields the
// user changed, with the primary contact person's name, in one transaction; when that fails the
// editor says so and stays open. Tab pages write their own records at once, so they stay written
// after IDCANCEL too.
class CCustomerEdit : public QDialog, public ICustomerEditorContext, public ICustomerContactHost
{
    Q_OBJECT

    // The form's controls by id, its catalogue entries, value lists and their "..." editors, and
    // its layout file (made before the members that look at its entries).
    CPlacedForm m_form;

public:
    explicit CCustomerEdit(QWidget* parent = nullptr);
    ~CCustomerEdit() override;

    // Inputs, set before the run.
    int modifyFlag = 0;    // 1: edits the stored customer in record
    CustomerInfo record;   // the customer; the working copy while the dialog runs
    int customerId = 0;    // the stored customer's id (0 for a new one)
    bool readOnly = false; // shows the customer without letting it be changed (pages too)

    // Output.
    std::vector<CustomerInfo> results;

    // The values of the fields without a control: the current member and now for a new
    // customer, the stored values when editing.
    QString seller;
    QString processor;
    QString isshare;
    QString addtime;
    QString begowntime;
    double accbalance = 0.0;

    // The form's entries (the catalogue as read at opening followed by the twelve layout entries,
    // with their control ids and rectangles), seen as rows of the customer catalogue.
    const CustomerFieldRows fields;
    std::vector<TabPageInfo> tabRecords;
    int currentTab = 2;
    QRect windowRect;
    QString layoutIniPath;
    QString tabIniPath;
    // The customer's contact persons (loaded at opening; the contact-person tab keeps them).
    std::vector<ContactorInfo> contactors;
    // Set by the contact-records tab for each contact record added there; read by the schedule
    // views after the editor closed.
    QString contactSummary;

    // Opening and layout.
    void OnInitDialog();
    void FillChoiceLists();
    void LoadForm();
    void CaptureDefaultLayout();
    void LoadLayoutFromIni();
    void ApplyLayout();
    void ApplyVisibility();
    void LayoutFrame();

    // Tabs.
    void LoadTabSettings();
    void BuildTabStrip();
    void OnSelChangeTab(int position);
    void ShowCurrentTab();
    void PlaceTabPages();
    // The captions of the tab strip, left to right; the page on display (null before opening).
    QStringList TabCaptions() const;
    QWidget* CurrentPage() const;
    QString CurrentPageCaption() const;

    // Reading, checking and saving (ICustomerEditorContext::SaveCustomer stores early).
    void ReadForm();
    void CollectCustomer();
    void OnOK();
    // The customer the form shows now: record with the shown fields taken from their controls.
    CustomerInfo FormCustomer() const;

    // Settings commands.
    void OnColumnSettings();
    // Stores the catalogue the form holds; false after "保存客户列设置失败" when nothing was.
    bool SaveColumnCatalogue(const QStringList& clearedChoices);
    void OnLayoutDesign();
    void OnTabSettings();
    // command: the "..." button's id (1566, 1316, 1317, 1318, 1568).
    void OnEditFieldValues(int command);
    void OnEditAreaValues();

    // The control of an id (null when the form has none), and a field's catalogue entry.
    QWidget* Control(int id) const;
    ColumnFieldInfo* FieldEntry(const QString& dbname);

    // ICustomerEditorContext.
    int CustomerId() const override;
    CustomerInfo CurrentCustomer() override;
    bool SaveCustomer() override;
    bool IsReadOnly() const override { return readOnly; }
    bool MayAddRecords() const override;

    // ICustomerContactHost.
    std::vector<ContactorInfo> Contactors() const override { return contactors; }
    void SetContactors(const std::vector<ContactorInfo>& rows) override { contactors = rows; }
    void SetContactName(const QString& name) override;
    void SetContactSummary(const QString& summary) override { contactSummary = summary; }

Q_SIGNALS:
    // The column settings changed the catalogue: lists that show customers rebuild their columns.
    void columnCatalogueChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CDropTreeCombo* AreaTree() const;
    CCustomerTabControl* TabControl() const;
    void FillAreaTree(bool keepShown);
    void SelectArea(const QString& area);
    void ApplyReadOnly();
    // The frame rectangle (screen) the layout file names, kept on a screen.
    void MoveToWindowRect();
    // Checks, right and primary contact of OnOK and SaveCustomer; false after a message.
    bool RunChecks(int ownId);

    QMap<int, QString> m_storedCaptions; // catalogue captions as stored, by row id
    // The stored customer as the form showed it when it opened (or when a page stored it early):
    // OK writes only what differs from it. Pages read the form into record, so this is kept apart.
    CustomerInfo m_storedCustomer;
    QSize m_defaultSize;
    bool m_initialised = false;
};

// --- Opening the editor --------------------------------------------------------------------

// Adds a customer: the editor on a new customer, then (unless a tab page stored it early) the
// customer and its primary contact person are inserted. True with the stored customer; false
// when the user cancelled or the insert failed (after "插入客户到数据库中失败").
// columnsChanged runs when the user changed the column catalogue in the editor.
bool AddCustomerThroughEditor(QWidget* parent, CustomerInfo* stored,
                              const std::function<void()>& columnsChanged = {});

// Edits a stored customer: opens read-only for a member who may not change the customer
// (MayModifyCustomer); the editor's OK stores the changes. True with the customer as stored now;
// false when the user cancelled.
bool ModifyCustomerThroughEditor(QWidget* parent, CustomerInfo* customer,
                                 const std::function<void()>& columnsChanged = {});
// The same for the customer of an id; false without a message when there is no such customer.
bool ModifyCustomerThroughEditor(QWidget* parent, int customerid, CustomerInfo* saved,
                                 const std::function<void()>& columnsChanged = {});
// The editor on the customer of an id, opened from another module's link: stored on OK like a
// modify; returns what the last contact record added on its contact-record tab said, whatever
// the result (empty when none, or when there is no such customer).
QString EditStoredCustomer(QWidget* parent, int customerid);
