/*
 * Lists advances received and paid with their deducted and remaining amounts, and lets the user
 * add, change, delete and draw on them. LoadRows fills m_advances for FillList, but later changes
 * go straight into the list's records, so RowsChanged sums those. Both ways of deducting pass
 * through MayDeduct, open a dialog whose store callback writes to the database, and then reload
 * the row. The stores report separately when deductions forbid a change or when too little is
 * left, and the view words those messages.
 */
#include "finance/PreShouFuAddView.h"

#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/StoredAmountSum.h"
#include "finance/AdvanceStore.h"
#include "finance/DialogDecPreRecvPay.h"
#include "finance/DialogPayRecord.h"
#include "finance/DialogPrePayShouInfo.h"
#include "finance/DialogRecvFeesRecords.h"
#include "finance/DialogYingShouRecord.h"
#include "finance/ReceiptLists.h"
#include "lists/ListColumns.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordPrePayShou.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace {

// Serves both as the button's caption and as the key by which the constructor finds that button
// again.
const QString kDeductCaption = QStringLiteral("抵扣预收预付");

std::vector<ReportColumnInfo> AdvanceColumns()
{
    const std::pair<const char*, QString> columns[] = {{"prepayshouno", QStringLiteral("预收预付编号")},
                                                       {"owetime", QStringLiteral("处理时间")},
                                                       {"compname", QStringLiteral("关联单位")},
                                                       {"prepayshoutype", QStringLiteral("类别目录")},
                                                       {"preshoumoney", QStringLiteral("预收金额")},
                                                       {"prepaymoney", QStringLiteral("预付金额")},
                                                       {"dectotal", QStringLiteral("已抵扣金额")},
                                                       {"candecmoney", QStringLiteral("可抵扣金额")},
                                                       {"summary", QStringLiteral("用途")},
                                                       {"responspersion", QStringLiteral("对应成员")},
                                                       {"sellno", QStringLiteral("关联单据")},
                                                       {"paymethod", QStringLiteral("支付方式")},
                                                       {"assbankacc", QStringLiteral("对应账户")},
                                                       {"addpersion", QStringLiteral("添加人")},
                                                       {"addtime", QStringLiteral("添加时间")}};
    std::vector<ReportColumnInfo> out;
    int cell = 0;
    // The cell number follows the order of the table above, so inserting or moving an entry
    // renumbers the cells after it. The 0 and 10 below mean prepayshouno and sellno and would have
    // to move along.
    for (const auto& [field, caption] : columns) {
        const bool number = cell == 0 || cell == 10; // "YS: 20260320-001" shown whole
        out.push_back(ListColumn(field, caption, cell++, 1, number ? 140 : 100));
    }
    return out;
}

// Copies the advance out of a list row. For a null record or one of another type it returns false
// and leaves out untouched.
bool AdvanceOfRow(ReportRecord* record, PrePayShouInfo* out)
{
    auto* r = dynamic_cast<CMessageRecordPrePayShou*>(record);
    if (!r)
        return false;
    r->GetInfo(r->GetIndex(), out);
    return true;
}

// Running totals for the status line. FillList feeds them from the loaded rows and RowsChanged
// from the list's records, so both produce the same wording.
struct AdvanceSums
{
    int count = 0;
    StoredAmountSum received, paid, deducted, deductible;

    void Add(const PrePayShouInfo& a)
    {
        ++count;
        received += a.preshoumoney;
        paid += a.prepaymoney;
        deducted += a.deductedmoney;
        deductible += a.deductiblemoney;
    }
    QString Text() const
    {
        return QStringLiteral("%1, 预收金额: %2, 预付金额: %3, 已经抵扣: %4, 可以抵扣: %5")
            .arg(CountLineText(count), received.Text(), paid.Text(), deducted.Text(), deductible.Text());
    }
};

