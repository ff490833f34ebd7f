/*
 * A dialog base that queries customers over a day range, fills a report list through the
 * subclass's Load and AddRecords, and narrows the rows with column filters. Item 0 is the amount,
 * item 1 the count and catalogue entry i is item i + 2; columns, record cells and filters share
 * this numbering. The opener sets startDay, endDay and filters before OnInitDialog, which queries
 * first and filters afterwards. A later query shows every loaded row again, while the filters stay
 * stored until ApplyFilters runs.
 */
#include "stats/AnalysisCustomersDialog.h"

#include "common/DialogFilterComb.h"
#include "common/DialogFilterNumber.h"
#include "common/DialogFilterText.h"
#include "common/DialogFilterTime.h"
#include "data/Catalogues.h"
#include "lists/FilterReportHeader.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportRecords.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A date filter keeps a cell that holds no date: nothing says it lies outside the range.
bool Passes(const CMessageRecord& record, const ColumnFilterInfo& f)
{
    // The cell is cut to ten characters, so a time after the day does not matter. The column is
    // checked against the record before the cell is read; a column out of range skips this test
    // and is left to PassesColumnFilter.
    if (f.kind == 2 && f.column >= 0 && f.column < record.GetItemCount() &&
        !ParseStoredDate(record.CellText(f.column).left(10)).isValid())
        return true;
    return PassesColumnFilter(record, f);
}

} // namespace

// Overlays the stored columns on the built-in ones by name. The order and the number of entries
// come from BuildCustomerColumns, so a stored column it does not know is ignored and an entry with
// no stored row keeps its defaults.
std::vector<CustomerColumnInfo> StoredCustomerCatalogue()
{
    std::vector<CustomerColumnInfo> catalogue = BuildCustomerColumns();
    for (const CustomerColumnInfo& stored : LoadListCtrlColumns()) {
        for (CustomerColumnInfo& entry : catalogue) {
            if (entry.databasecolumnname.compare(stored.databasecolumnname, Qt::CaseInsensitive) == 0) {
                // The stored row replaces the whole entry, so the built-in itemIndex is saved
                // first and put back afterwards.
                const int itemIndex = entry.itemIndex;
                entry = stored;
                entry.itemIndex = itemIndex;
                break;
            }
        }
    }
    return catalogue;
}

QString CustomerGroupSelect(const QString& figures, const QString& from)
{
    // Nothing is added after the from text, so it must bring its own joins, conditions and
    // grouping. Both texts go in with one arg call, so a "%2" inside the figures would not be
    // taken for a placeholder.
    return QStringLiteral("select customers.* , %1 from %2").arg(figures, from);
}

CAnalysisCustomersDialog::CAnalysisCustomersDialog(const QString& layoutFile, const QString& countCaption,
                                                   QWidget* parent)
    : QDialog(parent), m_countCaption(countCaption)
{
    resize(900, 560);
    m_body = new QVBoxLayout(this);
    auto* strip = m_strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("成交时间"), this));
    m_start = new QDateEdit(this);
    m_end = new QDateEdit(this);
    for (QDateEdit* d : {m_start, m_end}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    strip->addWidget(m_start);
    strip->addWidget(new QLabel(QStringLiteral("到"), this));
    strip->addWidget(m_end);
    auto* query = new QPushButton(QStringLiteral("查询"), this);
    strip->addWidget(query);
    // The stretch follows the query button, so buttons added later by AddStripButton stand at the
    // right end of the strip.
    strip->addStretch();
    m_body->addLayout(strip);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_body->addWidget(m_status);
    // The list has no columns yet; OnInitDialog has them built on its first call.
    m_list = new CMyReport(this);
    m_list->iniPath = ConfigPath(layoutFile);
    m_list->SetReportHeader(new CFilterReportHeader(m_list));
    m_list->SetMultipleSelection(true);
    m_body->addWidget(m_list, 1);
    connect(query, &QPushButton::clicked, this, &CAnalysisCustomersDialog::OnQuery);
    connect(m_list, &CMyReport::reportHeaderFilter, this, &CAnalysisCustomersDialog::OnReportHeaderFilter);
}

