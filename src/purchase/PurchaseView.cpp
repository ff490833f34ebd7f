/*
 * Shows the purchases of a period as a list page, and adds, changes and deletes them from there.
 * LoadRows reads the rows by rights and period, replaces what each one owes with a figure computed
 * from its payments, then narrows them in memory by the other filters; FillList turns the
 * remaining rows into records and totals. m_purchases holds the rows behind the records, so both
 * have to change together. The edit and link commands reload the purchase from the database, open
 * a dialog and, where the row has to follow, write the result back through RewriteRecord.
 */
#include "purchase/PurchaseView.h"

#include "common/hooks/FinanceDialogs.h"
#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/PurchaseFinanceHelpers.h"
#include "inventory/DialogInStorageBillList.h"
#include "inventory/ListSelection.h"
#include "lists/ListColumns.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordPurchase.h"
#include "lists/MyReport.h"
#include "lists/TypedNumbers.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"
#include "purchase/DialogPayPlanList.h"
#include "purchase/DialogPruchase.h"
#include "purchase/DialogPurchaseInStorage.h"
#include "purchase/PurchaseStore.h"

#include <QCursor>
#include <QMenu>

namespace {

// The positions matter: 采购金额 is 3, 是否付款 4, 应付金额 5 and 是否入库 6, the numbers the header gives as
// kAmountCell, kPaidCell, kNeedPayCell and kInStorageCell.
std::vector<ReportColumnInfo> PurchaseColumns()
{
    return CaptionColumns({u"采购主题", u"采购单号", u"采购日期", u"采购金额", u"是否付款", u"应付金额",
                           u"是否入库", u"供应商名称", u"仓库", u"采购状态", u"预计交货日期", u"采购人",
                           u"关联客户采购", u"关联客户采购订单", u"添加人", u"备注"});
}

// A choice's place in the list is its meaning: ApplyMemoryFilters compares the index with the
// stored state, so 未付款 has to stand first because haspaid is 0 for it.
std::vector<ChoiceEntry> Entries(std::initializer_list<const char16_t*> captions)
{
    std::vector<ChoiceEntry> entries;
    for (const char16_t* c : captions)
        entries.push_back({QString::fromUtf16(c), {}});
    return entries;
}

// The free-text filter's fields 采购数目 and 采购金额, which compare as numbers.
constexpr int kCountField = 7;
constexpr int kAmountField = 8;

// The text of the free-text filter's field, for the fields that hold texts.
bool MatchesOther(const PurchaseInfo& p, int field, const QString& text)
{
    // Indexed by the field's place in OtherFields, from 0 for 采购主题 to 6 for 仓库. Places 7 and 8 are
    // numbers and are compared in ApplyMemoryFilters, which is why the text fields go on at 9.
    const QString* texts[] = {&p.purchasetilte, &p.purchaseno, &p.supplier,     &p.contactor,
                              &p.phone,         &p.fax,        &p.instoragename};
    if (field >= 0 && field < 7)
        return texts[field]->contains(text, Qt::CaseSensitive);
    if (field == 9)
        return p.purchasepersion.contains(text, Qt::CaseSensitive);
    if (field == 10)
        return p.addpersion.contains(text, Qt::CaseSensitive);
    if (field == 11)
        return p.summary.contains(text, Qt::CaseSensitive);
    return true;
}

std::vector<TextField> OtherFields()
{
    std::vector<TextField> fields;
    for (const char16_t* c : {u"采购主题", u"采购单号", u"供应商名称", u"联系人", u"联系电话", u"传真",
                              u"仓库", u"采购数目", u"采购金额", u"采购人", u"添加人", u"备注"})
        fields.push_back({QString::fromUtf16(c), {}}); // narrowed in memory
    return fields;
}

} // namespace

// A null record or one of another type gives an untouched PurchaseInfo; the delete command tests
// purchaseid for 0 to catch that.
PurchaseInfo PurchaseOfRecord(const ReportRecord* record)
{
    PurchaseInfo info;
    if (const auto* r = dynamic_cast<const CMessageRecordPurchase*>(record))
        r->GetInfo(r->GetIndex(), &info);
    return info;
}

