#include "followup/RecentUnContactView.h"

#include "common/DialogFilterComb.h"
#include "common/DialogFilterNumber.h"
#include "common/DialogFilterText.h"
#include "common/DialogFilterTime.h"
#include "common/DialogListHeadSet.h"
#include "common/hooks/CustomerDialogs.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/SharedHelpers.h"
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

#include <QCheckBox>
#include <QCloseEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

const QString kDaySection = QStringLiteral("ColumnOrder");
const QString kDayKey = QStringLiteral("day");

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

CRecentUnContactView::CRecentUnContactView(QWidget* parent) : QWidget(parent)
{
    iniPath = ConfigPath(QStringLiteral("RecentUnContact.ini"));
    auto* before = new QLabel(QStringLiteral("超过："), this);
    daysEdit = new QLineEdit(this);
    daysEdit->setValidator(new QIntValidator(0, 99999, daysEdit));
    auto* after = new QLabel(QStringLiteral("天未联系客户"), this);
    neverCheck = new QCheckBox(QStringLiteral("包含从未联系客户"), this);
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    statusLabel = new QLabel(this);
    wrapCheck = new QCheckBox(QStringLiteral("自动换行"), this);
    settingsButton = new QPushButton(QStringLiteral("设置"), this);
    before->setGeometry(8, 12, 40, 22);
    daysEdit->setGeometry(48, 12, 50, 22);
    after->setGeometry(102, 12, 85, 22);
    neverCheck->setGeometry(190, 12, 140, 22);
    queryButton->setGeometry(335, 11, 64, 24);
    list = new CMyReport(this);
    list->iniPath = iniPath;
    connect(queryButton, &QPushButton::clicked, this, [this] { OnQuery(); });
    connect(wrapCheck, &QCheckBox::clicked, this, &CRecentUnContactView::OnWordWrap);
    connect(settingsButton, &QPushButton::clicked, this, &CRecentUnContactView::OnColumnSettings);
    connect(list, &CMyReport::reportHeaderFilter, this, &CRecentUnContactView::OnReportHeaderFilter);
    connect(list, &ReportControl::itemDoubleClicked, this, [this](ReportRecord* record, int item) {
        if (item >= 0)
            OnListDblClk(record);
    });
}

void CRecentUnContactView::CreateColumns(const std::vector<ReportColumnInfo>& defs)
{
    list->RebuildColumns(defs);
    // Never-contacted customers read red.
    list->SetItemMetricsHandler([](const ReportDrawArgs& args, ReportItemMetrics* metrics) {
        if (!args.groupRow && args.column && args.column->GetItemIndex() == 0 && args.item &&
            args.item->GetCaption() == NeverContactedText())
            metrics->foreground = QColor(255, 0, 0);
    });
}

void CRecentUnContactView::OnInitialUpdate()
{
    list->LoadColumnLayout();
    days = GetProfileInt(iniPath, kDaySection, kDayKey, 7);
    ShowControls();

    // The customer catalogue: the built-in columns, each replaced by its stored row.
    customerColumns = BuildCustomerColumns();
    for (const CustomerColumnInfo& stored : LoadListCtrlColumns()) {
        for (CustomerColumnInfo& c : customerColumns) {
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
    for (const CustomerColumnInfo& c : customerColumns) {
        ReportColumnInfo d;
        d.caption = c.listctrlcolumnname;
        d.fieldName = c.databasecolumnname;
        d.itemIndex = static_cast<int>(defs.size());
        d.shown = c.isshow;
        defs.push_back(d);
    }
    CreateColumns(defs);
    columns = list->ApplyColumnLayout(defs);
    list->SetReportHeader(new CFilterReportHeader(list));
    initialised = 1;
    LayoutControls();
}

void CRecentUnContactView::TakeControls()
{
    bool ok = false;
    const int typed = daysEdit->text().trimmed().toInt(&ok);
    if (ok)
        days = typed;
    else
        ShowMessage(QStringLiteral("请输入一个整数。"));
    includeNeverContacted = neverCheck->isChecked() ? 1 : 0;
    wordWrap = wrapCheck->isChecked() ? 1 : 0;
}

void CRecentUnContactView::ShowControls()
{
    daysEdit->setText(QString::number(days));
    neverCheck->setChecked(includeNeverContacted != 0);
    wrapCheck->setChecked(wordWrap != 0);
    statusLabel->setText(statusText);
}

bool CRecentUnContactView::OnQuery()
{
    TakeControls();
    const QString today = TodayText();
    const QString daysSql = QStringLiteral("datediff('day', contactrecord.contacttime, ?)");
    const SqlCondition seller =
        BuildVisibleRowsFilter(QStringLiteral("customers.seller"), g_currentUser.rights.viewAllCustomers != 0,
                               g_currentUser.rights.viewDeptCustomers != 0);
    // The visible-rows condition is a whole, in parentheses, beside the join.
    QString sql = QStringLiteral("select customers.*, min(") + daysSql +
                  QStringLiteral(") as uncontactday from customers, contactrecord "
                                 "where customers.customerid = contactrecord.customerid");
    QVariantList params{today};
    if (!seller.isEmpty()) {
        sql += QStringLiteral(" and (") + seller.sql + QStringLiteral(")");
        params += seller.params;
    }
    sql += QStringLiteral(" group by customers.customerid having min(") + daysSql + QStringLiteral(") >= ?");
    params << today << days;
    if (!g_localDb.ExecQuery(sql, params)) {
        ShowMessage(QStringLiteral("查询数据库customers失败"));
        return false;
    }
    rows.clear();
    if (g_localDb.GetRowCount() > 0) {
        while (!g_localDb.IsEof()) {
            RecentUnContactInfo row;
            g_localDb.GetIntField(QStringLiteral("uncontactday"), &row.daysUncontacted);
            ReadCustomerRow(&row.customer);
            rows.push_back(row);
            g_localDb.NextRow();
        }
    }
    if (includeNeverContacted) {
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
                row.daysUncontacted = -1;
                ReadCustomerRow(&row.customer);
                rows.push_back(row);
                g_localDb.NextRow();
            }
        }
    }
    FillList();
    return true;
}

