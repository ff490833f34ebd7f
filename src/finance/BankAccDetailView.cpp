/*
 * Lists the money put into and taken out of the accounts, with totals, and lets the user edit the
 * direct entries. LoadRows turns the filters into an AccountFlowQuery and fills m_rows; FillList
 * then sets a row store over m_rows and adds one record per row, tied to it by index. Since the
 * records read through that store, the old rows must be handed to it before new ones are loaded.
 * Lines that come from receipts, payments or transfers are turned away by IsDirectEntry before a
 * change or delete.
 */
#include "finance/BankAccDetailView.h"

#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/ScopedLookups.h"
#include "data/StoredAmountSum.h"
#include "finance/BankAccountStore.h"
#include "finance/DialogBankAccDirectProc.h"
#include "lists/ListColumns.h"
#include "lists/ListTexts.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

#include <QLineEdit>

namespace {

std::vector<ReportColumnInfo> FlowColumns()
{
    return CaptionColumns({u"存取时间", u"类别", u"存入金额", u"取出金额", u"账户名称", u"操作人", u"备注"});
}

// The sums of the cents the stored amounts show; what is left is the one less the other.
QString FlowTotalsText(int count, const StoredAmountSum& in, const StoredAmountSum& out)
{
    // With 1500.00 in and 200.50 out, 1299.50 is left; the figure is negative when more was taken
    // out than put in.
    return QStringLiteral("数目: %1, 存入: %2, 取出: %3, 剩余金额: %4")
        .arg(count)
        .arg(in.Text(), out.Text(), (in.Rounded() - out.Rounded()).Text());
}

// Whether the line may be changed here: only direct entries; the others say where they are kept.
bool IsDirectEntry(const BankAccDetailInfo& line)
{
    // The message is shown here, so callers just stop on false. A line with both fields set gets
    // the message about receipts and payments, because fromrecord is tested first.
    if (line.fromrecord != 0) {
        ShowMessage(QStringLiteral("非直接入账，不能查看修改，如需修改，请到对应的收款，付款记录中修改"));
        return false;
    }
    if (line.genid != 0) {
        ShowMessage(QStringLiteral("该记录由账间转账生成，如需修改，请到“账间转账”中修改"));
        return false;
    }
    return true;
}

} // namespace

CBankAccDetailView::CBankAccDetailView(QWidget* parent) : CListPage(parent)
{
    FilterDecl account = ChoiceFilter(kAccountFilter, QString(), {});
    account.label = QStringLiteral("账户名称：");
    // These entries carry no condition; LoadRows works out the account from the position. The
    // order must therefore follow m_accounts: with several accounts the first entry means all and
    // account i stands at i + 1, while a single account stands at 0.
    account.loadEntries = [this] {
        m_accounts = LoadVisibleBankAccounts();
        std::vector<ChoiceEntry> entries;
        if (m_accounts.size() > 1)
            entries.push_back({QStringLiteral("全部"), {}});
        for (const BankAccInfo& a : m_accounts)
            entries.push_back({a.accname, {}});
        return entries;
    };
    // LoadRows takes the position less 1 as the query's kind, so the order of these three entries
    // matters.
    FilterDecl kind = ChoiceFilter(
        kKindFilter, QString(),
        {{QStringLiteral("全部"), {}}, {QStringLiteral("存入"), {}}, {QStringLiteral("取出"), {}}});
    kind.label = QStringLiteral("收支：");
    // The edit is made when the filter calls this with its host widget, and m_summaryEdit is set
    // only from then on. The host is its Qt parent and deletes it.
    FilterDecl summary = CustomFilter(kSummaryFilter, [this](QWidget* host) {
        m_summaryEdit = new QLineEdit(host);
        m_summaryEdit->setMinimumWidth(m_summaryEdit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 12);
        return m_summaryEdit;
    });
    summary.caption = QStringLiteral("收支备注");

    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CBankAccDetailView");
    decl.layoutFile = QStringLiteral("bankaccdetail.ini");
    decl.strip = {
        FilterItem(PeriodFilter(kPeriodFilter, QStringLiteral("时间"), QString(), PeriodFrom::Today)),
        FilterItem(std::move(account)),
        FilterItem(std::move(kind)),
        FilterItem(std::move(summary)),
        QueryButton(),
        WordWrapBox(),
        StatusLine()};
    decl.buttons = {{QStringLiteral("添加账户流水"), ListCommand::Add, [this] { OnAddEntry(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModifyEntry(); }},
                    {QStringLiteral("删除"), ListCommand::Delete},
                    {QStringLiteral("导出到Excel"), ListCommand::Export}};
    decl.defineColumns = FlowColumns;
    decl.sheetName = QStringLiteral("存取明细");
    decl.emptyExportText = QStringLiteral("没有数据");
    decl.remove.deleteOne = [](ReportRecord* record) {
        auto* r = dynamic_cast<CMessageRecordBankAccDetail*>(record);
        if (!r)
            return false;
        BankAccDetailInfo line;
        r->GetInfo(r->GetIndex(), &line);
        // A refused line has had its message from IsDirectEntry, while a failed delete gets its
        // own below.
        if (!IsDirectEntry(line))
            return false;
        if (DeleteDirectEntry(line.bankproclistid))
            return true;
        ShowMessage(QStringLiteral("删除账户流水失败"));
        return false;
    };
    Build(std::move(decl));
    List()->SetMultipleSelection(true);
    connect(List(), &ReportControl::itemDoubleClicked, this, &CBankAccDetailView::OnListDblClick);
}

bool CBankAccDetailView::LoadRows()
{
    // the records still listed go on showing the rows they were made from
    if (m_shown)
        m_shown->Keep(std::move(m_rows));
    // Letting go of the store here also keeps a second load from handing rows to the same store
    // again.
    m_shown.reset();
    // A vector that was moved from has no promised contents, so it is cleared before it is filled
    // again. The early return below then leaves the view with no rows.
    m_rows.clear();
    if (!g_currentUser.loggedIn || m_accounts.empty())
        return true;
    AccountFlowQuery query;
    const int account = Filter(kAccountFilter)->CurrentIndex();
    // With three accounts, index 2 picks m_accounts[1] and index 0 takes the ids of all three. A
    // single account is at index 0 itself. An index of -1, nothing selected, leaves accountIds
    // empty in both cases.
    if (m_accounts.size() == 1 || account > 0) {
        const size_t at = m_accounts.size() == 1 ? 0 : static_cast<size_t>(account - 1);
        if (account >= 0 && at < m_accounts.size())
            query.accountIds = {m_accounts[at].bankaccinfoid};
    } else if (account == 0) {
        query.accountIds = AccountIds(m_accounts);
    }
    // Position 0 (全部) gives -1, 1 (存入) gives 0 and 2 (取出) gives 1.
    query.kind = Filter(kKindFilter)->CurrentIndex() - 1;
    const CStripFilter* period = Filter(kPeriodFilter);
    // The two days are filled in whether or not the period is on; this flag carries the filter's
    // on or off state to the query.
    query.dated = period->IsOn();
    query.fromDay = period->FirstDay().toString(QStringLiteral("yyyy-MM-dd"));
    query.toDay = period->LastDay().toString(QStringLiteral("yyyy-MM-dd"));
    if (Filter(kSummaryFilter)->IsOn())
        query.summaryText = m_summaryEdit->text().trimmed();
    return LoadAccountFlow(query, &m_rows);
}

void CBankAccDetailView::FillList()
{
    List()->ResetContent();
    // the records make their cells from the rows when they are first drawn or asked for
    m_shown = std::make_shared<BankAccDetailRowStore>(&m_rows);
    StoredAmountSum in, out;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // The index is the row's place in m_rows, so while m_shown reads from that vector its rows
        // must not be reordered or removed.
        List()->AddRecord(new CMessageRecordBankAccDetail(m_shown, static_cast<int>(i)));
        in += m_rows[i].inmoneynum;
        out += m_rows[i].outmoneynum;
    }
    List()->Populate();
    SetStatusText(FlowTotalsText(static_cast<int>(m_rows.size()), in, out));
}

