/*
 * Lists the transfers between accounts and lets the user add, change and delete them. The
 * constructor declares the filters, buttons and delete callback and hands them to Build. LoadRows
 * fills m_transfers from the filters' condition, and FillList turns those rows into records and a
 * status line. Adding and modifying change the list's records but not m_transfers, so RowsChanged
 * sums the records again instead of the loaded rows.
 */
#include "finance/BankAccChangeView.h"

#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/ScopedLookups.h"
#include "data/StoredAmountSum.h"
#include "finance/BankAccountStore.h"
#include "finance/DialogBankAccChange.h"
#include "lists/ListColumns.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordBankAccChange.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

namespace {

std::vector<ReportColumnInfo> TransferColumns()
{
    return CaptionColumns({u"调拨时间", u"调拨金额", u"调出账户", u"调入账户", u"添加人", u"备注"});
}

QString TransferTotalsText(int count, const StoredAmountSum& total)
{
    return QStringLiteral("数目: %1 转账总额: %2").arg(count).arg(total.Text());
}

} // namespace

CBankAccChangeView::CBankAccChangeView(QWidget* parent) : CListPage(parent)
{
    FilterDecl period =
        PeriodFilter(kPeriodFilter, QString(), QStringLiteral("proctime"), PeriodFrom::MonthStart);
    period.label = QStringLiteral("转账时间：");
    FilterDecl out = ChoiceFilter(kOutAccountFilter, QString(), {});
    out.label = QStringLiteral("转出账号：");
    // Both account filters share AccountEntries and differ only in the column, so each entry
    // brings its own finished condition and LoadRows need not look at the accounts chosen.
    out.loadEntries = [this] { return AccountEntries(QStringLiteral("outbankid")); };
    FilterDecl in = ChoiceFilter(kInAccountFilter, QString(), {});
    in.label = QStringLiteral("转入账号：");
    in.loadEntries = [this] { return AccountEntries(QStringLiteral("inbankid")); };

    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CBankAccChangeView");
    decl.layoutFile = QStringLiteral("bankacchange.ini");
    decl.strip = {FilterItem(std::move(period)),
                  FilterItem(std::move(out)),
                  FilterItem(std::move(in)),
                  QueryButton(),
                  WordWrapBox(),
                  StatusLine()};
    decl.buttons = {{QStringLiteral("添加转账"), ListCommand::Add, [this] { OnAdd(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModify(); }},
                    {QStringLiteral("删除"), ListCommand::Delete},
                    {QStringLiteral("导出到Excel"), ListCommand::Export}};
    decl.defineColumns = TransferColumns;
    decl.sheetName = QStringLiteral("转账明细");
    decl.emptyExportText = QStringLiteral("没有数据");
    // A record of another class makes the cast give null and counts as not deleted.
    decl.remove.deleteOne = [](ReportRecord* record) {
        auto* r = dynamic_cast<CMessageRecordBankAccChange*>(record);
        if (!r)
            return false;
        BankAccChangeInfo transfer;
        r->GetInfo(r->GetIndex(), &transfer);
        return DeleteTransfer(transfer.bankaccchangeid);
    };
    decl.remove.failedText = QStringLiteral("删除转账记录失败");
    Build(std::move(decl));
    List()->SetMultipleSelection(true);
}

std::vector<ChoiceEntry> CBankAccChangeView::AccountEntries(const QString& column)
{
    // Each call also refreshes m_accounts. LoadRows loads nothing while that list is empty, so the
    // entries have to be loaded before the rows.
    m_accounts = LoadVisibleBankAccounts();
    std::vector<ChoiceEntry> entries;
    // The entry for all accounts still names the visible ids in its condition; an empty condition
    // would let in transfers of accounts the user may not see. With a single account it would
    // select the same rows as that account's own entry, so it is left out.
    if (m_accounts.size() > 1)
        entries.push_back({QStringLiteral("全部"), IdInCondition(column, AccountIds(m_accounts))});
    for (const BankAccInfo& a : m_accounts)
        entries.push_back({a.accname, {column + QStringLiteral(" = ?"), {a.bankaccinfoid}}});
    return entries;
}

bool CBankAccChangeView::LoadRows()
{
    // Clearing first means a failed query leaves no rows of the previous filter behind. Having no
    // login or no visible account is an empty result, not a failure.
    m_transfers.clear();
    if (!g_currentUser.loggedIn || m_accounts.empty())
        return true;
    const SqlCondition where = FilterCondition();
    std::vector<BankAccChangeInfo> loaded;
    // The query needs some condition text, so an empty filter becomes one that holds for every
    // row.
    if (!QueryRowsWhere(where.isEmpty() ? QStringLiteral("1 = 1") : where.sql, where.params, &loaded)) {
        ShowMessage(QStringLiteral("查询数据库 bankaccchange失败"));
        return false;
    }
    m_transfers = std::move(loaded);
    return true;
}

void CBankAccChangeView::FillList()
{
    List()->ResetContent();
    StoredAmountSum total;
    for (const BankAccChangeInfo& t : m_transfers) {
        List()->AddRecord(new CMessageRecordBankAccChange(t));
        total += t.chanagemoney;
    }
    List()->Populate();
    SetStatusText(TransferTotalsText(static_cast<int>(m_transfers.size()), total));
}

void CBankAccChangeView::RowsChanged()
{
    List()->Populate();
    const ReportRecords* records = List()->GetRecords();
    StoredAmountSum total;
    // Cell 1 is the amount 调拨金额, counting from 0 in TransferColumns. A column put in before it
    // would need this index moved too. A record that is no CMessageRecord adds nothing to the
    // total but is still counted.
    for (int i = 0; i < records->GetCount(); ++i)
        if (auto* r = dynamic_cast<const CMessageRecord*>(records->GetAt(i)))
            total += r->CellNumber(1);
    SetStatusText(TransferTotalsText(records->GetCount(), total));
}

void CBankAccChangeView::OnAdd()
{
    if (!g_currentUser.IsAdministrator() && !g_currentUser.rights.editReceipts) {
        ShowMessage(QStringLiteral("你没有权限添加"));
        return;
    }
    CDialogBankAccChange dialog(this);
    dialog.OnInitDialog();
    // An OK without a positive id adds no record, since there would be no stored transfer behind
    // it.
    if (ExecModal(&dialog) != IDOK || dialog.record.bankaccchangeid <= 0)
        return;
    List()->AddRecord(new CMessageRecordBankAccChange(dialog.record));
    RowsChanged();
}

void CBankAccChangeView::OnModify()
{
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    // The list allows several selected records, but only the first of them is edited.
    auto* record = selected.empty() ? nullptr : dynamic_cast<CMessageRecordBankAccChange*>(selected.front());
    if (!record) {
        ShowMessage(PleaseSelectText());
        return;
    }
    CDialogBankAccChange dialog(this);
    // The dialog gets its record before OnInitDialog runs; when adding, it starts with its default
    // one.
    record->GetInfo(record->GetIndex(), &dialog.record);
    dialog.record = StoredRowOf(dialog.record);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) == IDOK)
        record->SetInfo(record->GetIndex(), dialog.record);
    // This runs after a cancel too, where it sums unchanged records and shows the same total.
    RowsChanged();
}
