/*
 * Keeps three copies of a customer's contacts in step: the contactor table, the rows in m_records
 * and the host's list. Each handler that changes a contact writes the database first, touches the
 * rows only once that succeeded, and ends in FillList, which redraws the list and passes the rows
 * on to the host. A contact with id 0 has no stored row, so modifying, deleting or marking it
 * changes memory only. List row numbers serve directly as indexes into the rows.
 */
#include "customers/PageDialogContactor.h"

#include "common/CustomerTabPages.h"
#include "customers/CustomerContactHost.h"
#include "customers/DialogContactorInfo.h"
#include "data/CurrentUser.h"
#include "data/CustomerHelpers.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each column has a title, a function that yields the cell text and, for some, a sort order. For a
// primary contact a and an ordinary b, primaryFirst gives 0 - 1 = -1, which puts a first; its bool
// argument is ignored.
std::vector<PlainColumn<ContactorInfo>> ContactColumns()
{
    using C = ContactorInfo;
    // Turns a pointer to a QString member into a cell function. The inner lambda captures the
    // pointer by value, so it stays valid after this function returns.
    auto text = [](QString C::*member) { return [member](const C& c) { return c.*member; }; };
    // Primary rows come first whichever way the column is sorted.
    auto primaryFirst = [](const C& a, const C& b, bool) { return (b.isprimary != 0) - (a.isprimary != 0); };
    return {
        {QStringLiteral("联系人姓名"), text(&C::contactorname)},
        {QStringLiteral("主联系人"),
         [](const C& c) { return c.isprimary != 0 ? QStringLiteral("是") : QStringLiteral("否"); },
         primaryFirst},
        {QStringLiteral("性别"), text(&C::sex)},
        {QStringLiteral("生日"), text(&C::birthday), SheetCellOrder::Date},
        {QStringLiteral("所在部门"), text(&C::department)},
        {QStringLiteral("职位"), text(&C::position)},
        {QStringLiteral("家庭电话"), text(&C::phone)},
        {QStringLiteral("手机"), text(&C::mobilephone)},
        {QStringLiteral("电子邮件"), text(&C::email)},
        {QStringLiteral("QQ"), text(&C::qq)},
        {QStringLiteral("MSN"), text(&C::msn)},
        {QStringLiteral("家庭地址"), text(&C::homeaddr)},
        {QStringLiteral("邮编"), text(&C::zip)},
        {QStringLiteral("爱好"), text(&C::favorite)},
        {QStringLiteral("备注"), text(&C::summary)},
    };
}

} // namespace

