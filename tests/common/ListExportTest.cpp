// The list page kit's export says the view's text for an empty list or a missing selection, a
// failed load leaves an empty list, and a delete with nothing selected changes nothing.
#include "common/listpage/ListPage.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "lists/StripeListCtrl.h"
#include "platform/Workbook.h"
#include "platform/report/ReportRecords.h"
#include "support/Fixtures.h"
#include "support/common/TextRecords.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// A page of names in a report or a plain list, declared as a test case says.
class CDeclaredPage final : public CListPage
{
public:
    // A text left out arrives as an empty QString, and the cases use that to stand for a view that
    // declares none.
    explicit CDeclaredPage(ListKind kind, const QString& emptyText = {}, const QString& selectionText = {},
                           const QString& noSelectionText = {})
    {
        ListPageDecl decl;
        decl.listKind = kind;
        decl.sheetName = u"名单"_s;
        decl.emptyExportText = emptyText;
        decl.exportSelectionText = selectionText;
        // Both commands carry an empty handler, so running them reaches the kit's own delete and
        // export, which work from decl.remove and the export texts set here.
        decl.buttons = {{u"删除"_s, ListCommand::Delete, {}}, {u"导出到Excel"_s, ListCommand::Export, {}}};
        decl.defineColumns = [] {
            ReportColumnInfo c;
            c.caption = u"名称"_s;
            c.itemIndex = 0;
            return std::vector<ReportColumnInfo>{c};
        };
        // The comma expression counts the call and then yields true, so a delete reports success.
        // Both the record form and the row form are given because one class serves both list
        // kinds.
        decl.remove.deleteOne = [this](ReportRecord*) { return ++deletes, true; };
        decl.remove.deleteRow = [this](int) { return ++deletes, true; };
        decl.remove.noSelectionText = noSelectionText;
        Build(std::move(decl));
        // defineColumns describes report columns, so a plain list gets its one column here, after
        // Build has been given the list kind. A report page has no plain list and skips this.
        if (PlainList())
            PlainList()->InsertColumn(0, u"名称"_s);
    }

    QStringList rows;
    // Read at the next load: a test clears it between OnInitialUpdate and OnQuery to make a second
    // load fail after a good one.
    bool loads = true;
    int deletes = 0;

protected:
    bool LoadRows() final override
    {
        if (!loads)
            ShowMessage(u"查询失败"_s);
        return loads;
    }
    void FillList() final override
    {
        if (List()) {
            FillTextRecords(List(), rows);
        } else {
            // Emptied first, so that row r of the list is rows[r] however often the page is
            // filled.
            PlainList()->DeleteAllItems();
            for (int r = 0; r < rows.size(); ++r)
                PlainList()->InsertItem(r, rows[r]);
        }
        // The row count reaches the status line only from here, so an empty status line after a
        // failed load shows that no count from a fill was left standing.
        SetStatusText(u"数目: %1"_s.arg(rows.size()));
    }
};

int ShownCount(CListPage& page)
{
    return page.List() ? page.List()->GetRowCount() : page.PlainList()->GetItemCount();
}

// Needs at least one row: front() of an empty list of displayed records would be undefined.
void SelectFirst(CListPage& page)
{
    if (page.List())
        page.List()->SetFocusedRecord(page.List()->GetDisplayedRecords().front());
    else
        page.PlainList()->SelectOnly(0);
}

