/*
 * Shows the competitors of the local database in a plain list and adds, changes and deletes them.
 * One table of captions, database columns and record fields drives the list, the reading of rows
 * and the values bound to the SQL statements. LoadRows fills m_records and FillList shows it.
 * Adding and modifying write to the database first and then change the row in memory, while a
 * delete reads the table again through RowsChanged.
 */
#include "customers/CompeteView.h"

#include "customers/DialogCompete.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"

#include <QCloseEvent>

#include <algorithm>

namespace {

// The list's columns and the fields they show.
struct CompeteColumn
{
    const char16_t* caption;
    const char* column;
    // A pointer to member lets the same table entry both read and write the field of whichever
    // record is at hand.
    QString CompeteInfo::*field;
};
// The order here is also the order of the bound values: CompeteValues follows it, so the column
// lists in InsertCompetitor and UpdateCompetitor must match it. A new entry needs its column and
// placeholder in both statements.
const CompeteColumn kCompeteColumns[] = {
    {u"单位名称", "compname", &CompeteInfo::compname},
    {u"公司网址", "compnetaddr", &CompeteInfo::compnetaddr},
    {u"主营产品", "mainproduct", &CompeteInfo::mainproduct},
    {u"对方的优势与不足", "competefeature", &CompeteInfo::competefeature},
    {u"我方的优势与不足", "ourfeature", &CompeteInfo::ourfeature},
    {u"应对策略", "donepolicy", &CompeteInfo::donepolicy},
    {u"备注", "summary", &CompeteInfo::summary},
};

std::vector<PlainColumn<CompeteInfo>> CompetePlainColumns()
{
    std::vector<PlainColumn<CompeteInfo>> columns;
    for (const CompeteColumn& c : kCompeteColumns) {
        // The member pointer is captured by value, so each column's lambda keeps its own field
        // after the loop.
        QString CompeteInfo::*field = c.field;
        columns.emplace_back(QString::fromUtf16(c.caption),
                             [field](const CompeteInfo& r) { return r.*field; });
    }
    return columns;
}

QVariantList CompeteValues(const CompeteInfo& c)
{
    QVariantList v;
    for (const CompeteColumn& column : kCompeteColumns)
        v << c.*column.field;
    return v;
}

} // namespace

CCompeteView::CCompeteView(QWidget* parent)
    : CListPage(parent),
      m_records(nullptr, ConfigPath(QStringLiteral("competeview.ini")), CompetePlainColumns())
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CCompeteView");
    decl.listKind = ListKind::Plain;
    decl.buttons = {{QStringLiteral("添加竞争对手"), ListCommand::Add, [this] { OnAddCompetitor(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModifyCompetitor(); }},
                    {QStringLiteral("删除"), ListCommand::Delete}};
    // The list row is used as an index into the rows, hence the range check. The delete counts as
    // done when the statement returns exactly 1.
    decl.remove.deleteRow = [this](int row) {
        return row >= 0 && row < static_cast<int>(m_records.rows.size()) &&
               DeleteCompetitor(m_records.rows[static_cast<size_t>(row)].competeid) == 1;
    };
    decl.remove.noSelectionText = QStringLiteral("请选择要删除的列");
    decl.remove.failedText = QStringLiteral("删除竞争对手失败");
    decl.remove.lastSelectedFirst = false;
    // Build comes before SetList and the connection, which both need the list that PlainList()
    // returns.
    Build(std::move(decl));
    m_records.SetList(PlainList());
    // A new column sorts with the greater text first.
    m_records.SetNewColumnFlag(true);
    connect(PlainList(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDblClick(index.row()); });
    OnInitialUpdate();
}

void CCompeteView::OnOpening()
{
    m_records.Open();
}

void CCompeteView::closeEvent(QCloseEvent* event)
{
    // The column order and sort state are written while the list still stands, before the base
    // class handles the closing.
    m_records.SaveSettings();
    CListPage::closeEvent(event);
}

bool CCompeteView::LoadRows()
{
    // Without a logged-in user the load counts as successful and leaves the rows as they are.
    if (!g_currentUser.loggedIn)
        return true;
    // Rows are gathered in a local vector and take the place of the old ones once reading is done,
    // so a failed query does not leave a half-filled list here.
    std::vector<CompeteInfo> loaded;
    if (!g_localDb.ExecQuery(QStringLiteral("select * from competelist"))) {
        ShowMessage(QStringLiteral("查询数据库competelist失败"));
        return false;
    }
    while (!g_localDb.IsEof()) {
        CompeteInfo c;
        g_localDb.GetIntField(QStringLiteral("competeid"), &c.competeid);
        for (const CompeteColumn& column : kCompeteColumns)
            g_localDb.GetStringField(QLatin1String(column.column), &(c.*column.field));
        loaded.push_back(c);
        g_localDb.NextRow();
    }
    m_records.rows = std::move(loaded);
    return true;
}