CPurchaseView::CPurchaseView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CPurchaseView");
    decl.layoutFile = QStringLiteral("purchase.ini");
    decl.strip = {
        FilterItem(PeriodFilter(kPeriodFilter, QStringLiteral("采购时间"), {}, PeriodFrom::MonthStart, true)),
        FilterItem(
            ChoiceFilter(kInStorageFilter, QStringLiteral("是否入库"), Entries({u"已入库", u"未入库"}))),
        FilterItem(ChoiceFilter(kPaidFilter, QStringLiteral("是否付款"), Entries({u"未付款", u"已付款"}))),
        FilterItem(ChoiceFilter(kStatusFilter, QStringLiteral("采购状态"),
                                Entries({u"正在执行", u"正在审核", u"完成"}))),
        LineBreak(),
        FilterItem(
            TextFilter(kOtherFilter, QStringLiteral("其他条件"), QStringLiteral("条件："), OtherFields())),
        QueryButton(),
        StatusLine()};
    decl.buttons = {{QStringLiteral("添加采购管理"), ListCommand::Add, [this] { OnAddPurchase(); }},
                    {QStringLiteral("修改"), ListCommand::None, [this] { OnModifyPurchase(); }},
                    {QStringLiteral("删除"), ListCommand::Delete}};
    decl.defineColumns = [] { return PurchaseColumns(); };
    decl.remove.deleteOne = [this](ReportRecord* record) {
        const PurchaseInfo p = PurchaseOfRecord(record);
        if (p.purchaseid == 0 || !DeletePurchaseWithLines(p.purchaseid))
            return false;
        // The row is dropped only after the database delete succeeded. Release comes before the
        // erase because records take their cells from the rows when first drawn, and erasing moves
        // the rows behind the deleted one.
        m_purchases.Release();
        std::erase_if(m_purchases.Rows(),
                      [&p](const PurchaseInfo& x) { return x.purchaseid == p.purchaseid; });
        return true;
    };
    decl.remove.failedText = QStringLiteral("删除采购单失败");
    Build(std::move(decl));

    connect(List(), &ReportControl::itemDoubleClicked, this, [this](ReportRecord* r, int) {
        // OnModifyPurchase works on the list's selection, so the double-clicked row is focused
        // first.
        if (r)
            List()->SetFocusedRecord(r);
        OnModifyPurchase();
    });
    connect(List(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* r, int item, int) { OnLinkClick(r, item); });
}

// The rows in m_purchases are destroyed right after this body, while the list still exists. Its
// records are therefore dropped here, as long as the rows they read are there, and its signals to
// this page are cut before that.
CPurchaseView::~CPurchaseView()
{
    List()->disconnect(this);
    List()->ResetContent();
}

void CPurchaseView::OnOpening()
{
    List()->EnableMarkup(true);
    List()->SetHighlightColors(QColor(212, 227, 227), QColor(0, 0, 255));
    List()->SetFixedRowHeight(true);
}

// Returns true with nothing changed when no one is logged in. Otherwise the records are dropped
// before Load replaces the rows they draw from.
bool CPurchaseView::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    List()->ResetContent();
    SqlCondition where = VisibleRows();
    if (const CStripFilter* period = Filter(kPeriodFilter); period->IsOn())
        where = where && DayRangeCondition(QStringLiteral("purchasetime"),
                                           period->FirstDay().toString(QStringLiteral("yyyy-MM-dd")),
                                           period->LastDay().toString(QStringLiteral("yyyy-MM-dd")));
    if (!m_purchases.Load(where, QStringLiteral("查询数据库purchase失败")))
        return false;
    // What each purchase owes is computed from its payments, never read from the needpay an
    // earlier build stored: the rows show it, and the list's own rows are never written back.
    bool paidOk = false;
    const std::unordered_map<int, MoneySum> paid = PurchasePaidTotals(&paidOk);
    if (!paidOk) {
        // Without the payments the amounts owed can't be computed, so the list stays empty instead
        // of showing the stored needpay.
        m_purchases.Rows().clear();
        ShowMessage(QStringLiteral("查询数据库 yingshourecord失败"));
        return false;
    }
    for (PurchaseInfo& p : m_purchases.Rows()) {
        // A purchase missing from the map has no payments; an empty sum stands in for them.
        const auto found = paid.find(p.purchaseid);
        p.needpay = PurchaseOwed(p, found != paid.end() ? found->second : MoneySum()).ToDouble();
    }
    return ApplyMemoryFilters();
}

