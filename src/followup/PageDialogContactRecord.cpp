/*
 * Shows and edits the contact records of the customer open in the surrounding editor. The
 * constructor declares the strip, commands and columns, and LoadRows and FillList then bring the
 * rows from the database into m_records and on into the list. Adding first makes sure that the
 * customer itself is stored, then stores the record and passes its summary to the editor. Changes
 * to single rows end in RowsChanged, which redraws and recounts without a query.
 */
#include "followup/PageDialogContactRecord.h"
#include "lists/ListTexts.h"

#include "common/CustomerTabPages.h"
#include "data/Catalogues.h"
#include "data/FollowupHelpers.h"
#include "data/RowTables.h"
#include "followup/ContactRecords.h"
#include "followup/DialogContactRecord.h"
#include "lists/ExcelExport.h"
#include "lists/MessageRecordContact.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

namespace {

// The company column starts hidden: every row is this customer's.
std::vector<ReportColumnInfo> PageDefinitions(const std::vector<ContactRecordColumnInfo>& catalogue)
{
    std::vector<ReportColumnInfo> defs = ContactRecordColumnDefinitions(catalogue);
    for (ReportColumnInfo& d : defs)
        if (d.fieldName.compare(QLatin1String("compname"), Qt::CaseInsensitive) == 0)
            d.shown = 0;
    return defs;
}

} // namespace

CPageDialogContactRecord::CPageDialogContactRecord(ICustomerEditorContext& editor, QWidget* parent)
    : CCustomerTabPage(editor, parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("联系记录");
    decl.layoutFile = QStringLiteral("PageDialogContactRecord.ini");
    // The pickers (this month) restrict no query.
    decl.strip = {FilterItem(PeriodFilter(0, {}, {}, PeriodFrom::MonthStart)),
                  QueryButton(),
                  StatusLine(),
                  WordWrapBox(),
                  StripButton({QStringLiteral("导出到Excel"), ListCommand::Export, [this] { OnExport(); }}),
                  StripButton({QStringLiteral("添加联系记录"), ListCommand::Add, [this] { OnAddRecord(); }}),
                  StripButton({QStringLiteral("删除"), ListCommand::Delete})};
    decl.commands[ListCommand::Modify] = [this] { OnModifyRecord(); }; // the double-click
    decl.defineColumns = [this] { return CatalogueColumns(false); };
    decl.currentColumns = [this] { return CatalogueColumns(true); };
    // The delete button in the strip has no handler of its own; the function for one record and
    // the failure text are supplied here.
    decl.remove.deleteOne = DeleteListedContactRecord;
    decl.remove.failedText = ContactDeleteFailedText();
    BuildTab(std::move(decl));
    SetStatusText(QStringLiteral("联系记录次数"));
    connect(List(), &ReportControl::itemDoubleClicked, this, &CPageDialogContactRecord::OnRowDblClick);
}

std::vector<ReportColumnInfo> CPageDialogContactRecord::CatalogueColumns(bool stored) const
{
    // The stored form reads the catalogue and hides the company column; the other form uses the
    // built-in columns and leaves that column as defined.
    return stored ? PageDefinitions(ContactRecordListCatalogue())
                  : ContactRecordColumnDefinitions(BuildContactRecordColumns());
}

bool CPageDialogContactRecord::LoadRows()
{
    const int id = CustomerId();
    // Without a customer id no query runs; the load still counts as successful and m_records stays
    // as it is.
    if (id <= 0)
        return true;
    const SqlCondition where = CustomerCondition() && OwnRowsCondition(Customer(), QStringLiteral("member"));
    // Loaded into a local vector first, so that a failed query leaves m_records and the sort flag
    // unchanged.
    std::vector<ContactRecordInfo> loaded;
    if (!QueryRowsWhere(where.sql, where.params, &loaded)) {
        ShowMessage(ContactQueryFailedText());
        return false;
    }
    // Newest contact first when the tab opens; "查询" keeps the database's order.
    if (!m_sortedOnce)
        SortByTime(loaded, &ContactRecordInfo::contacttime, TimeOrder::NewestFirst);
    // Set only after a successful query, so a failed first load does not use up the initial
    // sorting.
    m_sortedOnce = true;
    m_records = std::move(loaded);
    return true;
}

void CPageDialogContactRecord::FillList()
{
    List()->ResetContent();
    for (const ContactRecordInfo& r : m_records)
        List()->AddRecord(new CMessageRecordContactRecord(r));
    List()->Populate();
    SetStatusText(CountLineText(static_cast<int>(m_records.size())));
}

void CPageDialogContactRecord::RowsChanged()
{
    List()->Populate();
    // Counts the records in the list rather than m_records, so the status line matches what is on
    // screen.
    SetStatusText(CountLineText(List()->GetRecords()->GetCount()));
}

void CPageDialogContactRecord::OnAddRecord()
{
    // The right is checked first, so a user who may not add records does not cause the customer to
    // be stored.
    if (!IsAllowed(ListCommand::Add) || !EnsureCustomerStored())
        return;
    CustomerInfo customer = Customer();
    // A new customer may get its id only from the store above, so the id is asked for afresh and
    // put into the copy.
    customer.customerid = CustomerId();
    CDialogContactRecord editor;
    editor.ownerView = this;
    editor.ownerKind = 1;
    editor.contactorText = customer.contactor;
    editor.compnameText = customer.companyname;
    editor.customerId = customer.customerid;
    editor.presetCustomer = 1;
    editor.customer = customer;
    editor.contactors = Editor().Contactors();
    if (editor.contactors.empty()) {
        // The customer's own contact name stands for its primary contact person.
        ContactorInfo only;
        only.contactorname = customer.contactor;
        only.isprimary = 1;
        editor.contactors.push_back(only);
    }
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return;
    ContactRecordInfo added = editor.record;
    // Stored before anything is shown: when it fails, the list, the count and the editor's summary
    // stay unchanged. The address is passed so that the function can complete the record used
    // below.
    if (!StoreNewContactRecord(&added)) {
        ShowMessage(ContactSaveFailedText());
        return;
    }
    m_records.push_back(added);
    List()->AddRecord(new CMessageRecordContactRecord(added));
    Editor().SetContactSummary(ContactSummaryText(added));
    RowsChanged();
}

void CPageDialogContactRecord::OnRowDblClick(ReportRecord*, int itemIndex)
{
    // A negative index means that no cell was hit. The edit goes through the command table, which
    // leads to OnModifyRecord.
    if (itemIndex >= 0)
        RunCommand(ListCommand::Modify);
}

void CPageDialogContactRecord::OnModifyRecord()
{
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    // An empty selection is passed on as a null record; the list is redrawn only when the call
    // returns true.
    if (ModifyListedContactRecord(selected.empty() ? nullptr : selected.front(), this, 1))
        RowsChanged();
}

void CPageDialogContactRecord::OnExport()
{
    ExportListRecords(*List(), Columns(), ContactRecordSheetName());
}
