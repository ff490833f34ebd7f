/*
 * Shows stored return bills and returned lines as two list pages, each reading its own table
 * through a query narrowed by the rows the user may see and by the filters in the strip. LoadRows
 * fills a vector of rows; FillList puts that vector into the list and writes the status line. On
 * the bills page a change of the chosen row loads that bill's lines into the lower list. The row
 * commands find their bill by list position, so vector and list must keep the same order. Both
 * pages save their list settings on closing.
 */
#include "sales/ReturnListViews.h"
#include "lists/ListTexts.h"

#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/StoredAmountSum.h"
#include "lists/ExcelExport.h"
#include "lists/ListViewModel.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "sales/ReturnEditing.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>

#include <optional>

namespace {

using RG = ReturnGoodsInfo;
using RP = ReturnProductInfo;

// A quantity or a discount.
QString ReturnListNumber(double value)
{
    return QString::asprintf("%.2f", value);
}

// Gives -1, 0 or 1 for the pair and negates it when flag is set: 2 and 5 give -1, or 1 with flag.
int ReturnListCompareNumbers(double a, double b, bool flag)
{
    const int cmp = a < b ? -1 : (a > b ? 1 : 0);
    return flag ? -cmp : cmp;
}

// A return date as stored ("2013-10-2", "2013-09-30 10:00:00"); invalid when it is no date.
QDate ReturnListDate(const QString& text)
{
    // Only the part before the first space counts, so "2013-09-30 10:00:00" is split into 2013, 09
    // and 30. toInt works in base 10 and reads "09" as 9, so padded and unpadded dates give the
    // same QDate.
    const QStringList parts = text.trimmed().section(QLatin1Char(' '), 0, 0).split(QLatin1Char('-'));
    // An empty text lands here too: split makes a single empty part of it.
    if (parts.size() != 3)
        return {};
    bool ok[3] = {};
    const int y = parts[0].toInt(&ok[0]), m = parts[1].toInt(&ok[1]), d = parts[2].toInt(&ok[2]);
    // Three numbers that name no calendar day, such as 2013-2-30, still give an invalid QDate, so
    // callers need to test nothing but isValid.
    return ok[0] && ok[1] && ok[2] ? QDate(y, m, d) : QDate();
}

// Pads month and day to two digits: the second of October 2013 becomes "2013-10-02".
QString ReturnListDay(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The lambda copies the member pointer, so the column holds no reference into this call. No
// comparison is given, which leaves the sort order to PlainColumn's default.
PlainColumn<RG> ReturnBillText(const char16_t* caption, QString RG::*field)
{
    return {QString::fromUtf16(caption), [field](const RG& r) { return r.*field; }};
}

// The order of the entries is the order in which the columns are handed to the list. Columns whose
// text would sort differently from their value bring a comparison or a cell order of their own.
std::vector<PlainColumn<RG>> ReturnBillColumns()
{
    return {
        ReturnBillText(u"联系人", &RG::contactorname),
        ReturnBillText(u"单位名称", &RG::compname),
        ReturnBillText(u"退货单号", &RG::returnno),
        ReturnBillText(u"关联交易", &RG::asstrade),
        ReturnBillText(u"电话", &RG::compphone),
        ReturnBillText(u"传真", &RG::compfax),
        ReturnBillText(u"业务员", &RG::sellor),
        {QStringLiteral("退货入库"),
         [](const RG& r) {
             // 0 and 1 have words of their own; another value, say 2, appears as its number
             // instead of being passed off as one of the two states.
             return r.returnproductstatus == 0   ? QStringLiteral("未入库")
                    : r.returnproductstatus == 1 ? QStringLiteral("已入库")
                                                 : QString::number(r.returnproductstatus);
         },
         [](const RG& a, const RG& b, bool flag) {
             // Sorts by the stored status, not by the words shown for it.
             return ReturnListCompareNumbers(a.returnproductstatus, b.returnproductstatus, flag);
         }},
        ReturnBillText(u"退货原因", &RG::returnreason),
        {QStringLiteral("退款金额"), [](const RG& r) { return AmountText(r.returnmoney); },
         [](const RG& a, const RG& b, bool flag) {
             // Compares the amounts themselves, because as text 100 would come before 20.
             return ReturnListCompareNumbers(a.returnmoney, b.returnmoney, flag);
         }},
        ReturnBillText(u"退款方式", &RG::returnmoneymethod),
        ReturnBillText(u"退货地址", &RG::returngoodsaddr),
        ReturnBillText(u"退货方式", &RG::returngoodsmethod),
        {QStringLiteral("退货时间"), [](const RG& r) { return r.returntime; }, SheetCellOrder::Date},
        ReturnBillText(u"添加人", &RG::addperson),
        ReturnBillText(u"备注", &RG::summary),
    };
}

// The counterpart of ReturnBillText for the returned lines: the text is the member as stored.
PlainColumn<RP> ReturnLineText(const char16_t* caption, QString RP::*field)
{
    return {QString::fromUtf16(caption), [field](const RP& r) { return r.*field; }};
}

// Shows the member through `text` but sorts by the number behind it. Amounts use the default; the
// quantity column passes ReturnListNumber and so shows 3 as "3.00".
PlainColumn<RP> ReturnLineNumber(const char16_t* caption, double RP::*field,
                                 QString (*text)(double) = AmountText)
{
    return {QString::fromUtf16(caption), [field, text](const RP& r) { return text(r.*field); },
            [field](const RP& a, const RP& b, bool flag) {
                return ReturnListCompareNumbers(a.*field, b.*field, flag);
            }};
}

// The lines of the detail list.
std::vector<PlainColumn<RP>> ReturnDetailColumns()
{
    return {
        {QStringLiteral("退货时间"), [](const RP& r) { return r.returntime; },
         [](const RP& a, const RP& b, bool flag) {
             // The stored texts may lack padding, so they are compared as dates: as text
             // "2013-10-2" would come after "2013-10-10". The time of day is dropped, which makes
             // two lines of one day equal.
             const QDate da = ReturnListDate(a.returntime), db = ReturnListDate(b.returntime);
             if (!da.isValid() || !db.isValid())
                 return 0;
             const int cmp = da < db ? -1 : (db < da ? 1 : 0);
             return flag ? -cmp : cmp;
         }},
        ReturnLineText(u"单位名称", &RP::compname),
        ReturnLineText(u"联系人姓名", &RP::contactorname),
        ReturnLineText(u"关联交易", &RP::asstrade),
        ReturnLineText(u"销售人员", &RP::returnpersion),
        ReturnLineText(u"产品编号", &RP::productno),
        ReturnLineText(u"产品名称", &RP::productname),
        ReturnLineText(u"产品规格", &RP::specs),
        ReturnLineText(u"产品型号", &RP::producttype),
        ReturnLineText(u"度量单位", &RP::unit),
        ReturnLineNumber(u"数目", &RP::num, ReturnListNumber),
        ReturnLineNumber(u"单价", &RP::perprice),
        ReturnLineNumber(u"总价", &RP::totalprice),
        ReturnLineText(u"添加人", &RP::addpersion),
    };
}

// The lines of the clicked bill.
struct ReturnBillLineColumn
{
    const char16_t* caption;
    std::function<QString(const RP&)> text;
};
// Position ties the two uses together: OnOpening inserts the captions in this order and
// FillProductList writes text c into column c. A column added or moved here is therefore right in
// both places at once.
std::vector<ReturnBillLineColumn> ReturnBillLineColumns()
{
    return {
        {u"产品编号", [](const RP& r) { return r.productno; }},
        {u"产品名称", [](const RP& r) { return r.productname; }},
        {u"规格", [](const RP& r) { return r.specs; }},
        {u"型号", [](const RP& r) { return r.producttype; }},
        {u"单位", [](const RP& r) { return r.unit; }},
        {u"单价", [](const RP& r) { return AmountText(r.perprice); }},
        {u"数目", [](const RP& r) { return ReturnListNumber(r.num); }},
        {u"折扣", [](const RP& r) { return ReturnListNumber(r.discount); }},
        {u"总金额", [](const RP& r) { return AmountText(r.totalprice); }},
        {u"是否含税",
         [](const RP& r) { return r.includetax ? QStringLiteral("含税") : QStringLiteral("不含税"); }},
        {u"备注", [](const RP& r) { return r.summary; }},
    };
}

// Turns both days into padded texts and sets the range on the returntime column of returngoods.
SqlCondition ReturnListPeriod(const QDate& from, const QDate& to)
{
    return DayRangeCondition(QStringLiteral("returntime"), ReturnListDay(from), ReturnListDay(to));
}

// One choice of the text filter: the caption the user sees and the database column it searches.
// The column name ends up in the condition on returnproduct, so it must be a column of that table.
struct ReturnDetailField
{
    const char16_t* caption;
    const char* column;
};
const ReturnDetailField kReturnDetailFields[] = {
    {u"单位名称", "compname"},    {u"联系人姓名", "contactorname"}, {u"产品编号", "productno"},
    {u"产品名称", "productname"}, {u"产品规格", "specs"},           {u"产品型号", "producttype"},
    {u"度量单位", "unit"},        {u"销售员", "returnpersion"},     {u"备注", "summary"},
};

} // namespace

// ------------------------------------------------------------------------------ return bills

CReturnGoodsView::CReturnGoodsView(QWidget* parent)
    : CListPage(parent),
      m_bills(nullptr, ConfigPath(QStringLiteral("returngoodsview.ini")), ReturnBillColumns())
{
    // The declaration is moved into Build, so everything the page needs must be set in it before
    // that call. PlainList() is used only after Build.
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CReturnGoodsView");
    decl.listKind = ListKind::Plain;
    // The period names no column here, unlike on the lines page; LoadRows adds the condition on
    // returntime itself.
    decl.strip = {FilterItem(PeriodFilter(kPeriodFilter, QStringLiteral("退货时间"), {}, PeriodFrom::Today)),
                  QueryButton(), StatusLine()};
    decl.buttons = {{QStringLiteral("添加退货管理"), ListCommand::None, [this] { OnAddReturn(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModifyReturn(); }},
                    {QStringLiteral("删除"), ListCommand::Delete}};
    decl.commands[ListCommand::Export] = [this] { ExportSelected(); }; // the row menu's
    // The row is checked against the bills held before one is taken from the vector; a row outside
    // it counts as not deleted.
    decl.remove.deleteRow = [this](int row) {
        // DeleteReturnBill says why it failed.
        return row >= 0 && row < static_cast<int>(m_bills.rows.size()) &&
               DeleteReturnBill(m_bills.rows[static_cast<size_t>(row)]);
    };
    decl.remove.noSelectionText = QStringLiteral("请选择要删除的列");
    decl.remove.lastSelectedFirst = false;
    Build(std::move(decl));
    m_bills.SetList(PlainList());
    m_bills.SetNewColumnFlag(true);
    // The pointer is not an owning one: the list gets a Qt parent, which deletes it.
    m_lineList = new CStripeListCtrl(this);
    SetDetailWidget(m_lineList);
    // Qt sends customContextMenuRequested only under this policy, so the connection to
    // OnListRightClick below depends on it.
    PlainList()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The lines below are those of the bill the list moved to (a click, the keys, a sort); after a
    // refill no bill is chosen and no lines are shown.
    connect(PlainList(), &CListViewCtrl::chosenRowChanged, this, &CReturnGoodsView::ShowBillLines);
    // An invalid index is passed on as -1, which OnListDoubleClick ignores.
    connect(PlainList(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnListDoubleClick(index.isValid() ? index.row() : -1); });
    connect(PlainList(), &QWidget::customContextMenuRequested, this, &CReturnGoodsView::OnListRightClick);
}

CReturnGoodsView::~CReturnGoodsView() = default;

void CReturnGoodsView::OnOpening()
{
    // Each column goes in at the current column count, that is at the end, so the list columns get
    // the same numbers as the entries.
    for (const ReturnBillLineColumn& c : ReturnBillLineColumns())
        m_lineList->InsertColumn(m_lineList->GetColumnCount(), QString::fromUtf16(c.caption), Qt::AlignLeft,
                                 100);
    // The new styles are added to those already set, which a plain assignment would drop.
    m_lineList->SetExtendedStyle(m_lineList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                                 LVS_EX_HEADERDRAGDROP);
    m_bills.Open();
}

bool CReturnGoodsView::LoadRows()
{
    // Without a login nothing is queried and the call still reports success, so no error message
    // appears; the rows held stay as they are.
    if (!g_currentUser.loggedIn)
        return true;
    m_bills.rows.clear();
    const CStripFilter* period = Filter(kPeriodFilter);
    // The user's visible rows are the base and the period only narrows them further. With the
    // period switched off the list grows to all visible bills, not to the whole table.
    SqlCondition where = VisibleRows();
    if (period->IsOn())
        where = where && ReturnListPeriod(period->FirstDay(), period->LastDay());
    // The where clause is added only for a condition that has text, since a bare "where" would be
    // broken SQL. The values travel separately in where.params.
    QString sql = QStringLiteral("select * from returngoods");
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.sql;
    // The rows gather in a local vector that replaces the bills only after the whole query
    // succeeded. The old rows are cleared above, so a query that breaks off halfway leaves no
    // bills rather than some of them.
    std::vector<ReturnGoodsInfo> loaded;
    if (!StepRows<ReturnGoodsInfo>(sql, where.params,
                                   [&loaded](ReturnGoodsInfo&& r) { loaded.push_back(std::move(r)); })) {
        ShowMessage(QStringLiteral("查询数据库 returngoods失败"));
        return false;
    }
    m_bills.rows = std::move(loaded);
    return true;
}

void CReturnGoodsView::FillList()
{
    m_bills.Fill();
    // The sum runs over the loaded bills, whatever is selected, and is made anew on each fill.
    // EditBill relies on this to bring a changed refund into the status line.
    StoredAmountSum sum;
    for (const ReturnGoodsInfo& r : m_bills.rows)
        sum += r.returnmoney;
    SetStatusText(QStringLiteral("退货金额: %1").arg(sum.Text()));
}

void CReturnGoodsView::RowsChanged()
{
    Reload();
}

void CReturnGoodsView::FillProductList()
{
    m_lineList->DeleteAllItems();
    const std::vector<ReturnBillLineColumn> cols = ReturnBillLineColumns();
    // The text of column 0 goes in with InsertItem, which creates the row; the other columns
    // follow from 1 on, under the row number it returned.
    for (size_t r = 0; r < m_returnProducts.size(); ++r) {
        const int row = m_lineList->InsertItem(static_cast<int>(r), cols.front().text(m_returnProducts[r]));
        for (size_t c = 1; c < cols.size(); ++c)
            m_lineList->SetItemText(row, static_cast<int>(c), cols[c].text(m_returnProducts[r]));
    }
}

void CReturnGoodsView::OnAddReturn()
{
    ShowMessage(QStringLiteral("退货信息请找到相应的订单, 在订单中添加"));
}

void CReturnGoodsView::ShowBillLines(int row)
{
    // Both -1 and a row past the bills end in an empty list. Otherwise the lines are read from the
    // store at each choice, by the bill's returngoodsid, so nothing is kept from a bill chosen
    // earlier.
    if (row < 0 || row >= static_cast<int>(m_bills.rows.size()))
        m_returnProducts.clear();
    else
        m_returnProducts = LoadReturnProducts(m_bills.rows[static_cast<size_t>(row)].returngoodsid);
    FillProductList();
}

// The row only decides whether anything happens. The command leads to OnModifyReturn, which finds
// the bill through ChosenRow, hence the need for the selection to be in place already.
void CReturnGoodsView::OnListDoubleClick(int row)
{
    // The double click has selected its row before it arrives.
    if (row >= 0)
        RunCommand(ListCommand::Modify);
}

int CReturnGoodsView::ChosenRow() const
{
    // Row i of the list is bill i: sorting sorts the bills and fills the list again.
    const int row = SelectedRow();
    // No selection, -1, passes this test and is returned unchanged; a row past the bills becomes
    // -1, so callers test only for a negative row.
    return row < static_cast<int>(m_bills.rows.size()) ? row : -1;
}

void CReturnGoodsView::OnListRightClick(const QPoint& pos)
{
    // The menu is for the row under the cursor: it becomes the chosen one, a selection it
    // belongs to stays for the export; off the rows nothing is chosen.
    const QModelIndex index = PlainList()->indexAt(pos);
    if (!index.isValid())
        PlainList()->clearSelection();
    else if (!PlainList()->IsRowSelected(index.row()))
        PlainList()->SelectOnly(index.row());
    // The focus moves even when the row was already selected, because ChosenRow prefers the
    // focused row. With rows 2, 3 and 5 selected, a right click on 5 lets the details open bill 5
    // while the export takes all three.
    if (index.isValid())
        PlainList()->SetFocusedRow(index.row());
    QMenu menu(this);
    QAction* details = menu.addAction(QStringLiteral("退货详情"));
    menu.addAction(QStringLiteral("客户详情"));
    QAction* exportAction = menu.addAction(QStringLiteral("导出到Excel"));
    // The position comes in viewport coordinates, the same that indexAt took above, so it is
    // mapped through the viewport and not through the list widget.
    QAction* chosen = ExecMenu(&menu, PlainList()->viewport()->mapToGlobal(pos));
    if (chosen == details)
        OnReturnDetails();
    else if (chosen == exportAction)
        RunCommand(ListCommand::Export);
}

void CReturnGoodsView::OnHeaderClick(int column)
{
    m_bills.OnHeaderClick(column);
    FillList();
}

bool CReturnGoodsView::EditBill(int row, bool headOnly)
{
    std::vector<ReturnGoodsInfo>& bills = m_bills.rows;
    // Refuses without a message; the two callers have already told the user when nothing is
    // chosen.
    if (row < 0 || row >= static_cast<int>(bills.size()))
        return false;
    ReturnEditRequest request;
    // The bill as stored now: the list's copy is as old as the list.
    request.bill = StoredRowOf(bills[static_cast<size_t>(row)]);
    // The flag tells the editor that the lines were left out on purpose, which an empty vector
    // alone could not distinguish from a bill without lines.
    request.headOnly = headOnly;
    if (!headOnly)
        request.lines = LoadReturnProducts(request.bill.returngoodsid);
    // The editor stores the bill (and its lines, when it was given them) inside its OK.
    if (!RunReturnEditor(this, request))
        return false;
    // Only this element is replaced and nothing is queried, so the bill keeps its row even if its
    // new return date lies outside the period of the list.
    bills[static_cast<size_t>(row)] = request.bill;
    // The refill chooses nothing: the edited bill is chosen again, and the lines below are its
    // lines as stored.
    FillList();
    PlainList()->SelectOnly(row);
    PlainList()->SetFocusedRow(row);
    return true;
}

void CReturnGoodsView::OnModifyReturn()
{
    const int row = ChosenRow();
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择修改的项"));
        return;
    }
    // Passing false makes EditBill load the lines, so the editor gets the goods along with the
    // head.
    EditBill(row, false);
}

void CReturnGoodsView::OnReturnDetails()
{
    const int row = ChosenRow();
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择退货记录"));
        return;
    }
    // The details use the same editor with the head alone, so an OK there stores the bill just as
    // a modification does.
    EditBill(row, true);
}