// Erases rows from what LoadRows read, one filter after another, so a row stays only if it passes
// all that are on. Erased rows come back only with a new load.
bool CPurchaseView::ApplyMemoryFilters()
{
    auto keep = [this](auto test) {
        std::erase_if(m_purchases.Rows(), [&](const PurchaseInfo& p) { return !test(p); });
    };
    // The chosen index is compared with the stored number itself: 已入库 is 0 and 未入库 is 1. A
    // purchase partly in storage has 2 and so shows up under neither choice.
    if (const CStripFilter* f = Filter(kInStorageFilter); f->IsOn())
        keep([i = f->CurrentIndex()](const PurchaseInfo& p) { return p.needinstorage == i; });
    if (const CStripFilter* f = Filter(kStatusFilter); f->IsOn())
        keep([i = f->CurrentIndex()](const PurchaseInfo& p) { return p.purchasestatus == i; });
    if (const CStripFilter* f = Filter(kPaidFilter); f->IsOn())
        keep([i = f->CurrentIndex()](const PurchaseInfo& p) { return p.haspaid == i; });
    if (CStripFilter* f = Filter(kOtherFilter); f->IsOn()) {
        f->SetText(f->Text().trimmed());
        const QString text = f->Text();
        const int field = f->FieldIndex();
        if (text.isEmpty())
            return true;
        // A number is the one the text begins with, as atof reads it ("4个" is 4, 0 when none);
        // the amount compares to the cent. A number refused lists no row.
        const auto refused = [this] {
            m_purchases.Rows().clear();
            return false;
        };
        if (field == kCountField) {
            const std::optional<double> count =
                ReadNumberOrSay(f->EntryText(field), text, ParseLeadingNumber);
            if (!count)
                return refused();
            keep([wanted = *count](const PurchaseInfo& p) {
                return static_cast<double>(p.purchasenum) == wanted;
            });
        } else if (field == kAmountField) {
            const std::optional<Money> amount =
                ReadAmountOrSay(f->EntryText(field), text, Money::FromLeadingText);
            if (!amount)
                return refused();
            keep([wanted = *amount](const PurchaseInfo& p) {
                return Money::FromDouble(p.purchaseacc) == wanted;
            });
        } else {
            keep([field, text](const PurchaseInfo& p) { return MatchesOther(p, field, text); });
        }
    }
    return true;
}

// Called after a dialog that may have changed the purchase. If the payments can't be read, the
// needpay passed in is kept. The filters aren't applied again, so a row that no longer fits them
// stays listed until the rows are loaded anew.
void CPurchaseView::RewriteRecord(ReportRecord* record, const PurchaseInfo& purchase)
{
    // the record's cells, its links included, and the loaded row show the purchase as stored,
    // with what it owes as computed from its payments
    PurchaseInfo shown = purchase;
    bool paidOk = false;
    const MoneySum paid = PurchasePaidTotal(purchase.purchaseid, &paidOk);
    if (paidOk)
        shown.needpay = PurchaseOwed(purchase, paid).ToDouble();
    if (auto* r = dynamic_cast<CMessageRecordPurchase*>(record))
        m_purchases.Rewrite(r, shown, &PurchaseInfo::purchaseid);
    RowsChanged();
}

void CPurchaseView::FillList()
{
    // the records make their cells from the rows when they are first drawn or asked for
    m_purchases.Fill(List());
    // Summed from the rows, not from the records' cells, as reading cells would make the records
    // build them all at once.
    StoredAmountSum total;
    MoneySum needpay;
    for (const PurchaseInfo& p : m_purchases.Rows()) {
        total += p.purchaseacc;
        needpay += Money::FromDouble(p.needpay); // what the row shows it owes
    }
    List()->Populate();
    ShowTotals(static_cast<int>(m_purchases.Rows().size()), total, needpay);
}

// Recounts from the records after one was added or rewritten: cell 3 gives the purchase amount and
// cell 5 the amount owed.
void CPurchaseView::RowsChanged()
{
    List()->Populate();
    StoredAmountSum total;
    MoneySum needpay;
    ReportRecords* records = List()->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i)
        if (const auto* r = dynamic_cast<const CMessageRecord*>(records->GetAt(i))) {
            total += r->CellNumber(kAmountCell);
            needpay += Money::FromDouble(r->CellNumber(kNeedPayCell));
        }
    ShowTotals(records->GetCount(), total, needpay);
}

void CPurchaseView::ShowTotals(int count, const StoredAmountSum& total, const MoneySum& needpay)
{
    SetStatusText(
        QStringLiteral("数目: %1, 采购金额: %2, 应付金额: %3").arg(count).arg(total.Text(), needpay.Text()));
}