CAnalysisCustomersDialog::~CAnalysisCustomersDialog() = default;

QPushButton* CAnalysisCustomersDialog::AddStripButton(const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    m_strip->addWidget(button);
    return button;
}

void CAnalysisCustomersDialog::BuildColumns()
{
    m_list->LoadColumnLayout();
    m_catalogue = StoredCustomerCatalogue();
    std::vector<ReportColumnInfo> infos;
    ReportColumnInfo amount;
    amount.caption = QStringLiteral("成交金额");
    amount.itemIndex = 0;
    infos.push_back(amount);
    ReportColumnInfo count;
    count.caption = m_countCaption;
    count.itemIndex = 1;
    infos.push_back(count);
    for (size_t i = 0; i < m_catalogue.size(); ++i) {
        ReportColumnInfo info;
        info.caption = m_catalogue[i].listctrlcolumnname;
        info.fieldName = m_catalogue[i].databasecolumnname;
        // Catalogue entry 0 becomes item 2, behind the two figure columns. ColumnItemIndex and
        // RunHeaderFilterCommand count with the same offset, so the three must change together.
        info.itemIndex = int(i) + 2;
        info.shown = m_catalogue[i].isshow;
        info.columnType = m_catalogue[i].columntype;
        infos.push_back(info);
    }
    m_list->RebuildColumns(infos);
    // The returned columns are kept for appliedColumns(), and OnInitDialog takes a non-empty
    // m_columns as the sign that the columns are built.
    m_columns = m_list->ApplyColumnLayout(infos);
}

void CAnalysisCustomersDialog::OnInitDialog()
{
    // The opener's range goes into the date edits first, because OnQuery reads it back from them
    // and overwrites startDay and endDay.
    m_start->setDate(startDay);
    m_end->setDate(endDay);
    // A second call on the same dialog keeps the columns and only queries and filters again.
    if (m_columns.empty())
        BuildColumns();
    OnQuery();
    // This has to follow OnQuery, which removes the record filter; the other way round the
    // opener's filters would have no effect on the rows.
    ApplyFilters();
}

void CAnalysisCustomersDialog::OnQuery()
{
    startDay = m_start->date();
    endDay = m_end->date();
    Load(startDay.toString(Qt::ISODate), endDay.toString(Qt::ISODate));
    // Both are reset before FillList, so the new rows appear unfiltered and the status line is
    // worded for the whole query. The filters vector itself is left alone.
    m_filtered = false;
    m_list->SetRecordFilter(nullptr);
    FillList();
}

void CAnalysisCustomersDialog::FillList()
{
    m_list->ResetContent();
    AddRecords();
    // The status sums are taken from the displayed records, so Populate has to come before
    // UpdateStatus.
    m_list->Populate();
    UpdateStatus();
}

std::vector<CMessageRecord*> CAnalysisCustomersDialog::ShownRecords() const
{
    std::vector<CMessageRecord*> shown;
    // Displayed records of another type are left out, so callers can read the cells of each result
    // without a check.
    for (ReportRecord* r : m_list->GetDisplayedRecords())
        if (auto* m = dynamic_cast<CMessageRecord*>(r))
            shown.push_back(m);
    return shown;
}

QString CAnalysisCustomersDialog::StatusText() const
{
    return m_status->text();
}

void CAnalysisCustomersDialog::UpdateStatus()
{
    StoredAmountSum amount; // of the customers' rows, as they show
    double count = 0;
    for (CMessageRecord* r : ShownRecords()) {
        // The amount is added up as a StoredAmountSum and not as a double, so the total follows
        // the amounts the rows show. The count is a plain number: rows of 2 and 3 give "5.00".
        amount += r->CellStoredSum(0);
        count += r->CellNumber(1);
    }
    // The label tells the state: "总金额" after a plain query, "成交金额" once ApplyFilters has run, even
    // when no filter is set.
    const QString figures = QStringLiteral("%1: %2, 购买次数: %3")
                                .arg(m_filtered ? QStringLiteral("成交金额") : QStringLiteral("总金额"),
                                     amount.Text(), QString::asprintf("%.2f", count));
    if (!m_filtered || m_description.isEmpty())
        m_status->setText(figures);
    else
        m_status->setText(figures + QStringLiteral(", 查询条件: ") + m_description);
}