// "总: %.2f, 可抵扣: %.2f" of an advance.
QString AdvanceInfoText(const PrePayShouInfo& a)
{
    return QStringLiteral("总: %1, 可抵扣: %2")
        .arg(Money::FromDouble(AdvanceAmount(a)).Text(), Money::FromDouble(a.deductiblemoney).Text());
}

// need is the positive amount asked for; callers holding a negative deduction turn its sign first.
QString BeyondLeftText(double need, Money left)
{
    return QStringLiteral("抵扣的金额: %1, 大于可以抵扣的金额: %2, 不能抵扣")
        .arg(Money::FromDouble(need).Text(), left.Text());
}

} // namespace

CPreShouFuAddView::CPreShouFuAddView(QWidget* parent) : CListPage(parent)
{
    FilterDecl period = PeriodFilter(kPeriodFilter, QString(), QStringLiteral("owetime"), PeriodFrom::Today);
    period.label = QStringLiteral("预收预付时间");
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CPreShouFuAddView");
    decl.layoutFile = QStringLiteral("Preshoufuaddview.ini");
    decl.strip = {FilterItem(std::move(period)),
                  QueryButton(),
                  FilterItem(TextFilter(kTextFilter, QStringLiteral("其他条件"), QStringLiteral("条件："),
                                        {{QStringLiteral("关联单位"), QStringLiteral("compname")},
                                         {QStringLiteral("对应成员"), QStringLiteral("responspersion")},
                                         {QStringLiteral("用途"), QStringLiteral("summary")}})),
                  WordWrapBox(),
                  LineBreak(),
                  StatusLine()}; // the long totals line has a row of its own
    decl.buttons = {{QStringLiteral("添加预收预付"), ListCommand::Add, [this] { OnAddRecord(); }},
                    {kDeductCaption, ListCommand::None, [this] { OnDeductByRecord(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModifyRecord(); }},
                    {QStringLiteral("删除"), ListCommand::Delete, {}},
                    {QStringLiteral("导出到Excel"), ListCommand::Export, [this] {
                         if (List()->GetRecords()->GetCount() == 0)
                             ShowMessage(QStringLiteral("没有数据"));
                         else
                             OnExport();
                     }}};
    decl.defineColumns = [] { return AdvanceColumns(); };
    decl.sheetName = QStringLiteral("预收预付记录");
    // The question comes first, also with nothing selected (then nothing is deleted and the totals
    // are recounted); the last selected first; the walk stops at the first advance something drew
    // on (those deleted before it stay deleted).
    decl.remove.stopAtFailure = true;
    decl.remove.deleteOne = [this](ReportRecord* record) {
        PrePayShouInfo a;
        // A row that holds no advance also returns false, which ends the walk because
        // stopAtFailure is set.
        if (!AdvanceOfRow(record, &a))
            return false;
        // The two refusals get different texts: one tells the user that deductions exist, the
        // other that the database write failed.
        switch (DeleteAdvance(a.prepayshouid)) {
        case AdvanceWrite::Stored:
            return true;
        case AdvanceWrite::HasDeductions:
            ShowMessage(QStringLiteral("已有抵扣记录不能删除"));
            break;
        case AdvanceWrite::Failed:
            ShowMessage(QStringLiteral("删除预收预付失败"));
            break;
        }
        return false;
    };
    Build(std::move(decl));
    List()->SetMultipleSelection(true);

    // "抵扣预收预付" is split: the main part deducts by a receipt or payment, the arrow offers both.
    deductButton = Button(kDeductCaption);
    // The button exists only once Build has run, so the arrow is created here and shares its
    // parent widget.
    deductArrow = new QToolButton(deductButton->parentWidget());
    deductArrow->setArrowType(Qt::DownArrow);
    deductArrow->setToolTip(QStringLiteral("收支抵扣 / 直接抵扣"));
    // Searches the parent's box layouts for the one that holds the button, as indexOf gives -1 in
    // the others.
    for (QBoxLayout* column : deductButton->parentWidget()->findChildren<QBoxLayout*>()) {
        if (column->indexOf(deductButton) < 0)
            continue;
        auto* split = new QHBoxLayout;
        split->setSpacing(0);
        // The split row is inserted while the button still marks its place. Were the button
        // removed first, indexOf would return -1 and the position would be lost.
        column->insertLayout(column->indexOf(deductButton), split);
        column->removeWidget(deductButton);
        split->addWidget(deductButton, 1);
        split->addWidget(deductArrow);
        // Stops at once, since the button now sits in the new layout and has no other place to be
        // found.
        break;
    }
    connect(deductArrow, &QToolButton::clicked, this, &CPreShouFuAddView::OnDeductMenu);
    connect(List(), &ReportControl::itemDoubleClicked, this, [this](ReportRecord* record, int) {
        if (record)
            OnShowDeductions();
    });
}

void CPreShouFuAddView::ApplyNavigation(const NavigationEntry& entry)
{
    // Both fields must be set before Reload, because ListCondition reads them. OnAddRecord later
    // takes its default kind and category from them.
    inOutType = entry.filter;
    categories = entry.values;
    categories.removeDuplicates();
    Reload();
}

SqlCondition CPreShouFuAddView::ListCondition() const
{
    // Each && joins SqlConditions: the strip's filters, the rows the user may see, and the kind
    // and categories chosen in the navigation.
    return FilterCondition() && VisibleRows() &&
           KindAndCategories(QStringLiteral("inouttype"), inOutType, QStringLiteral("prepayshoutype"),
                             categories);
}

bool CPreShouFuAddView::LoadRows()
{
    // Cleared before the login check, so a load without a login ends with an empty list and not
    // with the previous rows.
    m_advances.clear();
    if (!g_currentUser.loggedIn)
        return true;
    if (!LoadAdvances(ListCondition(), &m_advances)) {
        ShowMessage(QStringLiteral("查询数据库 prepayshou失败"));
        return false;
    }
    return true;
}

void CPreShouFuAddView::FillList()
{
    List()->ResetContent();
    AdvanceSums sums;
    for (const PrePayShouInfo& a : m_advances) {
        List()->AddRecord(new CMessageRecordPrePayShou(a));
        sums.Add(a);
    }
    List()->Populate();
    SetStatusText(sums.Text());
}

void CPreShouFuAddView::RowsChanged()
{
    List()->Populate();
    // Sums are taken from the records because added and changed advances are written there and not
    // into m_advances. Records that hold no advance are skipped.
    AdvanceSums sums;
    const ReportRecords* records = List()->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        PrePayShouInfo a;
        if (AdvanceOfRow(records->GetAt(i), &a))
            sums.Add(a);
    }
    SetStatusText(sums.Text());
}

