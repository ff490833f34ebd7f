/*
 * Lists customers by the days since their latest contact record and narrows the list with filters
 * set from the column headers. LoadRows takes the day limit from the edit box, reads the local
 * database into m_rows, and FillList turns m_rows into list records. A choice in the header menu
 * ends in RunFilterCommand, which changes m_filters and lets ApplyColumnFilters rebuild the list
 * and remove the records that fail. So m_rows keeps the full query result while filters come and
 * go. ColumnDefinitions has to run before a customer column can be filtered, because it fills
 * m_customerColumns.
 */
#include "followup/RecentUnContactView.h"
#include "lists/ListTexts.h"

#include "common/DialogFilterComb.h"
#include "common/DialogFilterNumber.h"
#include "common/DialogFilterText.h"
#include "common/DialogFilterTime.h"
#include "common/hooks/CustomerDialogs.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "followup/ContactRecords.h"
#include "lists/FilterReportHeader.h"
#include "lists/MessageRecordAnalysis.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportRecords.h"

#include <QCloseEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>

namespace {

const QString kDaySection = QStringLiteral("ColumnOrder");
const QString kDayKey = QStringLiteral("day");

// FillList writes this text and the colour handler in OnOpening compares against it, so both must
// take it from here or the red marking stops matching.
QString NeverContactedText()
{
    return QStringLiteral("从未联系");
}

QString DaysCaption()
{
    return QStringLiteral("未联系天数");
}

QString FilterTitle(const QString& caption)
{
    return QStringLiteral("过滤 ") + caption;
}

} // namespace

CRecentUnContactView::CRecentUnContactView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CRecentUnContactView");
    decl.layoutFile = QStringLiteral("RecentUnContact.ini");
    decl.strip = {StripLabel(QStringLiteral("超过：")),
                  FilterItem(CustomFilter(
                      0,
                      [this](QWidget* host) {
                          m_daysEdit = new QLineEdit(host);
                          // The validator limits typing, but it lets the box be emptied and
                          // setText bypasses it, so LoadRows and SaveSettings check the number
                          // again.
                          m_daysEdit->setValidator(new QIntValidator(0, 99999, m_daysEdit));
                          m_daysEdit->setFixedWidth(
                              m_daysEdit->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 16);
                          return m_daysEdit;
                      })),
                  StripLabel(QStringLiteral("天未联系客户")),
                  FilterItem(CustomFilter(kNeverFilter, {})),
                  QueryButton(),
                  StatusLine(),
                  WordWrapBox(),
                  ColumnSettingsButton()};
    // Index 3 is the never-contacted filter, after a label, the day box and a second label. An
    // item inserted before it would shift the index and send these two settings elsewhere.
    decl.strip[3].filter.caption = QStringLiteral("包含从未联系客户");
    decl.strip[3].filter.widens = true;
    decl.defineColumns = [this] { return ColumnDefinitions(); };
    // Nothing is loaded until "查询".
    decl.loadOnOpen = false;
    Build(std::move(decl));
    connect(List(), &CMyReport::reportHeaderFilter, this, &CRecentUnContactView::OnReportHeaderFilter);
    connect(List(), &ReportControl::itemDoubleClicked, this, [this](ReportRecord* record, int item) {
        if (item >= 0)
            OnListDblClk(record);
    });
}

// Item 0 is the day count and item n is m_customerColumns[n - 1]. RunFilterCommand relies on this
// offset, so both lists must keep the same order.
std::vector<ReportColumnInfo> CRecentUnContactView::ColumnDefinitions()
{
    // The customer catalogue: the built-in columns, each replaced by its stored row.
    m_customerColumns = BuildCustomerColumns();
    // A stored row matches a built-in column by database name, ignoring case, and replaces
    // everything but itemIndex. Stored rows without a match are dropped, so the number and order
    // of columns come from the built-in list.
    for (const CustomerColumnInfo& stored : LoadListCtrlColumns()) {
        for (CustomerColumnInfo& c : m_customerColumns) {
            if (c.databasecolumnname.compare(stored.databasecolumnname, Qt::CaseInsensitive) == 0) {
                const int item = c.itemIndex;
                c = stored;
                c.itemIndex = item;
                break;
            }
        }
    }
    std::vector<ReportColumnInfo> defs;
    ReportColumnInfo first;
    first.caption = DaysCaption();
    first.itemIndex = 0;
    first.keepShown = 1;
    defs.push_back(first);
    for (const CustomerColumnInfo& c : m_customerColumns) {
        ReportColumnInfo d;
        d.caption = c.listctrlcolumnname;
        d.fieldName = c.databasecolumnname;
        d.itemIndex = static_cast<int>(defs.size());
        d.shown = c.isshow;
        defs.push_back(d);
    }
    return defs;
}

