// The list page kit answers "which record is selected" from the list: a sort keeps the selected
// record, a refill and a delete leave nothing selected, a command without a selection says the
// view's text.
#include "common/CustomerTabPages.h"
#include "common/listpage/CustomerTabPage.h"
#include "common/listpage/ListPage.h"
#include "common/listpage/StoredRowsPage.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"
#include "support/Fixtures.h"
#include "support/common/TextRecords.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Used by the pages and by the checks, so both always mean the same text.
const QString kChooseText = u"请选择要修改的记录"_s;

// A report page of names whose modify reports the record it reached.
class CNamesPage final : public CListPage
{
public:
    CNamesPage()
    {
        ListPageDecl decl;
        decl.buttons = {{u"修改"_s, ListCommand::Modify,
                         [this] {
                             // RequireSelected gives null when nothing is selected and says the
                             // text itself, so the handler has nothing more to report.
                             if (ReportRecord* r = RequireSelected(kChooseText))
                                 opened << static_cast<CMessageRecord*>(r)->CellText(0);
                         }},
                        {u"删除"_s, ListCommand::Delete, {}}};
        decl.defineColumns = [] {
            ReportColumnInfo c;
            c.caption = u"名称"_s;
            c.itemIndex = 0;
            return std::vector<ReportColumnInfo>{c};
        };
        decl.remove.deleteOne = [](ReportRecord*) { return true; };
        decl.remove.noSelectionText = u"请选择要删除的记录"_s;
        Build(std::move(decl));
    }

    QStringList rows;
    QStringList opened;
    bool loads = true;

    // Searches the records as displayed, so a name is found wherever a sort has put it. A name
    // that is not there leaves the selection as it was.
    void Select(const QString& name)
    {
        for (ReportRecord* r : List()->GetDisplayedRecords())
            if (static_cast<CMessageRecord*>(r)->CellText(0) == name)
                List()->SetFocusedRecord(r);
    }

protected:
    bool LoadRows() final override { return loads; }
    void FillList() final override { FillTextRecords(List(), rows); }
};

TEST_F(DbTest, AReportPagesCommandReachesTheSelectedRecordAfterASortAndNoneAfterARefill)
{
    CNamesPage page;
    page.rows = {u"甲"_s, u"乙"_s, u"丙"_s};
    page.OnInitialUpdate();
    MessageLog log;
    page.Select(u"乙"_s);
    // Sorted descending by name, the record that was second is no longer second.
    page.List()->SetSortColumn(page.List()->GetColumns()->GetAt(0), false);
    // Lays the records out again in the new order; the selection has to survive this.
    page.List()->Populate();
    // Guards the test itself: if the record were still second, a page that remembered row numbers
    // would pass as well.
    ASSERT_NE(static_cast<CMessageRecord*>(page.List()->GetDisplayedRecords()[1])->CellText(0), u"乙"_s);
    page.RunCommand(ListCommand::Modify);
    EXPECT_EQ(page.opened, QStringList{u"乙"_s});

    // The same three names come back, but as a new fill, and the old selection must not fall on
    // one of them.
    page.OnQuery();
    EXPECT_EQ(page.SelectedRecord(), nullptr);
    page.RunCommand(ListCommand::Modify);
    // One text in all: the modify before the refill found its record and said nothing.
    EXPECT_EQ(log.Texts(), QStringList{kChooseText});

    // After the selected record was deleted nothing is selected.
    page.Select(u"丙"_s);
    log.Clear();
    page.RunCommand(ListCommand::Delete); // yes
    // deleteOne returned true, so the record leaves the list without another load.
    EXPECT_EQ(page.List()->GetRecords()->GetCount(), 2);
    EXPECT_TRUE(page.SelectedRecords().empty());
    page.RunCommand(ListCommand::Modify);
    EXPECT_EQ(log.Last(), kChooseText);
    // Still the one name from the start: neither modify without a selection reached a record.
    EXPECT_EQ(page.opened, QStringList{u"乙"_s});
}

struct NameRow
{
    QString name;
};

// A plain page of stored rows whose modify reports the row it reached.
class CNameRowsPage final : public CStoredRowsPage<NameRow>
{
public:
    // The column brings the function that reads its text out of a row, so the list needs no copy
    // of the names.
    CNameRowsPage()
        : CStoredRowsPage<NameRow>(QString(),
                                   {PlainColumn<NameRow>(u"名称"_s, [](const NameRow& r) { return r.name; })})
    {
        ListPageDecl decl;
        decl.listKind = ListKind::Plain;
        decl.buttons = {{u"修改"_s, ListCommand::Modify, [this] {
                             // The result is an index into m_rows.rows, or -1 after the text was
                             // said. List row and vector index have to agree, which is why a sort
                             // must reorder the vector too.
                             const int row = RequireSelectedRow(kChooseText);
                             if (row >= 0)
                                 opened << m_rows.rows[static_cast<size_t>(row)].name;
                         }}};
        Build(std::move(decl));
        AttachRows();
    }