// With several rows selected, the first one returned counts. An empty selection or a row of
// another type brings up the request to select, and *record is set only on success.
bool CPreShouFuAddView::SelectedAdvance(ReportRecord** record, PrePayShouInfo* advance) const
{
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    if (selected.empty() || !AdvanceOfRow(selected.front(), advance)) {
        ShowMessage(PleaseSelectText());
        return false;
    }
    *record = selected.front();
    return true;
}

// Reads the advance again from the database, since a deduction changes its remaining amount there
// and not in the row. When the record is no advance or the load fails, the row keeps what it
// shows.
void CPreShouFuAddView::RefreshRow(ReportRecord* record, int prepayshouid)
{
    PrePayShouInfo stored;
    if (auto* row = dynamic_cast<CMessageRecordPrePayShou*>(record);
        row && LoadAdvance(prepayshouid, &stored))
        row->SetInfo(row->GetIndex(), stored);
}

void CPreShouFuAddView::OnAddRecord()
{
    if (!g_currentUser.IsAdministrator() && !g_currentUser.rights.editReceipts) {
        ShowMessage(QStringLiteral("你没有权限添加"));
        return;
    }
    CDialogPrePayShouInfo dialog(this);
    // Only a navigation filter of 1 presets kind 1; every other value, including one that selects
    // no single kind, presets 0.
    dialog.defaultKind = inOutType == 1 ? 1 : 0;
    if (!categories.isEmpty())
        dialog.defaultCategory = categories.front();
    dialog.store = [](PrePayShouInfo& a) {
        if (StoreNewAdvance(a))
            return true;
        ShowMessage(QStringLiteral("保存预收预付失败"));
        return false;
    };
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    // Uses dialog.record after the store callback has run on it, so the row shows the advance as
    // it was saved.
    List()->AddRecord(new CMessageRecordPrePayShou(dialog.record));
    RowsChanged();
}