void CRecentUnContactView::FillList()
{
    list->ResetContent();
    for (const RecentUnContactInfo& row : rows) {
        auto* record = list->AddRecord(new CMessageRecordRecentUnContactCustomer(row));
        if (row.daysUncontacted == -1)
            record->GetItem(0)->SetCaption(NeverContactedText());
    }
    list->Populate();
    statusText = CountLineText(static_cast<int>(rows.size()));
    ShowControls();
}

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

void CRecentUnContactView::ApplyColumnFilters()
{
    FillList();
    statusText.clear();
    filterText.clear();
    ReportRecords* records = list->GetRecords();
    for (const ColumnFilter& filter : filters) {
        filterText += filter.description;
        for (int i = 0; i < records->GetCount();) {
            if (Passes(filter, records->GetAt(i)))
                ++i;
            else
                records->RemoveAt(i);
        }
    }
    list->Populate();
    const int left = records->GetCount();
    statusText = filterText.trimmed().isEmpty()
                     ? CountLineText(left)
                     : CountLineText(left) + QStringLiteral(", 查询条件: ") + filterText;
    ShowControls();
}

void CRecentUnContactView::ReplaceFilter(const ColumnFilter& filter)
{
    std::erase_if(filters, [&filter](const ColumnFilter& f) { return f.column == filter.column; });
    filters.push_back(filter);
}

void CRecentUnContactView::OnReportHeaderFilter(int x, int y)
{
    const ReportColumn* column = list->HitTestHeaderColumn(QPoint(x, y));
    if (!column)
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("不过滤"))->setData(ID_NO_FILTER);
    menu.addAction(QStringLiteral("过滤"))->setData(ID_FILTER);
    const QAction* chosen = ExecMenu(&menu, list->mapToGlobal(QPoint(x, y)));
    if (chosen)
        RunFilterCommand(chosen->data().toInt(), column->GetItemIndex());
}

void CRecentUnContactView::RunFilterCommand(int command, int itemIndex)
{
    if (command == ID_NO_FILTER) {
        std::erase_if(filters, [itemIndex](const ColumnFilter& f) { return f.column == itemIndex; });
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
        if (filter.minOn)
            filter.description +=
                (filter.maxOn ? QStringLiteral("大于: %1 ") : DaysCaption() + QStringLiteral("大于: %1 "))
                    .arg(filter.minValue, 0, 'f', 2);
        ReplaceFilter(filter);
        ApplyColumnFilters();
        return;
    }
    const size_t entry = static_cast<size_t>(itemIndex - 1);
    if (entry >= customerColumns.size())
        return;
    const CustomerColumnInfo& c = customerColumns[entry];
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

void CRecentUnContactView::OnListDblClk(ReportRecord*)
{
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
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

void CRecentUnContactView::OnWordWrap()
{
    wordWrap = wrapCheck->isChecked() ? 1 : 0;
    list->SetWordWrap(wordWrap != 0);
}

void CRecentUnContactView::OnColumnSettings()
{
    CDialogListHeadSet dialog(this);
    dialog.columns = columns;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    columns = dialog.columns;
    list->SaveColumnLayout(columns);
    list->LoadColumnLayout();
    CreateColumns(columns);
    columns = list->ApplyColumnLayout(columns);
}

void CRecentUnContactView::SaveSettings()
{
    list->SaveColumnLayout(columns);
    bool ok = false;
    const int typed = daysEdit->text().trimmed().toInt(&ok);
    if (ok)
        days = typed;
    WriteProfileInt(iniPath, kDaySection, kDayKey, days);
}

void CRecentUnContactView::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    QWidget::closeEvent(event);
}

void CRecentUnContactView::LayoutControls()
{
    if (!initialised)
        return;
    const QRect c = rect();
    list->setGeometry(5, 45, std::max(0, c.width() - 10), std::max(0, c.height() - 50));
    statusLabel->setGeometry(410, 12, std::max(60, c.width() - 410 - 190), 22);
    wrapCheck->setGeometry(c.width() - 180, 12, 90, 22);
    settingsButton->setGeometry(c.width() - 80, 11, 70, 24);
}

void CRecentUnContactView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}
