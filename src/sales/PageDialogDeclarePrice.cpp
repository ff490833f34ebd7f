/*
 * Shows one customer's quotations as a tab with their total, and lets the user add, modify,
 * delete, export or convert them. LoadRows fills m_quotations and FillList builds the records from
 * it. Edits made afterwards go into the records, and RowsChanged then takes the total from these.
 * Modifying and converting both start from the first selected row.
 */
#include "sales/PageDialogDeclarePrice.h"
#include "lists/ListTexts.h"

#include "common/CustomerTabPages.h"
#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/StoredAmountSum.h"
#include "lists/ExcelExport.h"
#include "lists/MessageRecordDeclare.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"
#include "sales/DialogDeclarePrice.h"
#include "sales/DialogDeclareProductList.h"
#include "sales/QuotationStore.h"

#include <QPushButton>

namespace {

// The twelve columns; contact, company, phone and fax start hidden (every row is this customer's).
std::vector<ReportColumnInfo> QuoteTabColumns()
{
    struct Entry
    {
        const char16_t* caption;
        int shown;
    };
    static const Entry kEntries[] = {{u"报价主题", 1}, {u"报价时间", 1}, {u"报价截止时间", 1},
                                     {u"报价单号", 1}, {u"报价总额", 1}, {u"联系人", 0},
                                     {u"公司名称", 0}, {u"电话", 0},     {u"传真", 0},
                                     {u"报价人", 1},   {u"添加人", 1},   {u"备注", 1}};
    std::vector<ReportColumnInfo> defs;
    for (const Entry& e : kEntries) {
        ReportColumnInfo c;
        c.caption = QString::fromUtf16(e.caption);
        c.shown = e.shown;
        // The index is the entry's position in the table: 报价总额, the fifth entry, gets 4, which is
        // the cell RowsChanged adds up. Reordering the entries therefore means changing that
        // number too.
        c.itemIndex = static_cast<int>(defs.size());
        defs.push_back(c);
    }
    return defs;
}

QString QuoteTabTotalText(const MoneySum& total)
{
    return QStringLiteral("总金额: %1").arg(total.Text());
}

} // namespace

CPageDialogDeclarePrice::CPageDialogDeclarePrice(ICustomerEditorContext& editor, QWidget* parent)
    : CCustomerTabPage(editor, parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("报价记录");
    decl.layoutFile = QStringLiteral("PageDialogDeclarePrice.ini");
    // The pickers (this month) restrict no query.
    decl.strip = {
        FilterItem(PeriodFilter(0, {}, {}, PeriodFrom::MonthStart)),
        QueryButton(),
        StatusLine(),
        StripButton({QStringLiteral("导出到Excel"), ListCommand::Export, [this] { OnExport(); }}),
        StripButton({QStringLiteral("添加报价"), ListCommand::Add, [this] { OnAddQuotation(); }}),
        StripButton({QStringLiteral("删除"), ListCommand::Delete}),
        StripButton({QStringLiteral("转成订单"), ListCommand::None, [this] { OnConvertToOrder(); }}),
        StripButton({QStringLiteral("明细"), ListCommand::None, [this] { OnQuotedProducts(); }})};
    decl.commands[ListCommand::Modify] = [this] { OnModifyQuotation(); }; // the double-click
    decl.defineColumns = QuoteTabColumns;
    // The selected quotations go together or not at all; DeleteQuotations says why it failed.
    decl.remove.deleteAll = DeleteQuotationsOfRows;
    // The declaration is moved away here, so it must be complete by now and not be read
    // afterwards. Button() and List() are used only below, once the tab is built.
    BuildTab(std::move(decl));
    SetStatusText(QStringLiteral("报价数目"));
    // An order made from a quotation changes the customer's business: not from an editor that
    // only shows it.
    Button(QStringLiteral("转成订单"))->setEnabled(!Editor().IsReadOnly());
    List()->SetMultipleSelection(true);
    // The double click has selected its row before it arrives.
    connect(List(), &ReportControl::itemDoubleClicked, this,
            [this](ReportRecord*, int) { RunCommand(ListCommand::Modify); });
}

bool CPageDialogDeclarePrice::LoadRows()
{
    // A customer without an id yet, or no logged-in user, counts as success without a query, so no
    // error is shown and m_quotations stays as it is.
    const int id = CustomerId();
    if (id <= 0 || !g_currentUser.loggedIn)
        return true;
    // Both conditions must hold: the quotation belongs to this customer, and it passes the
    // own-rows rule applied to addpersion.
    const SqlCondition where =
        CustomerCondition() && OwnRowsCondition(Customer(), QStringLiteral("addpersion"));
    // Rows are read into a local vector, so a failed query leaves the quotations of the previous
    // load in place.
    std::vector<DeclarePriceInfo> loaded;
    if (!QueryRowsWhere(where.sql, where.params, &loaded)) {
        ShowMessage(QuotationQueryFailedText());
        return false;
    }
    // Oldest quotation first when the tab opens; "查询" keeps the database's order.
    if (!m_sortedOnce)
        SortByTime(loaded, &DeclarePriceInfo::declaretime, TimeOrder::OldestFirst);
    // Set only after a successful query: a first load that fails does not use up the initial
    // sorting.
    m_sortedOnce = true;
    m_quotations = std::move(loaded);
    return true;
}

