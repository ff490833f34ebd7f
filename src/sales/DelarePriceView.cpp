/*
 * Lists quotations of a period with a count and a total in the status line, and starts adding,
 * changing, deleting and turning one into an order. LoadRows fetches the rows and FillList builds
 * the grid from them. After a single change RowsChanged redraws and totals the grid's own records,
 * without a new query. The editing itself is done by shared quotation functions, and the view
 * touches its rows only when they report success.
 */
#include "sales/DelarePriceView.h"
#include "lists/ListTexts.h"

#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/StoredAmountSum.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordDeclare.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"
#include "sales/DialogDeclarePrice.h"
#include "sales/QuotationStore.h"

namespace {

// The order matters beyond the display: 报价总额 is at position 4, counted from 0, and RowsChanged
// reads the amount from cell 4.
std::vector<ReportColumnInfo> QuoteListColumns()
{
    return CaptionColumns({u"报价主题", u"报价时间", u"报价截止时间", u"报价单号", u"报价总额", u"联系人",
                           u"公司名称", u"电话", u"传真", u"报价人", u"添加人", u"备注"});
}

} // namespace

CDelarePriceView::CDelarePriceView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CDelarePriceView");
    decl.layoutFile = QStringLiteral("declarepriceview.ini");
    decl.strip = {FilterItem(PeriodFilter(kPeriodFilter, QStringLiteral("报价时间："),
                                          QStringLiteral("declaretime"), PeriodFrom::MonthStart, false)),
                  QueryButton(), QuickFilterBox({}, QStringLiteral("输入过滤条件")), StatusLine()};
    decl.buttons = {
        {QStringLiteral("添加报价"), ListCommand::Add, [this] { OnAdd(); }},
        {QStringLiteral("修改报价"), ListCommand::Modify, [this] { OnModify(); }},
        {QStringLiteral("删除报价"), ListCommand::Delete},
        {QStringLiteral("生成交易单"), ListCommand::None, [this] { CreateOrderFromQuotation(); }}};
    decl.defineColumns = QuoteListColumns;
    // The selected quotations go together or not at all; DeleteQuotations says why it failed.
    decl.remove.deleteAll = DeleteQuotationsOfRows;
    Build(std::move(decl));
    // Several rows can be selected for deleting; modifying and creating an order use the first
    // selected one.
    List()->SetMultipleSelection(true);
    // The double click has selected its row before it arrives.
    connect(List(), &ReportControl::itemDoubleClicked, this,
            [this](ReportRecord*, int) { RunCommand(ListCommand::Modify); });
}

bool CDelarePriceView::LoadRows()
{
    if (!g_localDb.IsOpen())
        return false;
    // Both conditions must hold: the rows the user may see and the chosen period. If neither
    // restricts anything the text is empty, and 1 = 1 stands in as a condition that is true for
    // each row.
    const SqlCondition where = VisibleRows() && FilterCondition();
    std::vector<DeclarePriceInfo> loaded;
    if (!QueryRowsWhere(where.isEmpty() ? QStringLiteral("1 = 1") : where.sql, where.params, &loaded)) {
        ShowMessage(QuotationQueryFailedText());
        return false;
    }
    // The rows are read into a local list and moved over only now, so a failed query keeps the
    // previous quotations.
    m_quotations = std::move(loaded);
    return true;
}

void CDelarePriceView::FillList()
{
    List()->ResetContent();
    StoredAmountSum sum;
    for (const DeclarePriceInfo& q : m_quotations) {
        List()->AddRecord(new CMessageRecordDeclare(q));
        sum += q.declaretotalprice;
    }
    List()->Populate();
    SetStatusText(QuotationTotalsText(static_cast<int>(m_quotations.size()), sum.Rounded()));
}

// Totals what the grid holds, because OnModify changes the record and not m_quotations. A record
// that is no CMessageRecord is counted but adds no amount.
void CDelarePriceView::RowsChanged()
{
    List()->Populate();
    const ReportRecords* records = List()->GetRecords();
    StoredAmountSum sum;
    for (int i = 0; i < records->GetCount(); ++i)
        if (auto* r = dynamic_cast<const CMessageRecord*>(records->GetAt(i)))
            sum += r->CellNumber(4);
    SetStatusText(QuotationTotalsText(records->GetCount(), sum.Rounded()));
}

void CDelarePriceView::OnAdd()
{
    // The row is built from stored, the quotation handed back by the editor function, and not from
    // the empty one it started with.
    DeclarePriceInfo stored;
    if (!AddQuotationWithEditor(this, DeclarePriceInfo(), &stored))
        return;
    m_quotations.push_back(stored);
    List()->AddRecord(new CMessageRecordDeclare(stored));
    RowsChanged();
}

// Gives null both for an empty selection and for a record of another type, so callers need just
// one test.
CMessageRecordDeclare* CDelarePriceView::SelectedQuotation() const
{
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    return selected.empty() ? nullptr : dynamic_cast<CMessageRecordDeclare*>(selected.front());
}

void CDelarePriceView::OnModify()
{
    auto* record = SelectedQuotation();
    if (!record) {
        ShowMessage(QuotationSelectToModifyText());
        return;
    }
    // The editor works on the copy q. The record receives it only after success, so a cancelled
    // edit leaves the row unchanged.
    const int row = record->GetIndex();
    DeclarePriceInfo q;
    record->GetInfo(row, &q);
    if (!ModifyQuotationWithEditor(this, q))
        return;
    record->SetInfo(row, q);
    RowsChanged();
}

void CDelarePriceView::CreateOrderFromQuotation()
{
    auto* record = SelectedQuotation();
    if (!record) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // The quotation is copied out first, since its record belongs to a view that is about to be
    // replaced. The leading :: below is needed: inside the class the plain name finds this member,
    // which takes no arguments.
    DeclarePriceInfo q;
    record->GetInfo(record->GetIndex(), &q);
    // The order list replaces this view in the working pane: nothing of this view is used after.
    ::CreateOrderFromQuotation(nullptr, q, nullptr);
}
