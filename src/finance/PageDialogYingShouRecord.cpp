/*
 * Runs the customer editor's tab of receipts and payments. The constructor declares commands and
 * columns, LoadRows reads the customer's rows into m_records, and FillList shows them with their
 * totals. A new receipt goes into both m_records and the list control, after which RowsChanged
 * recounts from the list. A receipt needs a stored customer with an id, and IsCustomersRow decides
 * after an edit whether the row still belongs to the tab.
 */
#include "finance/PageDialogYingShouRecord.h"

#include "data/CurrentUser.h"
#include "finance/DialogYingShouRecord.h"
#include "finance/ReceiptListPage.h"
#include "finance/ReceiptLists.h"
#include "finance/ReceiptStore.h"
#include "lists/MessageRecordYingShouRecord.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

CPageDialogYingShouRecord::CPageDialogYingShouRecord(ICustomerEditorContext& editor, QWidget* parent)
    : CCustomerTabPage(editor, parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("财务记录");
    decl.layoutFile = QStringLiteral("PageYingshouRecord.ini");
    // The pickers restrict no query.
    // The totals line has a row of its own below the commands, so it is never squeezed.
    decl.strip = {FilterItem(PeriodFilter(0, {}, {}, PeriodFrom::MonthStart)),
                  QueryButton(),
                  StripButton({QStringLiteral("导出到Excel"), ListCommand::Export,
                               [this] {
                                   if (List()->GetRecords()->GetCount() == 0)
                                       ShowMessage(QStringLiteral("没有数据"));
                                   else
                                       OnExport();
                               }}),
                  StripButton({QStringLiteral("添加回款记录"), ListCommand::Add, [this] { OnAddReceipt(); }}),
                  StripButton({QStringLiteral("删除"), ListCommand::Delete}),
                  LineBreak(),
                  StatusLine()};
    decl.commands[ListCommand::Modify] = [this] { OnModifyRecord(); }; // the double-click
    decl.defineColumns = [] { return ReceiptColumns(); };
    decl.sheetName = QStringLiteral("收款记录");
    // The && keeps the delete from running with the id of an empty r when ReceiptOfRow finds no
    // receipt in the row.
    decl.remove.deleteOne = [](ReportRecord* record) {
        YingShouRecordInfo r;
        return ReceiptOfRow(record, &r) && DeleteYingShouRecord(r.yingshourecordid);
    };
    decl.remove.failedText = QStringLiteral("删除收支记录失败");
    BuildTab(std::move(decl));
    List()->SetMultipleSelection(true);
    connect(List(), &ReportControl::itemDoubleClicked, this, [this](ReportRecord* record, int) {
        if (record)
            RunCommand(ListCommand::Modify);
    });
}

bool CPageDialogYingShouRecord::LoadRows()
{
    std::vector<YingShouRecordInfo>* loaded = m_records.Start();
    // A customer without an id, or no login, counts as a successful load: no query runs and no
    // failure text appears.
    if (CustomerId() <= 0 || !g_currentUser.loggedIn)
        return true;
    // This && joins two SqlConditions into one with its parameters. The fixed yewutype = 0 has to
    // agree with IsCustomersRow, which applies the same test to edited rows.
    const SqlCondition where = CustomerCondition() && SqlCondition{QStringLiteral("yewutype = 0"), {}};
    if (!LoadYingShouRecords(where.sql, where.params, loaded)) {
        ShowMessage(QStringLiteral("查询数据库 yingshou失败"));
        return false;
    }
    // Newest first when the tab opens; "查询" keeps the database's order.
    if (!m_sortedOnce)
        SortByTime(*loaded, &YingShouRecordInfo::owetime, TimeOrder::NewestFirst);
    // Set only after a query that succeeded, so a failed first load leaves the newest-first order
    // to the next one.
    m_sortedOnce = true;
    return true;
}

void CPageDialogYingShouRecord::FillList()
{
    SetStatusText(FillReceiptList(List(), m_records));
}

void CPageDialogYingShouRecord::RowsChanged()
{
    SetStatusText(RefreshReceiptList(List()));
}

void CPageDialogYingShouRecord::OnAddReceipt()
{
    if (!IsAllowed(ListCommand::Add))
        return;
    if (!g_currentUser.IsAdministrator() && !g_currentUser.rights.editReceipts) {
        ShowMessage(QStringLiteral("你没有权限添加"));
        return;
    }
    if (!EnsureCustomerStored())
        return;
    // Read after EnsureCustomerStored has succeeded. The id is still checked, because the receipt
    // is tied to the customer by it.
    const CustomerInfo customer = Customer();
    if (CustomerId() <= 0) {
        ShowMessage(QStringLiteral("请先保存客户信息"));
        return;
    }
    CDialogYingShouRecord editor(this);
    // The company name identifies the payer; a customer without one is shown by its contact. The
    // presets must be complete before OnInitDialog.
    editor.counterpartyName = customer.companyname.isEmpty() ? customer.contactor : customer.companyname;
    editor.counterpartyId = CustomerId();
    editor.counterpartyKind = 0;
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return;
    // A receipt the user gave another payer is not the customer's: the tab does not list it.
    if (IsCustomersRow(editor.record)) {
        m_records.Rows().push_back(editor.record);
        List()->AddRecord(new CMessageRecordYingShouRecord(editor.record));
    }
    RowsChanged();
}

void CPageDialogYingShouRecord::OnModifyRecord()
{
    ModifyListedReceipt(List(), this, [this](const YingShouRecordInfo& r) { return IsCustomersRow(r); });
    // Runs whatever the editor's outcome was, so the totals also follow a row that has left the
    // list.
    RowsChanged();
}

bool CPageDialogYingShouRecord::IsCustomersRow(const YingShouRecordInfo& r) const
{
    // Without the id check, a row with customerid 0 would match a customer that has no id yet.
    return r.yewutype == 0 && r.customerid == CustomerId() && CustomerId() > 0;
}