// Takes the whole selection, where modify and details act on the one row that ChosenRow gives.
void CReturnGoodsView::ExportSelected()
{
    const std::vector<int> rows = PlainList()->GetSelectedRows();
    if (rows.empty()) {
        ShowMessage(QStringLiteral("请选择要导出的项目"));
        return;
    }
    ExportSelectedToExcel(*PlainList()->ListModel(), rows, QStringLiteral("退货管理"));
}

void CReturnGoodsView::closeEvent(QCloseEvent* event)
{
    // The settings are saved before the base class handles the event, so they are written whatever
    // it decides about the close.
    m_bills.SaveSettings();
    CListPage::closeEvent(event);
}

// ------------------------------------------------------------------------------ returned lines

CReturnGoodsDetailView::CReturnGoodsDetailView(QWidget* parent)
    : CListPage(parent),
      m_lines(nullptr, ConfigPath(QStringLiteral("ReturnDetailView.ini")), ReturnDetailColumns())
{
    // Builds the choices of the text filter from the table above; the vector is then moved into
    // the filter and is not used again here.
    std::vector<TextField> fields;
    for (const ReturnDetailField& f : kReturnDetailFields)
        fields.push_back({QString::fromUtf16(f.caption), QLatin1String(f.column)});
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CReturnGoodsDetailView");
    decl.listKind = ListKind::Plain;
    // Both filters know their columns, the period through "returntime" and the text through its
    // fields, so LoadRows can take the whole condition from FilterCondition.
    decl.strip = {
        FilterItem(PeriodFilter(kPeriodFilter, QStringLiteral("退货时间"), QStringLiteral("returntime"),
                                PeriodFrom::Today)),
        FilterItem(TextFilter(kOtherFilter, QStringLiteral("其他条件"), {}, std::move(fields))),
        QueryButton(), StatusLine(),
        StripButton({QStringLiteral("导出到Excel"), ListCommand::Export, [this] { OnExportExcel(); }})};
    Build(std::move(decl));
    m_lines.SetList(PlainList());
    m_lines.SetNewColumnFlag(true);
}