void CPageDialogDeclarePrice::FillList()
{
    // Without emptying the list first, every further load would add its rows to the old ones.
    List()->ResetContent();
    StoredAmountSum sum;
    for (const DeclarePriceInfo& q : m_quotations) {
        List()->AddRecord(new CMessageRecordDeclare(q));
        sum += q.declaretotalprice;
    }
    List()->Populate();
    SetStatusText(QuoteTabTotalText(sum.Rounded()));
}

void CPageDialogDeclarePrice::RowsChanged()
{
    // The total comes from the records rather than m_quotations, because OnModifyQuotation writes
    // an edited quotation back to its row only. Cell 4 is the total price, and records of another
    // type are skipped.
    List()->Populate();
    const ReportRecords* records = List()->GetRecords();
    StoredAmountSum sum;
    for (int i = 0; i < records->GetCount(); ++i)
        if (auto* r = dynamic_cast<const CMessageRecord*>(records->GetAt(i)))
            sum += r->CellNumber(4);
    SetStatusText(QuoteTabTotalText(sum.Rounded()));
}

CMessageRecordDeclare* CPageDialogDeclarePrice::SelectedQuotation() const
{
    // With several rows selected the first one counts. The result is null when nothing is selected
    // or that record is no quotation, so callers must check it.
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    return selected.empty() ? nullptr : dynamic_cast<CMessageRecordDeclare*>(selected.front());
}

void CPageDialogDeclarePrice::OnModifyQuotation()
{
    auto* row = SelectedQuotation();
    if (!row) {
        ShowMessage(QuotationSelectToModifyText());
        return;
    }
    // The editor works on a copy, and the row takes it over only when the editor reports success.
    // After a cancel, RowsChanged merely works out the same total again.
    const int index = row->GetIndex();
    DeclarePriceInfo q;
    row->GetInfo(index, &q);
    if (ModifyQuotationWithEditor(this, q))
        row->SetInfo(index, q);
    RowsChanged();
}

void CPageDialogDeclarePrice::OnAddQuotation()
{
    // The right is checked first, so a user who may not add quotations is not led into storing the
    // customer. A quotation needs the id of a stored customer, hence the second check.
    if (!IsAllowed(ListCommand::Add) || !EnsureCustomerStored())
        return;
    CustomerInfo customer = Customer();
    // The id is taken from CustomerId() after the customer was stored and overrides the one in the
    // copy.
    customer.customerid = CustomerId();
    DeclarePriceInfo preset;
    preset.customerid = customer.customerid;
    preset.contactorname = customer.contactor;
    preset.compname = customer.companyname;
    preset.phone = customer.phone;
    // The customer's fax travels in customertype, whatever that field's name suggests.
    preset.customertype = customer.fax;
    DeclarePriceInfo stored;
    if (!AddQuotationWithEditor(this, preset, &stored))
        return;
    // The new quotation goes into both places: the record shows it at once without another query,
    // and m_quotations keeps it for the next FillList, which rebuilds every record from there.
    m_quotations.push_back(stored);
    List()->AddRecord(new CMessageRecordDeclare(stored));
    RowsChanged();
}

void CPageDialogDeclarePrice::OnQuotedProducts()
{
    CDialogDeclareProductList dialog(this);
    // The customer id has to be set before OnInitDialog, so that the dialog knows whose products
    // to list.
    dialog.customerId = CustomerId();
    dialog.OnInitDialog();
    ExecModal(&dialog);
}

void CPageDialogDeclarePrice::OnConvertToOrder()
{
    auto* row = SelectedQuotation();
    if (!row) {
        ShowMessage(PleaseSelectText());
        return;
    }
    DeclarePriceInfo q;
    // The order is made from a copy of the quotation; nothing here changes the row or reloads the
    // list afterwards.
    row->GetInfo(row->GetIndex(), &q);
    CreateOrderFromQuotation(this, q, nullptr);
}

void CPageDialogDeclarePrice::OnExport()
{
    // Exports the records now in the list, so quotations added or modified since the last load are
    // included.
    ExportListRecords(*List(), Columns(), QStringLiteral("报价记录"));
}