void CPreShouFuAddView::OnModifyRecord()
{
    ReportRecord* record = nullptr;
    PrePayShouInfo advance;
    if (!SelectedAdvance(&record, &advance))
        return;
    // The advance as stored now: the row does not show every column (the invoice fields).
    LoadAdvance(advance.prepayshouid, &advance);
    CDialogPrePayShouInfo dialog(this);
    dialog.isModify = 1;
    dialog.record = advance;
    // The dialog is captured by reference because the callback has to close it when deductions
    // forbid the change.
    dialog.store = [&dialog](PrePayShouInfo& a) {
        switch (StoreChangedAdvance(a)) {
        case AdvanceWrite::Stored:
            return true;
        case AdvanceWrite::HasDeductions:
            ShowMessage(QStringLiteral("已有抵扣记录不能修改"));
            dialog.reject(); // nothing of it may change
            return false;
        case AdvanceWrite::Failed:
            break;
        }
        ShowMessage(QStringLiteral("保存预收预付失败"));
        return false;
    };
    dialog.OnInitDialog();
    if (ExecModal(&dialog) == IDOK) {
        // SelectedAdvance succeeded only because this record passed the dynamic_cast to the same
        // type.
        auto* row = static_cast<CMessageRecordPrePayShou*>(record);
        row->SetInfo(row->GetIndex(), dialog.record);
    } else {
        // Covers cancelling as well as the refusal over deductions. The advance may have been
        // drawn on since the list was loaded, so the row is read again to show its present
        // amounts.
        RefreshRow(record, advance.prepayshouid);
    }
    RowsChanged();
}

// Common gate of both ways to deduct. It checks the right first, then the selection, then the
// remaining amount, and shows one message for the first check that fails.
bool CPreShouFuAddView::MayDeduct(ReportRecord** record, PrePayShouInfo* advance) const
{
    if (!g_currentUser.IsAdministrator() && !g_currentUser.rights.editReceipts) {
        ShowMessage(QStringLiteral("你没有权限添加"));
        return false;
    }
    if (!SelectedAdvance(record, advance))
        return false;
    // Compared in whole cents, so a remainder of 0.004 left by floating-point arithmetic counts as
    // nothing to deduct.
    if (Money::FromDouble(advance->deductiblemoney).Cents() <= 0) {
        ShowMessage(QStringLiteral("可抵扣的金额为0，不能抵扣"));
        return false;
    }
    return true;
}