    // Kept apart from m_rows.rows, which a sort reorders: every load starts again from this order.
    std::vector<NameRow> source;
    QStringList opened;

protected:
    bool LoadRows() final override
    {
        m_rows.rows = source;
        return true;
    }
};

TEST_F(DbTest, APlainPagesCommandReachesTheSelectedRowAfterASortAndNoneAfterARefill)
{
    CNameRowsPage page;
    page.source = {{u"甲"_s}, {u"乙"_s}, {u"丙"_s}};
    page.OnInitialUpdate();
    MessageLog log;
    page.PlainList()->SelectOnly(1);
    // Selection and focus are separate in the list, so both are put on the row, as a click would.
    page.PlainList()->SetFocusedRow(1);
    // The first click on a heading sorts one way, the second turns the order round.
    page.Rows().OnHeaderClick(0);
    page.Rows().OnHeaderClick(0); // the other way round
    // Guards the test: with the name still at index 1, a row number kept from before the sort
    // would look right.
    ASSERT_NE(page.Rows().rows[1].name, u"乙"_s);
    page.RunCommand(ListCommand::Modify);
    EXPECT_EQ(page.opened, QStringList{u"乙"_s});
    // The current row moved with its record; the number may differ but the name behind it does
    // not.
    EXPECT_EQ(page.Rows().rows[static_cast<size_t>(page.CurrentRow())].name, u"乙"_s);

    page.OnQuery();
    // -1 is "no row", the value that RequireSelectedRow's caller tests for.
    EXPECT_EQ(page.CurrentRow(), -1);
    page.RunCommand(ListCommand::Modify);
    EXPECT_EQ(log.Texts(), QStringList{kChooseText});
    EXPECT_EQ(page.opened, QStringList{u"乙"_s});
}

// An editor that only shows its customer.
class ShowingEditor final : public ICustomerEditorContext
{
public:
    // Any id above 0 will do, so that the tab takes the customer as stored and does not offer to
    // save it.
    int CustomerId() const final override { return 1; }
    CustomerInfo CurrentCustomer() final override { return {}; }
    bool SaveCustomer() final override { return false; }
    bool IsReadOnly() const final override { return true; }
};

// A tab of plain rows whose double click modifies and whose View command shows.
class CNameRowsTab final : public CStoredRowsPage<NameRow, CCustomerTabPage>
{
public:
    explicit CNameRowsTab(ICustomerEditorContext& editor)
        : CStoredRowsPage<NameRow, CCustomerTabPage>(
              QString(), {PlainColumn<NameRow>(u"名称"_s, [](const NameRow& r) { return r.name; })}, editor,
              nullptr)
    {
        ListPageDecl decl;
        decl.listKind = ListKind::Plain;
        // The button notes row 0 and the double click below notes the row clicked, both into
        // modified, so an empty list shows that neither way got through.
        decl.buttons = {{u"修改"_s, ListCommand::Modify, [this] { modified << m_rows.rows[0].name; }}};
        // View has no button; it is reached through the commands map alone, here as what a
        // read-only tab does in place of modifying.
        decl.commands[ListCommand::View] = [this] {
            if (const int row = CurrentRow(); row >= 0)
                viewed << m_rows.rows[static_cast<size_t>(row)].name;
        };
        BuildTab(std::move(decl));
        // The handler passed here is the double click's for a tab that may modify.
        AttachRows([this](int row) { modified << m_rows.rows[static_cast<size_t>(row)].name; });
    }

    // Lets the test ask for the right without running the command.
    bool MayModify() const { return CheckRight(ListCommand::Modify); }

    QStringList modified;
    QStringList viewed;

protected:
    bool LoadRows() final override
    {
        m_rows.rows = {{u"甲"_s}, {u"乙"_s}};
        return true;
    }
};

TEST_F(DbTest, AReadOnlyEditorsTabOpensItsRowsForViewingOnly)
{
    ShowingEditor editor;
    CNameRowsTab tab(editor);
    tab.OnInitialUpdate();
    MessageLog log;
    EXPECT_TRUE(tab.IsReadOnly());
    EXPECT_FALSE(tab.MayModify());
    tab.PlainList()->SelectOnly(1);
    // Emits the list's own signal for row 1, as a real double click would, without needing a
    // window or a mouse.
    Q_EMIT tab.PlainList()->doubleClicked(tab.PlainList()->model()->index(1, 0));
    tab.RunCommand(ListCommand::Modify);
    EXPECT_TRUE(tab.modified.isEmpty());
    // Twice the same row: once from the double click and once from the Modify command, both turned
    // into View. A tab that declares no View refuses Modify instead.
    EXPECT_EQ(tab.viewed, (QStringList{u"乙"_s, u"乙"_s}));
    EXPECT_TRUE(log.Texts().isEmpty());
}

} // namespace
