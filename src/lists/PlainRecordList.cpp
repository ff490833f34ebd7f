/*
 * Runs a list whose content comes from a vector of rows held by a derived class. Each sort
 * reorders that vector through SortRows, and Fill then rebuilds the list from it. Open makes the
 * columns, restores the stored order and sort state, and connects header clicks to OnHeaderClick.
 * SaveSettings writes the state back under the keys LoadSettings reads.
 */
#include "lists/PlainRecordList.h"

#include "data/CurrentUser.h"
#include "lists/ExcelExport.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"

#include <QHeaderView>

#include <algorithm>

namespace {

const QString kColumnOrderSection = QStringLiteral("ColumnOrder");

} // namespace

CPlainRecordList::CPlainRecordList(CStripeListCtrl* list, QString iniPath)
    : m_list(list), m_iniPath(std::move(iniPath))
{
}

void CPlainRecordList::Open(const QStringList& captions)
{
    // Open is meant to run once: a second call would insert the columns again and connect the
    // click twice, so one click would turn the sort flag over twice.
    for (int i = 0; i < captions.size(); ++i)
        m_list->InsertColumn(i, captions[i], Qt::AlignLeft, 100);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                             LVS_EX_HEADERDRAGDROP);
    m_list->horizontalHeader()->setContextMenuPolicy(Qt::PreventContextMenu);
    LoadSettings();
    // A stored order is used only when it orders exactly the list's columns.
    m_list->SetColumnOrderArray(m_columnOrder);
    QObject::connect(m_list, &CStripeListCtrl::columnClick, m_list,
                     [this](int column) { OnHeaderClick(column); });
    // The stored sort only sets the mark: rows loaded afterwards keep their loaded order.
    SortRows(m_sortedColumn, m_sortFlag);
    Fill();
    // The mark takes the opposite of the sort flag: true when the smaller value comes first.
    m_list->SetSortMark(m_sortedColumn, !m_sortFlag);
}

void CPlainRecordList::LoadSettings()
{
    m_columnOrder.clear();
    if (m_iniPath.isEmpty())
        return;
    // At most maxColumns entries are read: a stored count of 250 reads 100.
    const int count =
        std::min(GetProfileInt(m_iniPath, kColumnOrderSection, QStringLiteral("colcount"), 0), maxColumns);
    for (int i = 0; i < count; ++i)
        m_columnOrder.push_back(
            GetProfileInt(m_iniPath, kColumnOrderSection, QStringLiteral("col%1").arg(i), 0));
    m_sortedColumn = GetProfileInt(m_iniPath, kColumnOrderSection, QStringLiteral("nSortedCol"), 0);
    // Despite the key's name, 1 means that the greater value comes first.
    m_sortFlag = GetProfileInt(m_iniPath, kColumnOrderSection, QStringLiteral("bAscending"), 0) != 0;
}

void CPlainRecordList::SaveSettings() const
{
    // LoadSettings stops at maxColumns, so a longer order could not be read back whole.
    if (m_iniPath.isEmpty() || m_list->GetColumnCount() > maxColumns)
        return;
    const std::vector<int> order = m_list->GetColumnOrderArray();
    for (size_t i = 0; i < order.size(); ++i)
        WriteProfileInt(m_iniPath, kColumnOrderSection, QStringLiteral("col%1").arg(i), order[i]);
    WriteProfileInt(m_iniPath, kColumnOrderSection, QStringLiteral("colcount"),
                    static_cast<int>(order.size()));
    WriteProfileInt(m_iniPath, kColumnOrderSection, QStringLiteral("bAscending"), m_sortFlag ? 1 : 0);
    WriteProfileInt(m_iniPath, kColumnOrderSection, QStringLiteral("nSortedCol"), m_sortedColumn);
}

void CPlainRecordList::OnHeaderClick(int column)
{
    // With column 2 sorted and the flag clear, a click on 2 sets it; a click on 4 then keeps it
    // set, unless SetNewColumnFlag chose a value.
    if (column == m_sortedColumn)
        m_sortFlag = !m_sortFlag;
    else if (m_newColumnFlagSet)
        m_sortFlag = m_newColumnFlag;
    m_sortedColumn = column;
    // Selection and focus are taken before sorting, while row numbers still mean the old
    // positions; Fill rebuilds the list.
    const std::vector<int> selected = m_list->GetSelectedRows();
    const int focused = m_list->GetFocusedRow();
    const std::vector<int> order = SortRows(column, m_sortFlag);
    Fill();
    m_list->SetSortMark(column, !m_sortFlag);
    // The rows the user selected move with their rows.
    for (size_t now = 0; now < order.size(); ++now) {
        // order maps new to old: with order 2,0,1, a selected old row 0 is found at now = 1, and
        // row 1 is selected.
        const int before = order[now];
        if (before == focused)
            m_list->SetFocusedRow(static_cast<int>(now));
        // The binary search needs the selected rows in ascending order.
        if (std::binary_search(selected.begin(), selected.end(), before))
            m_list->SelectRow(static_cast<int>(now), true);
    }
}

bool CPlainRecordList::Export(int RightsInfo::*right, const QString& sheetName) const
{
    if (!HasRight(right)) {
        ShowMessage(QStringLiteral("你没有权限导出数据到Excel"));
        return false;
    }
    if (m_list->GetItemCount() == 0) {
        ShowMessage(QStringLiteral("没有要导出的数据"));
        return false;
    }
    // Headings and cells both follow this one display order, which keeps each value under its
    // caption.
    const std::vector<int> order = m_list->GetColumnOrderArray();
    QStringList captions;
    for (int column : order)
        captions << m_list->GetColumnHeading(column);
    std::vector<QStringList> rows;
    for (int r = 0; r < m_list->GetItemCount(); ++r) {
        QStringList cells;
        for (int column : order)
            cells << m_list->GetItemText(r, column);
        rows.push_back(cells);
    }
    return ExportReportToExcel(captions, rows, sheetName);
}