void CRecentUnContactView::OnOpening()
{
    // Never-contacted customers read red.
    List()->SetItemMetricsHandler([](const ReportDrawArgs& args, ReportItemMetrics* metrics) {
        if (!args.groupRow && args.column && args.column->GetItemIndex() == 0 && args.item &&
            args.item->GetCaption() == NeverContactedText())
            metrics->foreground = QColor(255, 0, 0);
    });
    List()->SetReportHeader(new CFilterReportHeader(List()));
    // Without a stored value the limit is 7. It goes into the box too, since LoadRows reads the
    // box before it falls back on m_days.
    m_days = GetProfileInt(LayoutPath(), kDaySection, kDayKey, 7);
    m_daysEdit->setText(QString::number(m_days));
}

bool CRecentUnContactView::Query()
{
    if (!LoadRows())
        return false;
    FillList();
    return true;
}

// Collects into a local vector and replaces m_rows at the very end, so a failure of either query
// keeps the earlier rows. Text that is no integer brings up a message, and the load goes on with
// the last valid m_days.
bool CRecentUnContactView::LoadRows()
{
    bool ok = false;
    const int typed = m_daysEdit->text().trimmed().toInt(&ok);
    if (ok)
        m_days = typed;
    else
        ShowMessage(QStringLiteral("请输入一个整数。"));
    const QString today = TodayText();
    // The smallest difference belongs to the latest contact. For contacts 30 and 3 days ago the
    // minimum is 3, and a limit of 7 leaves the customer out; for 30 and 9 it is 9 and the
    // customer is listed.
    const QString daysSql = QStringLiteral("datediff('day', contactrecord.contacttime, ?)");
    const SqlCondition seller = VisibleRows();
    // The visible-rows condition is a whole, in parentheses, beside the join.
    QString sql = QStringLiteral("select customers.*, min(") + daysSql +
                  QStringLiteral(") as uncontactday from customers, contactrecord "
                                 "where customers.customerid = contactrecord.customerid");
    // The values follow the question marks: today for the select list, then those of the seller
    // condition, then today again and the limit for the having clause. Moving a piece of the SQL
    // means moving its values too.
    QVariantList params{today};
    if (!seller.isEmpty()) {
        sql += QStringLiteral(" and (") + seller.sql + QStringLiteral(")");
        params += seller.params;
    }
    sql += QStringLiteral(" group by customers.customerid having min(") + daysSql + QStringLiteral(") >= ?");
    params << today << m_days;
    if (!g_localDb.ExecQuery(sql, params)) {
        ShowMessage(QStringLiteral("查询数据库customers失败"));
        return false;
    }
    std::vector<RecentUnContactInfo> rows;
    if (g_localDb.GetRowCount() > 0) {
        while (!g_localDb.IsEof()) {
            RecentUnContactInfo row;
            g_localDb.GetIntField(QStringLiteral("uncontactday"), &row.daysUncontacted);
            ReadCustomerRow(&row.customer);
            rows.push_back(row);
            g_localDb.NextRow();
        }
    }
    // The join above yields no row for a customer without contact records, so these need a query
    // of their own. The first result has been read to its end by now, as both queries use
    // g_localDb.
    if (Filter(kNeverFilter)->IsOn()) {
        QString never = QStringLiteral("select * from customers where ");
        QVariantList neverParams;
        if (!seller.isEmpty()) {
            never += QStringLiteral("(") + seller.sql + QStringLiteral(") and ");
            neverParams = seller.params;
        }
        never += QStringLiteral("customerid not in (select customerid from contactrecord)");
        if (!g_localDb.ExecQuery(never, neverParams)) {
            ShowMessage(QStringLiteral("查询数据库customers失败"));
            return false;
        }
        if (g_localDb.GetRowCount() > 0) {
            while (!g_localDb.IsEof()) {
                RecentUnContactInfo row;
                // Marks a customer without any contact; FillList puts a text in the day cell for
                // this value.
                row.daysUncontacted = -1;
                ReadCustomerRow(&row.customer);
                rows.push_back(row);
                g_localDb.NextRow();
            }
        }
    }
    m_rows = std::move(rows);
    return true;
}