// The editor stores the purchase itself, so this only adds the row. It is listed even if it lies
// outside the period or filters set.
void CPurchaseView::OnAddPurchase()
{
    if (!HasRight(&RightsInfo::editPurchases)) {
        ShowMessage(QStringLiteral("您没有权限"));
        return;
    }
    CDialogPruchase editor(this);
    editor.modifyMode = 0;
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return; // the editor stored the purchase and its lines in its OK
    m_purchases.Append(List(), editor.purchase);
    RowsChanged();
}

// The editor gets the purchase and lines as the database holds them now, not the list's row, whose
// needpay was recomputed and which may be out of date. An id of 0 after loading means the purchase
// is gone.
void CPurchaseView::OnModifyPurchase()
{
    ReportRecord* record = SelectedRecordOf(List());
    if (!record) {
        ShowMessage(PleaseSelectText());
        return;
    }
    const PurchaseInfo shown = PurchaseOfRecord(record);
    CDialogPruchase editor(this);
    editor.modifyMode = 1;
    editor.purchase = LoadPurchase(shown.purchaseid);
    if (editor.purchase.purchaseid == 0) {
        ShowMessage(QStringLiteral("该采购单已不存在"));
        return;
    }
    editor.lines = LoadPurchaseProducts(shown.purchaseid);
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return;
    RewriteRecord(record, editor.purchase);
}

// Offers two entries for the clicked cell and passes the index of the chosen one to
// RunLinkCommand. The state changes the wording only: with needinstorage 2 the stock-in cell still
// offers 添加入库单, and that entry 0 opens the same dialog as 查看入库单 does at 0.
void CPurchaseView::OnLinkClick(ReportRecord* record, int itemIndex)
{
    if (!record || (itemIndex != kPaidCell && itemIndex != kInStorageCell))
        return;
    List()->SetFocusedRecord(record);
    const PurchaseInfo p = PurchaseOfRecord(record);
    QStringList entries;
    if (itemIndex == kInStorageCell) {
        const bool done = p.needinstorage == 0;
        entries = {done ? QStringLiteral("查看入库单") : QStringLiteral("添加入库单"),
                   done ? QStringLiteral("查看入库明细") : QStringLiteral("入库明细")};
    } else {
        const bool done = p.haspaid != 0;
        entries = {done ? QStringLiteral("查看付款记录") : QStringLiteral("添加付款记录"),
                   done ? QStringLiteral("查看付款计划") : QStringLiteral("添加付款计划")};
    }
    QMenu menu(this);
    for (const QString& e : entries)
        menu.addAction(e);
    QAction* chosen = ExecMenu(&menu, QCursor::pos());
    if (chosen)
        RunLinkCommand(record, itemIndex, static_cast<int>(menu.actions().indexOf(chosen)));
}

// Works on a fresh copy from the database and falls back on the row's own data when none is found.
// Entry 0 of either cell can change what the row shows, so the record is rewritten afterwards,
// whether the dialog ended with OK or not. Entry 1 leaves the row alone.
void CPurchaseView::RunLinkCommand(ReportRecord* record, int itemIndex, int entry)
{
    const PurchaseInfo shown = PurchaseOfRecord(record);
    PurchaseInfo purchase = LoadPurchase(shown.purchaseid);
    if (purchase.purchaseid == 0)
        purchase = shown;
    if (itemIndex == kInStorageCell && entry == 0) {
        CDialogInStorageBillList dialog(this);
        dialog.purchase = purchase;
        dialog.OnInitDialog();
        ExecModal(&dialog);
        RewriteRecord(record, dialog.purchase);
    } else if (itemIndex == kInStorageCell && entry == 1) {
        CDialogPurchaseInStorage dialog(this);
        dialog.purchase = purchase;
        dialog.OnInitDialog();
        ExecModal(&dialog);
    } else if (itemIndex == kPaidCell && entry == 0) {
        PurchasePaymentsDialog().Open(purchase);
        // RewriteRecord adds up the payments again, so the amount owed follows what was entered in
        // the dialog.
        RewriteRecord(record, purchase);
    } else if (itemIndex == kPaidCell && entry == 1) {
        CDialogPayPlanList dialog(this);
        dialog.purchaseId = purchase.purchaseid;
        dialog.supplierId = purchase.customerid;
        dialog.supplierName = purchase.supplier;
        dialog.purchaseTitle = purchase.purchasetilte;
        dialog.OnInitDialog();
        ExecModal(&dialog);
    }
}