CReturnGoodsDetailView::~CReturnGoodsDetailView() = default;

void CReturnGoodsDetailView::OnOpening()
{
    m_lines.Open();
    // The columns keep the order the settings give them.
    PlainList()->horizontalHeader()->setSectionsMovable(false);
}

bool CReturnGoodsDetailView::LoadRows()
{
    // As on the bills page, no login means no query, no message and unchanged rows.
    if (!g_currentUser.loggedIn)
        return true;
    m_lines.rows.clear();
    const SqlCondition where = VisibleRows() && FilterCondition();
    QString sql = QStringLiteral("select * from returnproduct");
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.sql;
    // The lines with who added each: the line's own reading leaves that out, this list shows it.
    std::vector<ReturnProductInfo> loaded;
    // The reader needs a row's view to be built, so it waits for the first row; an empty result
    // never creates it.
    std::optional<SteppedRowReader<ReturnProductInfo>> reader;
    int adder = -1;
    const bool read = g_localDb.StepQuery(sql, where.params, [&](const CSqliteRowView& view) {
        if (!reader) {
            reader.emplace(view);
            // The search runs with the first row only and stops at the first match, because adder
            // is then no longer negative. If the result has no such column, adder stays -1 and the
            // field is left as the reader gave it.
            for (int c = 0; c < view.ColumnCount() && adder < 0; ++c)
                if (view.ColumnName(c).compare(QLatin1String("addpersion"), Qt::CaseInsensitive) == 0)
                    adder = c;
        }
        // The line is filled in place. The reference is good only within this call, since the next
        // emplace_back may move the vector's elements.
        ReturnProductInfo& line = loaded.emplace_back();
        reader->Read(view, &line);
        if (adder >= 0)
            line.addpersion = view.Text(adder);
    });
    if (!read) {
        ShowMessage(QStringLiteral("查询数据库 returnproduct失败"));
        return false;
    }
    m_lines.rows = std::move(loaded);
    return true;
}

void CReturnGoodsDetailView::FillList()
{
    m_lines.Fill();
    SetStatusText(CountLineText(static_cast<int>(m_lines.rows.size())));
}

void CReturnGoodsDetailView::OnHeaderClick(int column)
{
    // Sorting leaves the number of lines alone, so the status line is not written again.
    m_lines.OnHeaderClick(column);
}

void CReturnGoodsDetailView::OnExportExcel()
{
    // The list is asked, not m_lines.rows, because the export reads the list's model as well.
    if (PlainList()->GetItemCount() == 0) {
        ShowMessage(QStringLiteral("没有要导出的数据"));
        return;
    }
    ExportListToExcel(*PlainList()->ListModel(), QStringLiteral("退货明细"));
}

void CReturnGoodsDetailView::closeEvent(QCloseEvent* event)
{
    m_lines.SaveSettings();
    CListPage::closeEvent(event);
}