void CCompeteView::FillList()
{
    m_records.Fill();
}

int CCompeteView::IndexOfId(int competeid) const
{
    // Id 0 means "none" and never matches, so the 0 that SelectedId gives without a selection
    // becomes -1 here.
    for (size_t i = 0; i < m_records.rows.size(); ++i)
        if (competeid != 0 && m_records.rows[i].competeid == competeid)
            return static_cast<int>(i);
    return -1;
}

int CCompeteView::SelectedId() const
{
    const int row = SelectedRow();
    return row >= 0 && row < static_cast<int>(m_records.rows.size())
               ? m_records.rows[static_cast<size_t>(row)].competeid
               : 0;
}

void CCompeteView::SelectById(int competeid)
{
    const int row = IndexOfId(competeid);
    PlainList()->SelectOnly(row);
    PlainList()->SetFocusedRow(row);
}

void CCompeteView::OnAddCompetitor()
{
    CDialogCompete dialog(this);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    CompeteInfo c = dialog.record;
    if (InsertCompetitor(c) != 1) {
        ShowMessage(QStringLiteral("添加竞争对手失败"));
        return;
    }
    // The new id has to be read straight after the insert, before another insert can change it.
    // With it the appended row can be modified or deleted without a reload.
    c.competeid = static_cast<int>(GetLastInsertId());
    m_records.rows.push_back(c);
    FillList();
}

void CCompeteView::OnModifyCompetitor()
{
    // the competitor the list has selected, never a row that is only current
    const int row = IndexOfId(SelectedId());
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择需要修改的列"));
        return;
    }
    CDialogCompete dialog(this);
    dialog.modify = 1;
    // The dialog works on a copy, so a cancel leaves the row untouched. The flag and the record
    // are both set before OnInitDialog runs.
    dialog.record = m_records.rows[static_cast<size_t>(row)];
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    CompeteInfo c = dialog.record;
    // The id is taken from the row again, so the update reaches the chosen competitor whatever id
    // the dialog's record carries.
    c.competeid = m_records.rows[static_cast<size_t>(row)].competeid;
    // The row in memory changes only after the database has taken the update, so on a failure the
    // list keeps showing the old values.
    if (UpdateCompetitor(c) != 1) {
        ShowMessage(QStringLiteral("修改竞争对手失败"));
        return;
    }
    m_records.rows[static_cast<size_t>(row)] = c;
    FillList();
    SelectById(c.competeid); // the changed competitor stays chosen
}

void CCompeteView::OnDblClick(int row)
{
    if (row < 0 || row >= static_cast<int>(m_records.rows.size()))
        return;
    // the double-clicked competitor is the chosen one
    SelectById(m_records.rows[static_cast<size_t>(row)].competeid);
    // The command is run instead of calling OnModifyCompetitor directly, so a double click goes
    // the same guarded way as the button. It acts on the selection, which therefore has to be set
    // first.
    RunCommand(ListCommand::Modify);
}

void CCompeteView::OnDeleteCompetitor()
{
    OnDeleteSelected();
}

void CCompeteView::RowsChanged()
{
    Reload();
}

int CCompeteView::InsertCompetitor(const CompeteInfo& c)
{
    // The id is not among the columns: the database assigns it, and OnAddCompetitor fetches it
    // afterwards.
    return g_localDb.ExecSql(QStringLiteral("insert into competelist (compname, compnetaddr, mainproduct, "
                                            "competefeature, ourfeature, donepolicy, summary) "
                                            "values(?, ?, ?, ?, ?, ?, ?)"),
                             CompeteValues(c));
}

int CCompeteView::UpdateCompetitor(const CompeteInfo& c)
{
    QVariantList v = CompeteValues(c);
    // The id goes last because its placeholder, the eighth, stands in the where clause after the
    // seven fields.
    v << c.competeid;
    return g_localDb.ExecSql(
        QStringLiteral("update competelist set compname = ?, compnetaddr = ?, mainproduct = ?, "
                       "competefeature = ?, ourfeature = ?, donepolicy = ?, summary = ? "
                       "where competeid = ?"),
        v);
}

int CCompeteView::DeleteCompetitor(int competeid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from competelist where competeid = ?"), {competeid});
}
