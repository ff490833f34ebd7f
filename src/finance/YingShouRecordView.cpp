/*
 * Lists receipts and payments, filtered by the strip and by the type and categories that
 * navigation sets. ApplyNavigation stores those two and reloads; LoadRows joins them with the
 * strip's filters and the user's visible rows and reads the result into m_records, from which
 * FillList builds the list and its status text. Adding, modifying and deleting work on the list's
 * own records, and RowsChanged then refreshes the status from the list alone.
 */
#include "finance/YingShouRecordView.h"

#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "finance/DialogPayRecord.h"
#include "finance/DialogYingShouRecord.h"
#include "finance/ReceiptListPage.h"
#include "finance/ReceiptLists.h"
#include "finance/ReceiptStore.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordYingShouRecord.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

#include <memory>

namespace {

// Turns the stored check states into filter entries. A row with a blank parent name is left out; a
// row named X becomes the entry X with the condition "checkstatus = ?" bound to X.
std::vector<ChoiceEntry> InvoiceStateEntries()
{
    std::vector<ChoiceEntry> entries;
    for (const TreeParamInfo& row : LoadTreeParameters(6, QStringLiteral("checkstatus")))
        if (row.dbname.compare(QStringLiteral("checkstatus"), Qt::CaseInsensitive) == 0 &&
            !row.parentname.trimmed().isEmpty())
            entries.push_back({row.name, {QStringLiteral("checkstatus = ?"), {row.name}}});
    return entries;
}

} // namespace

CYingShouRecord::CYingShouRecord(QWidget* parent) : CListPage(parent)
{
    FilterDecl invoice = ChoiceFilter(kInvoiceFilter, QStringLiteral("发票状态"), {});
    // The choices come from this loader, which is why the filter is declared with an empty entry
    // list.
    invoice.loadEntries = InvoiceStateEntries;
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CYingShouRecord");
    decl.layoutFile = QStringLiteral("YinshouRecord.ini");
    decl.strip = {
        FilterItem(PeriodFilter(kPeriodFilter, QStringLiteral("收款时间"), QStringLiteral("owetime"),
                                PeriodFrom::Today)),
        FilterItem(std::move(invoice)),
        FilterItem(MembersFilter(kHandlerFilter, QStringLiteral("经办人"), QStringLiteral("responspersion"))),
        FilterItem(TextFilter(kTextFilter, QStringLiteral("其他条件"), QStringLiteral("条件："),
                              {{QStringLiteral("编号"), QStringLiteral("recvno")},
                               {QStringLiteral("往来单位"), QStringLiteral("compname")},
                               {QStringLiteral("业务单号"), QStringLiteral("sellno")},
                               {QStringLiteral("添加人"), QStringLiteral("addpersion")},
                               {QStringLiteral("备注"), QStringLiteral("summary")}})),
        QueryButton(),
        WordWrapBox(),
        StatusLine()};
    decl.buttons = {{QStringLiteral("添加收支记录"), ListCommand::Add, [this] { OnAddRecord(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModifyRecord(); }},
                    {QStringLiteral("删除"), ListCommand::Delete},
                    {QStringLiteral("导出到Excel"), ListCommand::Export, [this] {
                         // Counts the rows now in the list, so a list emptied by deletes gets the
                         // message too.
                         if (List()->GetRecords()->GetCount() == 0)
                             ShowMessage(QStringLiteral("没有数据"));
                         else
                             OnExport();
                     }}};
    decl.defineColumns = [] { return ReceiptColumns(); };
    decl.sheetName = QStringLiteral("收款记录");
    decl.remove.deleteOne = [](ReportRecord* record) {
        YingShouRecordInfo r;
        // The && keeps a record that yields no receipt away from the delete. Each row is deleted
        // in a transaction of its own, so a later failure does not bring back rows deleted before
        // it.
        return ReceiptOfRow(record, &r) && DeleteYingShouRecord(r.yingshourecordid);
    };
    decl.remove.failedText = QStringLiteral("删除收支记录失败");
    Build(std::move(decl));
    List()->SetMultipleSelection(true);
    connect(List(), &ReportControl::itemDoubleClicked, this, [this](ReportRecord* record, int) {
        if (record)
            RunCommand(ListCommand::Modify);
    });
}

void CYingShouRecord::ApplyNavigation(const NavigationEntry& entry)
{
    // Both must be set before Reload, since LoadRows reads them to build its condition.
    typeFilter = entry.filter;
    categories = entry.values;
    Reload();
}

bool CYingShouRecord::LoadRows()
{
    std::vector<YingShouRecordInfo>* rows = m_records.Start();
    // Without a login nothing is queried, and the load still counts as successful, so no failure
    // message appears.
    if (!g_currentUser.loggedIn)
        return true;
    SqlCondition where = FilterCondition() && VisibleRows();
    where = where &&
            KindAndCategories(QStringLiteral("type"), typeFilter, QStringLiteral("yingshoutype"), categories);
    // With no filter on, the joined condition can be empty; "1 = 1" then stands in for it and
    // matches every row.
    if (!LoadYingShouRecords(where.isEmpty() ? QStringLiteral("1 = 1") : where.sql, where.params, rows)) {
        ShowMessage(QStringLiteral("查询数据库 yingshou失败"));
        return false;
    }
    return true;
}

void CYingShouRecord::FillList()
{
    SetStatusText(FillReceiptList(List(), m_records));
}

void CYingShouRecord::RowsChanged()
{
    SetStatusText(RefreshReceiptList(List()));
}

void CYingShouRecord::OnAddRecord()
{
    if (!g_currentUser.IsAdministrator() && !g_currentUser.rights.editReceipts) {
        ShowMessage(QStringLiteral("你没有权限添加"));
        return;
    }
    std::unique_ptr<CMoneyRecordEditor> editor;
    // Only the payments list (1) opens the payment editor; the receipts list (0) and the mixed one
    // (-1) both open the receipt editor.
    if (typeFilter == 1)
        editor = std::make_unique<CDialogPayRecord>(this);
    else
        editor = std::make_unique<CDialogYingShouRecord>(this);
    // Only the first category is preset: with A and B chosen, the new record starts with A. It is
    // set before OnInitDialog so that the initialisation can use it.
    if (!categories.isEmpty())
        editor->presetCategory = categories.front();
    editor->OnInitDialog();
    if (ExecModal(editor.get()) != IDOK)
        return;
    // The row is built from the record the editor holds after OK; no store call is made here.
    List()->AddRecord(new CMessageRecordYingShouRecord(editor->record));
    RowsChanged();
}

void CYingShouRecord::OnModifyRecord()
{
    // The status text is refreshed whatever the outcome, a cancelled edit included.
    ModifyListedReceipt(List(), this);
    RowsChanged();
}