void CBankAccDetailView::RowsChanged()
{
    List()->Populate();
    const ReportRecords* records = List()->GetRecords();
    StoredAmountSum in, out;
    // Cells 2 and 3 are 存入金额 and 取出金额, counting from 0 in FlowColumns, and must be changed here
    // when those columns move. Summing the records rather than m_rows takes in entries added since
    // the load.
    for (int i = 0; i < records->GetCount(); ++i)
        if (auto* r = dynamic_cast<const CMessageRecord*>(records->GetAt(i))) {
            in += r->CellNumber(2);
            out += r->CellNumber(3);
        }
    SetStatusText(FlowTotalsText(records->GetCount(), in, out));
}

void CBankAccDetailView::OnAddEntry()
{
    if (!g_currentUser.IsAdministrator() && !g_currentUser.rights.editReceipts) {
        ShowMessage(QStringLiteral("你没有权限添加"));
        return;
    }
    CDialogBankAccDirectProc dialog(this);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK || dialog.record.bankproclistid <= 0)
        return;
    // The new entry has no place in m_rows, so its record is made from the dialog's row instead of
    // from the store and an index.
    List()->AddRecord(new CMessageRecordBankAccDetail(dialog.record));
    RowsChanged();
}

void CBankAccDetailView::OnModifyEntry()
{
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    auto* record = selected.empty() ? nullptr : dynamic_cast<CMessageRecordBankAccDetail*>(selected.front());
    if (!record) {
        ShowMessage(PleaseSelectText());
        return;
    }
    BankAccDetailInfo line;
    record->GetInfo(record->GetIndex(), &line);
    // The check comes before the dialog is built, so a line kept elsewhere is never opened for
    // editing.
    if (!IsDirectEntry(line))
        return;
    CDialogBankAccDirectProc dialog(this);
    dialog.record = StoredRowOf(line);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) == IDOK) {
        // The change goes to the record and to m_rows alike. Without the second, the next LoadRows
        // would hand the store a row with the old values.
        record->SetInfo(record->GetIndex(), dialog.record);
        // the loaded row changes with its record
        for (BankAccDetailInfo& row : m_rows)
            if (row.fromrecord == 0 && row.bankproclistid == dialog.record.bankproclistid)
                row = dialog.record;
    }
    RowsChanged();
}

void CBankAccDetailView::OnListDblClick(ReportRecord* record, int)
{
    // Going through RunCommand lets a double click take the path of the Modify command, which the
    // button uses as well; a null record is ignored.
    if (record)
        RunCommand(ListCommand::Modify);
}