CPageDialogContactor::CPageDialogContactor(ICustomerEditorContext& editor, ICustomerContactHost* host,
                                           QWidget* parent)
    : QWidget(parent), m_editor(editor), m_host(host)
{
    auto button = [this](const QString& text, void (CPageDialogContactor::*slot)()) {
        auto* b = new QPushButton(text, this);
        // Push buttons inside a QDialog are auto-default, so without this Enter in a surrounding
        // dialog could press one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    addButton = button(QStringLiteral("添加联系人"), &CPageDialogContactor::OnAddContactor);
    deleteButton = button(QStringLiteral("删除联系人"), &CPageDialogContactor::OnDeleteContactor);
    primaryButton = button(QStringLiteral("设置主联系人"), &CPageDialogContactor::OnSetPrimary);
    exportButton = button(QStringLiteral("导出到Excel"), &CPageDialogContactor::OnExport);
    contactList = new CStripeListCtrl(this);
    contactList->SetSingleSelection(true);
    // the buttons in a row above the list
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    for (QPushButton* b : {addButton, deleteButton, primaryButton, exportButton}) {
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(3);
    layout->addLayout(buttons);
    layout->addWidget(contactList, 1);
    connect(contactList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnModifyContactor(index.isValid() ? index.row() : -1); });
    // Has to exist before OnInitDialog runs, since that method and FillList use m_records without
    // a check.
    m_records = std::make_unique<CPlainRecords<ContactorInfo>>(
        contactList, ConfigPath(QStringLiteral("PageDialogContactor.ini")), ContactColumns());
    OnInitDialog();
}

CPageDialogContactor::~CPageDialogContactor()
{
    // The child widgets are destroyed later, by the base class, so the list still exists while its
    // settings are saved.
    m_records->SaveSettings();
}

void CPageDialogContactor::OnInitDialog()
{
    m_records->Open();
    const int id = m_editor.CustomerId();
    // A customer that is not stored yet has an id below 1 and nothing to load; the rows then stay
    // as they are.
    if (id > 0)
        m_records->rows = LoadContactors(id);
    FillList();
    // The export button stays enabled for a read-only customer. The handlers for adding and
    // modifying test the flag again themselves, as a double click does not pass through a button.
    const bool readOnly = m_editor.IsReadOnly();
    addButton->setEnabled(!readOnly);
    deleteButton->setEnabled(!readOnly);
    primaryButton->setEnabled(!readOnly);
}

int CPageDialogContactor::SelectedRow() const
{
    // Only the first selected row counts. The size check covers a list that still shows more rows
    // than the vector holds, as happens in FillList just after a deletion.
    const std::vector<int> selected = contactList->GetSelectedRows();
    if (selected.empty() || selected.front() >= static_cast<int>(m_records->rows.size()))
        return -1;
    return selected.front();
}

void CPageDialogContactor::FillList()
{
    // The selected person stays selected across the refill (found again by id).
    const int selected = SelectedRow();
    // Taken before Fill, because the row number may belong to someone else afterwards. An id of 0
    // means there is nobody to look for.
    const int selectedId = selected >= 0 ? m_records->rows[static_cast<size_t>(selected)].contactorid : 0;
    m_records->Fill();
    for (size_t r = 0; selectedId > 0 && r < m_records->rows.size(); ++r)
        if (m_records->rows[r].contactorid == selectedId)
            contactList->SelectOnly(static_cast<int>(r));
    // The host is not called for an empty list and keeps what it was last given.
    if (m_host && !m_records->rows.empty())
        m_host->SetContactors(m_records->rows);
}

void CPageDialogContactor::OnAddContactor()
{
    if (m_editor.IsReadOnly())
        return;
    // Contacts are stored with a customer id, so the customer must be saved first. After that the
    // rows are taken anew from the host, or from the table when there is no host.
    if (m_editor.CustomerId() < 1) {
        // The person is not added this time: the user adds again once the customer is stored.
        if (AskToSaveCustomer(m_editor)) {
            m_records->rows = m_host ? m_host->Contactors() : LoadContactors(m_editor.CustomerId());
            FillList();
        }
        return;
    }
    CDialogContactorInfo dialog(this);
    // Set before OnInitDialog, which is called by hand here ahead of ExecModal.
    dialog.existing = m_records->rows;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    ContactorInfo person = dialog.contactor;
    // The customer comes from the editor, not from the dialog. A new contact starts as not
    // primary; OnSetPrimary is the way to mark it.
    person.customerid = m_editor.CustomerId();
    person.isprimary = 0;
    if (InsertContactorOfStoredCustomer(person) != 1) {
        ShowMessage(QStringLiteral("添加联系人失败"));
        return;
    }
    // Read directly after the insert, before another insert can change it. Later updates, deletes
    // and the reselection in FillList depend on this id.
    person.contactorid = static_cast<int>(GetLastInsertId());
    m_records->rows.push_back(person);
    FillList();
}

void CPageDialogContactor::OnModifyContactor(int row)
{
    // Covers the -1 that the double-click handler passes for an invalid index.
    if (row < 0 || row >= static_cast<int>(m_records->rows.size())) {
        contactList->clearSelection();
        return;
    }
    // Done before the read-only test, so a double click still selects the row when editing is
    // barred.
    contactList->SelectOnly(row);
    if (m_editor.IsReadOnly())
        return;
    CDialogContactorInfo dialog(this);
    // The person as stored now: the tab's copy is as old as the tab, and the dialog leaves the
    // primary mark (set from this tab or another window) as it is.
    dialog.contactor = StoredRowOf(m_records->rows[static_cast<size_t>(row)]);
    dialog.editingFlag = 1;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    const ContactorInfo& person = dialog.contactor;
    // Any result other than one updated row counts as failure and leaves the tab's copy as it was.
    if (person.contactorid > 0 && UpdateRow(person) != 1) {
        ShowMessage(QStringLiteral("修改联系人失败"));
        return;
    }
    m_records->rows[static_cast<size_t>(row)] = person;
    FillList();
    // The name may have been edited, so the editor's contact name has to follow if this is the
    // primary contact.
    if (person.isprimary != 0 && m_host)
        m_host->SetContactName(person.contactorname);
}

void CPageDialogContactor::OnDeleteContactor()
{
    const int row = SelectedRow();
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择你需要删除的项"));
        return;
    }
    // Counts the rows of the tab, so the last remaining contact can't be deleted, whether it is
    // stored or not.
    if (m_records->rows.size() <= 1) {
        ShowMessage(QStringLiteral("至少需要保留一个联系人"));
        return;
    }
    const ContactorInfo person = m_records->rows[static_cast<size_t>(row)];
    if (person.contactorid > 0 &&
        !g_localDb.Execute(QStringLiteral("delete from contactor where contactorid = ?"),
                           {person.contactorid})) {
        ShowMessage(QStringLiteral("删除联系人失败"));
        return;
    }
    // FillList then reads the old selection against the shortened vector, so the contact that
    // moved up gets selected: after deleting row 1 of three, that is the former row 2. After
    // deleting the last row, FillList finds no one to reselect.
    m_records->rows.erase(m_records->rows.begin() + row);
    FillList();
}

void CPageDialogContactor::OnSetPrimary()
{
    const int row = SelectedRow();
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择需要指定的项"));
        return;
    }
    const ContactorInfo chosen = m_records->rows[static_cast<size_t>(row)];
    if (chosen.contactorid > 0) {
        bool stored = false;
        {
            DbTransaction transaction;
            // The chain stops at the first failure, so Commit is reached only when both updates
            // worked. The order matters: clearing the whole customer after setting the mark would
            // wipe it again. The inner block ends the transaction object before a message box can
            // open.
            stored =
                transaction.ok() &&
                g_localDb.Execute(QStringLiteral("update contactor set isprimary = 0 where customerid = ?"),
                                  {chosen.customerid}) &&
                g_localDb.Execute(QStringLiteral("update contactor set isprimary = 1 where contactorid = ?"),
                                  {chosen.contactorid}) &&
                transaction.Commit();
        }
        if (!stored) {
            ShowMessage(QStringLiteral("设置主联系人失败"));
            return;
        }
    }
    // Repeats in memory what the two updates did in the table, leaving exactly one primary row.
    for (ContactorInfo& person : m_records->rows)
        person.isprimary = 0;
    m_records->rows[static_cast<size_t>(row)].isprimary = 1;
    if (m_host)
        m_host->SetContactName(chosen.contactorname);
    FillList();
}

void CPageDialogContactor::OnExport()
{
    m_records->Export(&RightsInfo::exportCustomers, QStringLiteral("联系人"));
}