TEST_F(TempAppDirTest, AnEmptyExportSaysTheViewsTextAndASelectedExportNeedsASelection)
{
    struct Case
    {
        const char* what;
        ListKind kind;
        QString emptyText;
        QString selectionText;
        QString said; // for an empty list
    };
    const Case cases[] = {
        {"a report list declaring its text", ListKind::Report, u"没有数据"_s, {}, u"没有数据"_s},
        {"a report list declaring none", ListKind::Report, {}, {}, u"没有要导出的数据"_s},
        {"a plain list declaring its text", ListKind::Plain, u"没有数据"_s, {}, u"没有数据"_s},
        {"a plain list declaring none", ListKind::Plain, {}, {}, u"没有要导出的数据"_s},
        {"a report list exporting its selection",
         ListKind::Report,
         {},
         u"请选择要导出的售后"_s,
         u"请选择要导出的售后"_s},
        {"a plain list exporting its selection",
         ListKind::Plain,
         {},
         u"请选择要导出的售后"_s,
         u"请选择要导出的售后"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDeclaredPage page(c.kind, c.emptyText, c.selectionText);
        // rows is still empty at this first load, so the export below meets an empty list.
        page.OnInitialUpdate();
        MessageLog log;
        PickerStub picker;
        page.RunCommand(ListCommand::Export);
        EXPECT_EQ(log.Texts(), QStringList{c.said});
        // No path was asked for: the refusal comes before the file picker.
        EXPECT_TRUE(picker.Captions().isEmpty());

        // With rows: the selection mode still wants a selected row, then writes only it.
        page.rows = {u"甲"_s, u"乙"_s};
        page.OnQuery();
        log.Clear();
        // c refers into the array, so &c - cases is its index; the files are 0.xlsx to 5.xlsx and
        // no case reads back another's workbook.
        const QString path = AppDir() + u"/%1.xlsx"_s.arg(static_cast<int>(&c - cases));
        // One path is queued although a selection case exports twice: the refused first run must
        // not use it up, or the second would have none.
        picker.Push(path);
        if (!c.selectionText.isEmpty()) {
            page.RunCommand(ListCommand::Export);
            EXPECT_EQ(log.Texts(), QStringList{c.selectionText});
            SelectFirst(page);
            log.Clear();
        }
        page.RunCommand(ListCommand::Export);
        EXPECT_EQ(log.Texts(), QStringList{u"导出文件保存于%1!"_s.arg(path)});
        std::vector<QStringList> back;
        WorkbookError error = WorkbookError::None;
        ASSERT_TRUE(ReadWorkbookSheet(path, u"名单"_s, &back, &error));
        // The heading row counts too: heading and two names make 3, heading and the one selected
        // name make 2.
        const size_t expected = c.selectionText.isEmpty() ? 3u : 2u;
        EXPECT_EQ(back.size(), expected);
        EXPECT_EQ(back[1], QStringList{u"甲"_s});
    }
}

TEST_F(TempAppDirTest, AFailedLoadLeavesAnEmptyList)
{
    for (ListKind kind : {ListKind::Report, ListKind::Plain}) {
        CDeclaredPage page(kind);
        page.rows = {u"甲"_s, u"乙"_s};
        page.OnInitialUpdate();
        ASSERT_EQ(ShownCount(page), 2);
        MessageLog log;
        // rows keeps its two names, so a fill after the failed load would show 2 rows again.
        page.loads = false;
        page.OnQuery();
        EXPECT_EQ(log.Texts(), QStringList{u"查询失败"_s});
        EXPECT_EQ(ShownCount(page), 0);
        EXPECT_TRUE(page.StatusText().isEmpty());
    }
}

TEST_F(TempAppDirTest, ADeleteWithNothingSelectedAsksWhenTheViewHasNoTextAndChangesNothing)
{
    struct Case
    {
        ListKind kind;
        QString noSelectionText;
        QStringList said;
    };
    const Case cases[] = {
        {ListKind::Report, {}, {u"您确定要删除？"_s}},
        {ListKind::Plain, {}, {u"您确定要删除？"_s}},
        {ListKind::Report, u"请选择要删除的列"_s, {u"请选择要删除的列"_s}},
    };
    for (const Case& c : cases) {
        CDeclaredPage page(c.kind, {}, {}, c.noSelectionText);
        page.rows = {u"甲"_s, u"乙"_s};
        page.OnInitialUpdate();
        MessageLog log; // Yes
        page.RunCommand(ListCommand::Delete);
        EXPECT_EQ(log.Texts(), c.said);
        // The log answers Yes to the question, and still no delete callback runs because there is
        // no row to pass to it.
        EXPECT_EQ(page.deletes, 0);
        EXPECT_EQ(ShownCount(page), 2);
    }
}

} // namespace