void CAnalysisCustomersDialog::ApplyFilters()
{
    m_description.clear();
    for (const ColumnFilterInfo& f : filters)
        m_description += f.description;
    m_filtered = true;
    // The predicate holds its own copy, so a later change to filters does not touch the rows until
    // ApplyFilters runs again.
    const std::vector<ColumnFilterInfo> kept = filters;
    m_list->SetRecordFilter([kept](const ReportRecord* r) {
        auto* m = dynamic_cast<const CMessageRecord*>(r);
        // A record that is no customer row is never filtered out. With no filters at all, all_of
        // is true and every row stays.
        if (!m)
            return true;
        return std::all_of(kept.begin(), kept.end(),
                           [m](const ColumnFilterInfo& f) { return Passes(*m, f); });
    });
    m_list->Populate();
    UpdateStatus();
}

QString CAnalysisCustomersDialog::NumberDescription(const QString& caption, const ColumnFilterInfo& f) const
{
    // With both bounds the column is named once.
    QString text;
    // A maximum of 500 and a minimum of 100 on "成交金额" give "成交金额小于: 500.00大于: 100.00 ", the
    // minimum alone "成交金额大于: 100.00 ", and no bound an empty text. asprintf reads %s as UTF-8,
    // hence the conversion of the caption.
    if (f.maxOn)
        text += QString::asprintf("%s小于: %.2f", caption.toUtf8().constData(), f.maxValue);
    if (f.minOn)
        text += f.maxOn ? QString::asprintf("大于: %.2f ", f.minValue)
                        : QString::asprintf("%s大于: %.2f ", caption.toUtf8().constData(), f.minValue);
    return text;
}

QString CAnalysisCustomersDialog::DateDescription(const QString& caption, bool, const QString&,
                                                  bool useBefore, const QString& beforeText) const
{
    return useBefore ? QStringLiteral("%1小于: %2").arg(caption, beforeText) : QString();
}

// Searches the catalogue and not the visible columns, so a hidden column is found too.
int CAnalysisCustomersDialog::ColumnItemIndex(const QString& databaseColumn) const
{
    for (size_t i = 0; i < m_catalogue.size(); ++i)
        if (m_catalogue[i].databasecolumnname.compare(databaseColumn, Qt::CaseInsensitive) == 0)
            return int(i) + 2;
    return -1;
}

void CAnalysisCustomersDialog::OnReportHeaderFilter(int x, int y)
{
    const ReportColumn* column = m_list->HitTestHeaderColumn(QPoint(x, y));
    if (!column)
        return;
    QMenu menu(this);
    QAction* none = menu.addAction(QStringLiteral("不过滤"));
    QAction* filter = menu.addAction(QStringLiteral("过滤"));
    // The point is in the list's coordinates and is mapped to the screen for the menu. A result
    // that is neither action, such as null, runs no command.
    QAction* chosen = ExecMenu(&menu, m_list->mapToGlobal(QPoint(x, y)));
    if (chosen == none)
        RunHeaderFilterCommand(column->GetItemIndex(), kNoFilterCommand);
    else if (chosen == filter)
        RunHeaderFilterCommand(column->GetItemIndex(), kFilterCommand);
}