void CRecentUnContactView::FillList()
{
    List()->ResetContent();
    for (const RecentUnContactInfo& row : m_rows) {
        auto* record = List()->AddRecord(new CMessageRecordRecentUnContactCustomer(row));
        if (row.daysUncontacted == -1)
            record->GetItem(0)->SetCaption(NeverContactedText());
    }
    List()->Populate();
    SetStatusText(CountLineText(static_cast<int>(m_rows.size())));
}

// Tests one record against one filter; kind chooses the test and the fields that count. A record
// of another type or an unknown kind passes, so it is not removed.
bool CRecentUnContactView::Passes(const ColumnFilter& filter, const ReportRecord* record) const
{
    const auto* r = dynamic_cast<const CMessageRecord*>(record);
    if (!r)
        return true;
    switch (filter.kind) {
    case 0:
        return r->CellText(filter.column).contains(filter.text, Qt::CaseSensitive);
    case 1:
        for (const QString& v : filter.values)
            if (r->CellText(filter.column).compare(v, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    case 2: {
        // A cell that holds no date fails a date filter.
        const QDate date = ParseStoredDate(r->CellText(filter.column).left(10));
        if (!date.isValid())
            return false;
        if (filter.toOn && date > filter.toDate)
            return false;
        return !(filter.fromOn && date < filter.fromDate);
    }
    case 3: {
        const double value = r->CellNumber(filter.column);
        if (filter.minOn && value < filter.minValue)
            return false;
        return !(filter.maxOn && value > filter.maxValue);
    }
    default:
        return true;
    }
}

// Starts from all of m_rows each time, so removing or loosening a filter brings rows back without
// a query. The filters then run one after another, and a record stays if it passes them all.
void CRecentUnContactView::ApplyColumnFilters()
{
    FillList();
    QString filterText;
    ReportRecords* records = List()->GetRecords();
    for (const ColumnFilter& filter : m_filters) {
        filterText += filter.description;
        // RemoveAt moves the following records down, so the index stays put after a removal;
        // advancing it would skip a record.
        for (int i = 0; i < records->GetCount();) {
            if (Passes(filter, records->GetAt(i)))
                ++i;
            else
                records->RemoveAt(i);
        }
    }
    List()->Populate();
    const int left = records->GetCount();
    SetStatusText(filterText.trimmed().isEmpty()
                      ? CountLineText(left)
                      : CountLineText(left) + QStringLiteral(", 查询条件: ") + filterText);
}

// Keeps one filter per column. The new one goes to the end, which also sets the order of the
// descriptions in the status line: with filters on columns 2 and 5, a new one for 2 leaves 5, 2.
void CRecentUnContactView::ReplaceFilter(const ColumnFilter& filter)
{
    std::erase_if(m_filters, [&filter](const ColumnFilter& f) { return f.column == filter.column; });
    m_filters.push_back(filter);
}

void CRecentUnContactView::OnReportHeaderFilter(int x, int y)
{
    const ReportColumn* column = List()->HitTestHeaderColumn(QPoint(x, y));
    if (!column)
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("不过滤"))->setData(ID_NO_FILTER);
    menu.addAction(QStringLiteral("过滤"))->setData(ID_FILTER);
    const QAction* chosen = ExecMenu(&menu, List()->mapToGlobal(QPoint(x, y)));
    if (chosen)
        RunFilterCommand(chosen->data().toInt(), column->GetItemIndex());
}

// Turns a menu command into a change of m_filters and a rebuild of the list. A dialog that is not
// confirmed returns before ReplaceFilter, so a filter already set on the column survives.
void CRecentUnContactView::RunFilterCommand(int command, int itemIndex)
{
    if (command == ID_NO_FILTER) {
        std::erase_if(m_filters, [itemIndex](const ColumnFilter& f) { return f.column == itemIndex; });
        ApplyColumnFilters();
        return;
    }
    if (command != ID_FILTER)
        return;
    ColumnFilter filter;
    filter.column = itemIndex;
    if (itemIndex == 0) {
        CDialogFilterNumber dialog(this);
        dialog.filterCaption = DaysCaption() + QStringLiteral("过滤");
        dialog.greaterLabel = DaysCaption() + QStringLiteral("大于");
        dialog.lessLabel = DaysCaption() + QStringLiteral("小于");
        dialog.OnInitDialog();
        if (ExecModal(&dialog) != IDOK)
            return;
        filter.kind = 3;
        filter.caption = DaysCaption();
        filter.minOn = dialog.useGreater;
        filter.minValue = dialog.greaterValue;
        filter.maxOn = dialog.useLess;
        filter.maxValue = dialog.lessValue;
        if (filter.maxOn)
            filter.description = DaysCaption() + QStringLiteral("小于: %1").arg(filter.maxValue, 0, 'f', 2);
        // Both bounds share one caption: 10 and 30 give "未联系天数小于: 30.00大于: 10.00 ", the minimum
        // alone "未联系天数大于: 10.00 ".
        if (filter.minOn)
            filter.description +=
                (filter.maxOn ? QStringLiteral("大于: %1 ") : DaysCaption() + QStringLiteral("大于: %1 "))
                    .arg(filter.minValue, 0, 'f', 2);
        ReplaceFilter(filter);
        ApplyColumnFilters();
        return;
    }
    // Item 3 is entry 2, because the day column takes item 0. A negative index wraps to a huge
    // size_t and is caught by the range check.
    const size_t entry = static_cast<size_t>(itemIndex - 1);
    if (entry >= m_customerColumns.size())
        return;
    const CustomerColumnInfo& c = m_customerColumns[entry];
    filter.caption = c.listctrlcolumnname;
    switch (c.columntype) {
    case 0: {
        CDialogFilterText dialog(this);
        dialog.filterCaption = FilterTitle(filter.caption);
        dialog.OnInitDialog();
        if (ExecModal(&dialog) != IDOK)
            return;
        filter.kind = 0;
        filter.text = dialog.filterText;
        filter.description = QStringLiteral(" %1包含%2").arg(filter.caption, filter.text);
        break;
    }
    case 1: {
        CDialogFilterComb dialog(this);
        dialog.filterCaption = FilterTitle(filter.caption);
        dialog.filterValues = LoadTreeParameters(0, c.databasecolumnname);
        dialog.OnInitDialog();
        if (ExecModal(&dialog) != IDOK)
            return;
        filter.kind = 1;
        filter.values = dialog.checkedValues;
        if (!filter.values.isEmpty())
            filter.description = QStringLiteral(" %1等于%2").arg(filter.caption, filter.values.front());
        break;
    }
    case 2: {
        CDialogFilterTime dialog(this);
        dialog.filterCaption = FilterTitle(filter.caption);
        dialog.afterLabel = filter.caption + QStringLiteral("大于");
        dialog.beforeLabel = filter.caption + QStringLiteral("小于");
        dialog.OnInitDialog();
        if (ExecModal(&dialog) != IDOK)
            return;
        filter.kind = 2;
        filter.fromOn = dialog.useAfter;
        filter.toOn = dialog.useBefore;
        filter.fromDate = ParseStoredDate(dialog.afterText);
        filter.toDate = ParseStoredDate(dialog.beforeText);
        // A date that cannot be parsed becomes today, so Passes has a valid bound to compare with.
        if (!filter.fromDate.isValid())
            filter.fromDate = Today();
        if (!filter.toDate.isValid())
            filter.toDate = Today();
        if (filter.toOn)
            filter.description = QStringLiteral(" %1小于: %2").arg(filter.caption, dialog.beforeText);
        if (filter.fromOn)
            filter.description += QStringLiteral("  %1大于: %2 ").arg(filter.caption, dialog.afterText);
        break;
    }
    default:
        return;
    }
    ReplaceFilter(filter);
    ApplyColumnFilters();
}

// Works on the first selected record and ignores the argument. Another record type or a customer
// id of 0 or below opens nothing.
void CRecentUnContactView::OnListDblClk(ReportRecord*)
{
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    const auto* record = selected.empty()
                             ? nullptr
                             : dynamic_cast<const CMessageRecordRecentUnContactCustomer*>(selected.front());
    if (!record)
        return;
    RecentUnContactInfo row;
    record->GetInfo(record->GetIndex(), &row);
    if (row.customer.customerid > 0)
        CustomerEditorDialog().Open(row.customer.customerid);
}

// Reads the box again, because a number typed without a query has not reached m_days. If it is no
// integer, the last valid value is stored.
void CRecentUnContactView::SaveSettings()
{
    SaveLayout();
    bool ok = false;
    const int typed = m_daysEdit->text().trimmed().toInt(&ok);
    if (ok)
        m_days = typed;
    WriteProfileInt(LayoutPath(), kDaySection, kDayKey, m_days);
}

void CRecentUnContactView::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    CListPage::closeEvent(event);
}