void CPreShouFuAddView::OnDeductByRecord()
{
    ReportRecord* record = nullptr;
    PrePayShouInfo advance;
    if (!MayDeduct(&record, &advance))
        return;
    // An advance of kind 0 is drawn on by a receipt and one of kind 1 by a payment; both editors
    // share the base class, so one set of presets serves them. For another kind no editor opens
    // and only the totals are recounted.
    std::unique_ptr<CMoneyRecordEditor> editor;
    if (advance.inouttype == 0)
        editor = std::make_unique<CDialogYingShouRecord>(this);
    else if (advance.inouttype == 1)
        editor = std::make_unique<CDialogPayRecord>(this);
    if (editor) {
        editor->counterpartyName = advance.compname;
        editor->counterpartyId = advance.customerid;
        // Holds the advance's own counterparty apart from counterpartyId, which changes when
        // another payer is chosen in the editor.
        editor->advanceCounterpartyId = advance.customerid;
        editor->counterpartyKind = advance.yewutype;
        editor->deductFromAdvance = 1;
        editor->deductibleAmount = advance.deductiblemoney;
        // Proposes the whole remainder: for an advance of 1000.00 with 300.00 left the field
        // starts at "300.00" and the info text reads "总: 1000.00, 可抵扣: 300.00".
        editor->deductionText = Money::FromDouble(advance.deductiblemoney).Text();
        editor->deductionInfoText = AdvanceInfoText(advance);
        // The advance is captured by value as it was when the editor opened. The message therefore
        // quotes left, the figure the store reports, and not the remainder shown in the row.
        editor->store = [advance](YingShouRecordInfo& r) {
            Money left;
            const DeductionWrite result = StoreAdvanceDrawing(advance, r, &left);
            // Only this case needs a message of its own, as the editor shows its general failure
            // text whenever the store returns false.
            if (result == DeductionWrite::BeyondLeft)
                ShowMessage(BeyondLeftText(r.decpremoney, left));
            return result == DeductionWrite::Stored;
        };
        editor->OnInitDialog();
        if (ExecModal(editor.get()) == IDOK)
            RefreshRow(record, advance.prepayshouid);
    }
    RowsChanged();
}

void CPreShouFuAddView::OnDeductDirectly()
{
    ReportRecord* record = nullptr;
    PrePayShouInfo advance;
    if (!MayDeduct(&record, &advance))
        return;
    CDialogDecPreRecvPay dialog(this);
    dialog.infoText = AdvanceInfoText(advance);
    // The proposal is the whole rest as the deduction it would be (negative).
    dialog.amountText = (-Money::FromDouble(advance.deductiblemoney)).Text();
    // The limit stays positive while the proposed text is negative: with 300.00 left the text is
    // "-300.00" and the limit 300.
    dialog.deductibleLimit = advance.deductiblemoney;
    dialog.kind = advance.inouttype;
    dialog.store = [advance](PrePayShouInfo& d) {
        Money left;
        switch (StoreDirectDeduction(advance, d, &left)) {
        case DeductionWrite::Stored:
            return true;
        case DeductionWrite::BeyondLeft:
            // The deduction d carries a negative amount, so its sign is turned for the message:
            // -400.00 against 300.00 left reads as 400.00 being more than 300.00.
            ShowMessage(BeyondLeftText(-AdvanceAmount(d), left));
            return false;
        case DeductionWrite::Failed:
            break;
        }
        ShowMessage(QStringLiteral("保存直接抵扣失败"));
        return false;
    };
    dialog.OnInitDialog();
    // Only an accepted deduction can have changed the advance, so a cancelled dialog causes no
    // reload of the row.
    if (ExecModal(&dialog) == IDOK)
        RefreshRow(record, advance.prepayshouid);
    RowsChanged();
}

void CPreShouFuAddView::OnDeductMenu()
{
    QMenu menu(this);
    QAction* byRecord = menu.addAction(QStringLiteral("收支抵扣"));
    QAction* directly = menu.addAction(QStringLiteral("直接抵扣"));
    // Opens at the lower left corner of the main button, not under the arrow, so the menu lines up
    // with the split button. Dismissing it yields neither action, and nothing happens.
    QAction* chosen = ExecMenu(&menu, deductButton->mapToGlobal(QPoint(0, deductButton->height())));
    if (chosen == byRecord)
        OnDeductByRecord();
    else if (chosen == directly)
        OnDeductDirectly();
}

void CPreShouFuAddView::OnShowDeductions()
{
    ReportRecord* record = nullptr;
    PrePayShouInfo advance;
    if (!SelectedAdvance(&record, &advance))
        return;
    // The dialog gets only the advance's id. Neither the row nor the totals are refreshed when it
    // closes.
    CDialogRecvFeesRecords dialog(advance.prepayshouid, this);
    ExecModal(&dialog);
}