// Handles one command for one column. Every branch that asks the user returns before it touches
// filters when the dialog is not confirmed, so cancelling keeps the earlier filter of that column.
bool CAnalysisCustomersDialog::RunHeaderFilterCommand(int itemIndex, int command)
{
    if (command == kNoFilterCommand) {
        DropColumnFilter(&filters, itemIndex);
        // Runs even when the column had no filter, so filters left waiting by the last query take
        // effect again here.
        ApplyFilters();
        return true;
    }
    if (command != kFilterCommand)
        return false;
    // The figure columns have no catalogue entry, so they are handled before the item index is
    // turned into a catalogue position.
    if (itemIndex == 0 || itemIndex == 1) {
        const QString caption = itemIndex == 0 ? QStringLiteral("成交金额") : m_countCaption;
        CDialogFilterNumber dialog(this);
        dialog.filterCaption = caption + QStringLiteral("过滤");
        dialog.greaterLabel = caption + QStringLiteral("大于");
        dialog.lessLabel = caption + QStringLiteral("小于");
        if (ExecModal(&dialog) != IDOK)
            return false;
        ColumnFilterInfo f;
        f.kind = 3;
        f.column = itemIndex;
        f.caption = caption;
        // The "greater" bound is the minimum and the "less" bound the maximum; a bound that is not
        // ticked keeps its value but is switched off by its flag.
        f.minOn = dialog.useGreater;
        f.minValue = dialog.greaterValue;
        f.maxOn = dialog.useLess;
        f.maxValue = dialog.lessValue;
        f.description = NumberDescription(caption, f);
        SetColumnFilter(&filters, f);
        ApplyFilters();
        return true;
    }
    // Undoes the offset of BuildColumns: item 2 is entry 0. With 40 entries, item 41 is the last
    // one accepted and 42 returns false.
    const int n = itemIndex - 2;
    if (n < 0 || n >= int(m_catalogue.size()))
        return false;
    const CustomerColumnInfo& entry = m_catalogue[size_t(n)];
    const QString caption = entry.listctrlcolumnname;
    const QString title = QStringLiteral("过滤 %1").arg(caption);
    // The column type chooses the dialog: 0 asks for a text, 1 for values out of a list, 2 for a
    // date range. A column of another type cannot be filtered.
    switch (entry.columntype) {
    case 0: {
        CDialogFilterText dialog(this);
        dialog.filterCaption = title;
        if (ExecModal(&dialog) != IDOK)
            return false;
        ColumnFilterInfo f = MakeTextColumnFilter(itemIndex, caption, dialog.filterText);
        // The description comes from the subclass, since ApplyFilters joins these texts into the
        // condition part of the status line.
        f.description = TextDescription(caption, dialog.filterText);
        SetColumnFilter(&filters, f);
        break;
    }
    case 1: {
        CDialogFilterComb dialog(this);
        dialog.filterCaption = title;
        // The values offered are the parameters stored under the column's database name, not the
        // values found in the loaded rows.
        dialog.filterValues = LoadTreeParameters(0, entry.databasecolumnname);
        if (ExecModal(&dialog) != IDOK)
            return false;
        ColumnFilterInfo f = MakeValueColumnFilter(itemIndex, caption, dialog.checkedValues);
        f.description = ValueDescription(caption, dialog.checkedValues);
        SetColumnFilter(&filters, f);
        break;
    }
    case 2: {
        CDialogFilterTime dialog(this);
        dialog.filterCaption = title;
        dialog.afterLabel = QStringLiteral("%1大于").arg(caption);
        dialog.beforeLabel = QStringLiteral("%1小于").arg(caption);
        if (ExecModal(&dialog) != IDOK)
            return false;
        ColumnFilterInfo f = MakeDateColumnFilter(itemIndex, caption, dialog.useAfter != 0, dialog.afterText,
                                                  dialog.useBefore != 0, dialog.beforeText);
        f.description = DateDescription(caption, dialog.useAfter != 0, dialog.afterText,
                                        dialog.useBefore != 0, dialog.beforeText);
        SetColumnFilter(&filters, f);
        break;
    }
    default:
        return false;
    }
    // Only the confirmed text, value and date dialogs arrive here; the number filter has already
    // applied itself and returned.
    ApplyFilters();
    return true;
}
