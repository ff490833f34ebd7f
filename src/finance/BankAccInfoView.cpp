/*
 * Lists the bank accounts the current user may see with their balances for a chosen period, and
 * lets accounts be added and deleted. LoadRows reads the accounts and has ComputeAccountBalances
 * fill in their figures; FillList then turns what LoadRows left in m_accounts and m_totals into
 * list records and the status line. The constructor declares the page, and its add and delete
 * buttons work through the callbacks given there.
 */
#include "finance/BankAccInfoView.h"

#include "common/DatePicker.h"
#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/ScopedLookups.h"
#include "finance/BankAccountStore.h"
#include "finance/DialogBankAccInfo.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordBankAcc.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

namespace {

std::vector<ReportColumnInfo> AccountColumns()
{
    return CaptionColumns({u"账号名称", u"开户名", u"开户行", u"银行账号", u"期初余额", u"本期收入",
                           u"本期支出", u"期末余额", u"所属部门", u"币种", u"查看人", u"备注"});
}

// A record of another type gives 0, which the delete callback takes as no account and answers with
// its failure message.
int AccountIdOf(ReportRecord* record)
{
    auto* r = dynamic_cast<CMessageRecordBankAcc*>(record);
    if (!r)
        return 0;
    BankAccInfo account;
    r->GetInfo(r->GetIndex(), &account);
    return account.bankaccinfoid;
}

} // namespace

CBankAccInfoView::CBankAccInfoView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CBankAccInfoView");
    decl.layoutFile = QStringLiteral("bankaccinfo.ini");
    decl.strip = {FilterItem(PeriodFilter(kPeriodFilter, QString(), QString(), PeriodFrom::MonthStart)),
                  QueryButton(),
                  StripButton({QStringLiteral("添加账户"), ListCommand::Add, [this] { OnAddAccount(); }}),
                  StripButton({QStringLiteral("删除账户"), ListCommand::Delete}),
                  StripButton({QStringLiteral("导出到Excel"), ListCommand::Export}),
                  WordWrapBox(),
                  StatusLine()};
    decl.defineColumns = AccountColumns;
    decl.sheetName = QStringLiteral("账号明细");
    decl.emptyExportText = QStringLiteral("没有数据");
    decl.remove.question =
        QStringLiteral("您确定要删除？删除之后与之关联的收款记录，付款记录将一并删除, 请慎删");
    decl.remove.deleteOne = [](ReportRecord* record) {
        const int id = AccountIdOf(record);
        if (id > 0 && DeleteBankAccount(id))
            return true;
        ShowMessage(QStringLiteral("删除账户失败"));
        return false;
    };
    Build(std::move(decl));
    List()->SetMultipleSelection(true);
}

bool CBankAccInfoView::LoadRows()
{
    // Both are reset before the login test, so that without a user, or after a failed query, the
    // page holds no accounts and zero totals instead of those of an earlier load.
    m_accounts.clear();
    m_totals = AccountBalances();
    if (!g_currentUser.loggedIn)
        return true;
    bool read = false;
    std::vector<BankAccInfo> accounts = LoadVisibleBankAccounts(&read);
    if (!read) {
        ShowMessage(QStringLiteral("查询数据库bankaccinfo失败"));
        return false;
    }
    const CStripFilter* period = Filter(kPeriodFilter);
    const QString from = period->FirstDay().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = period->LastDay().toString(QStringLiteral("yyyy-MM-dd"));
    // The accounts are kept even when a sum fails: their balances are then 0, and the false result
    // reports the failure.
    const bool summed = ComputeAccountBalances(accounts, from, to, &m_totals);
    m_accounts = std::move(accounts);
    return summed;
}

void CBankAccInfoView::FillList()
{
    List()->ResetContent();
    for (const BankAccInfo& a : m_accounts)
        List()->AddRecord(new CMessageRecordBankAcc(a));
    List()->Populate();
    // The totals of the accounts' rows, not of their rounded figures.
    SetStatusText(
        QStringLiteral("账户期初总金额为: %1, 本期收入: %2, 本期支出: %3, 当前余额: %4")
            .arg(m_totals.opening.Text(), m_totals.in.Text(), m_totals.out.Text(), m_totals.closing.Text()));
}

// Anyone who sees the accounts may open a new one.
void CBankAccInfoView::OnAddAccount()
{
    CDialogBankAccInfo dialog(this);
    // IDOK alone is not enough: the record must also carry the id of a stored row, since deleting
    // it later goes by that id.
    if (ExecModal(&dialog) != IDOK || dialog.record.bankaccinfoid <= 0)
        return;
    List()->AddRecord(new CMessageRecordBankAcc(dialog.record));
    RowsChanged();
}
