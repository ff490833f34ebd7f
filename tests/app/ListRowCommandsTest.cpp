// Every registered list view with a row command acts on the record the user selected: after a
// sort the command opens the selected record, after a delete (and a refill) nothing is selected
// and the command says the view's text.
#include "app/ModulesFixture.h"
#include "common/ViewRegistry.h"
#include "common/listpage/ListPage.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/ExcelExport.h"
#include "lists/MyReport.h"
#include "lists/StripeListCtrl.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "support/Fixtures.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Creates list pages by class name and works them through their own buttons, with dialogs answered
// by a script and messages caught in a log. Each case inserts two marked records, loads the page,
// and then finds, selects and sorts rows by looking for the marker in the shown texts. The helpers
// hide whether a page holds a report list or a plain list. Neither marker contains the other, so a
// substring match tells the two records apart.
const QString kFirst = u"甲标记"_s;
const QString kSecond = u"乙标记"_s;

// Inserts one row of the view's table that shows `marker`.
using InsertRow = std::function<void(const QString& marker)>;

// A failed assertion returns only from this helper: the test is marked failed but its caller
// carries on.
void Insert(const QString& sql, const QVariantList& params)
{
    ASSERT_EQ(g_localDb.ExecSql(sql, params), 1) << sql.toStdString();
}

// Every text a dialog shows in its fields.
QStringList DialogTexts(QDialog* dialog)
{
    // QTextEdit and QPlainTextEdit are unrelated classes, so each needs its own search. An
    // editable combo box also owns a line edit, so a text may appear twice, which does not matter
    // to a search by substring.
    QStringList texts;
    for (const QLineEdit* e : dialog->findChildren<QLineEdit*>())
        texts << e->text();
    for (const QTextEdit* e : dialog->findChildren<QTextEdit*>())
        texts << e->toPlainText();
    for (const QPlainTextEdit* e : dialog->findChildren<QPlainTextEdit*>())
        texts << e->toPlainText();
    for (const QComboBox* c : dialog->findChildren<QComboBox*>())
        texts << c->currentText();
    for (const QLabel* l : dialog->findChildren<QLabel*>())
        texts << l->text();
    return texts;
}

using ListRowCommandsTest = ModulesTest;

// The texts of each shown row, top down.
std::vector<QStringList> ShownRowTexts(CListPage* page)
{
    // Stays empty when the page has neither kind of list, and FindMarked then returns -1.
    std::vector<QStringList> rows;
    if (CMyReport* list = page->List()) {
        std::vector<int> items;
        // Collects item indexes in column order, so cell c of a row belongs to the column
        // GetAt(c); SortMoving relies on that match.
        for (int c = 0; c < list->GetColumns()->GetCount(); ++c)
            items.push_back(list->GetColumns()->GetAt(c)->GetItemIndex());
        // Walks the displayed records, so a row's index here is the position SelectShown takes.
        for (ReportRecord* record : list->GetDisplayedRecords())
            rows.push_back(RecordExportTexts(record, items));
    } else if (CStripeListCtrl* plain = page->PlainList()) {
        for (int r = 0; r < plain->GetItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < plain->GetColumnCount(); ++c)
                cells << plain->GetItemText(r, c);
            rows.push_back(cells);
        }
    }
    return rows;
}

// The shown position of the row with the marker and the column that shows it; -1 when none.
std::pair<int, int> FindMarked(CListPage* page, const QString& marker)
{
    // Reads the rows afresh on each call, so the answer is right after a sort or a delete. The
    // leftmost matching cell wins when a record shows the marker in several columns.
    const std::vector<QStringList> rows = ShownRowTexts(page);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (rows[r][c].contains(marker))
                return {static_cast<int>(r), c};
    return {-1, -1};
}

// The position must come from a successful FindMarked: -1 would index outside the displayed
// records.
void SelectShown(CListPage* page, int position)
{
    if (CMyReport* list = page->List()) {
        // Drops the earlier selection first, so that only the newly focused record is meant.
        list->clearSelection();
        list->SetFocusedRecord(list->GetDisplayedRecords()[static_cast<size_t>(position)]);
    } else {
        page->PlainList()->SelectOnly(position);
        page->PlainList()->SetFocusedRow(position);
    }
}

// Sorts by the column as a header click does, until the marked row has moved.
void SortMoving(CListPage* page, const QString& marker)
{
    const auto [before, column] = FindMarked(page, marker);
    // Two clicks are enough for two rows: if the first direction leaves the marked row where it
    // was, the second click reverses the order.
    for (int click = 0; click < 2 && FindMarked(page, marker).first == before; ++click) {
        if (CMyReport* list = page->List()) {
            ReportColumn* sorted = list->GetColumns()->GetAt(column);
            // A column not yet sorted starts descending; clicking the current sort column flips
            // its direction.
            list->SetSortColumn(sorted, list->GetSortColumn() == sorted ? !list->IsSortAscending() : false);
            list->Populate();
        } else {
            // Emits the header's signal directly, so the slots connected to it run without a mouse
            // event.
            Q_EMIT page->PlainList()->horizontalHeader()->sectionClicked(column);
        }
    }
}

struct RowCommandCase
{
    const char16_t* view;
    InsertRow insert;
    const char16_t* command;     // the caption of the row command's button
    const char16_t* noSelection; // what the command says when nothing is selected
    // Only the team member case overrides this caption.
    const char16_t* remove = u"删除";
};

TEST_F(ListRowCommandsTest, EveryRowCommandActsOnTheSelectedRecord)
{
    const QString today = u"2026-12-14"_s;
    const QString now = u"2026-12-14 09:00:00"_s;
    // The marker goes into several text columns where the table has them, so it is found whichever
    // of them the list or the dialog shows. The lambdas capture the two time strings by reference,
    // which holds because both live to the end of the test.
    const RowCommandCase cases[] = {
        {u"CAnnouncementView",
         [&](const QString& m) {
             Insert(
                 u"insert into annoucement (annname, anncontent, annpersion, anntime) values (?, ?, ?, ?)"_s,
                 {m, m, g_currentUser.name, now});
         },
         u"修改", u"请选择修改的项"},
        {u"CPurchaseView",
         [&](const QString& m) {
             Insert(
                 u"insert into purchase (purchasetilte, purchaseno, supplier, purchasetime, purchasepersion, "
                 "addpersion) values (?, ?, ?, ?, ?, ?)"_s,
                 {m, m, m, now, g_currentUser.name, g_currentUser.name});
         },
         u"修改", u"请选择"},
        {u"CAftermarketView",
         [&](const QString& m) {
             Insert(u"insert into aftermarket (compname, contactorname, time, member) values (?, ?, ?, ?)"_s,
                    {m, m, now, g_currentUser.name});
         },
         u"修改", u"请选择修改的项"},
        {u"CAfterSellReturnView",
         [&](const QString& m) {
             Insert(u"insert into aftersellreturn (compname, contactorname, returntime, addpersion) "
                    "values (?, ?, ?, ?)"_s,
                    {m, m, now, g_currentUser.name});
         },
         u"修改", u"请选择需要修改的列"},
        {u"CPayPlanView",
         [&](const QString& m) {
             Insert(u"insert into planpay (supplyer, purchasetitle, summary, planpaytime, paymoney, "
                    "responpersion, addpersion) values (?, ?, ?, ?, 10, ?, ?)"_s,
                    {m, m, m, today, g_currentUser.name, g_currentUser.name});
         },
         u"修改", u"请选择"},
        {u"CSupplierView",
         [&](const QString& m) {
             Insert(u"insert into suppliertable (suppliercomp, contactorname, ownpersion, addpersion) "
                    "values (?, ?, ?, ?)"_s,
                    {m, m, g_currentUser.name, g_currentUser.name});
         },
         u"修改", u"请选择"},
        {u"CCompeteView",
         [&](const QString& m) {
             Insert(u"insert into competelist (compname, mainproduct) values (?, ?)"_s, {m, m});
         },
         u"修改", u"请选择需要修改的列"},
        {u"CTeamManageView",
         [&](const QString& m) {
             Insert(u"insert into members (account, name, nickname) values (?, ?, ?)"_s, {m, m, m});
         },
         u"修改成员", u"请选择要修改的列", u"删除成员"},
    };
    // Each case inserts into a table of its own, so the record left over from one case does not
    // mix with the next.
    for (const RowCommandCase& c : cases) {
        const QString view = QString::fromUtf16(c.view);
        SCOPED_TRACE(view.toStdString());
        // Both records exist before the page is created, so its first load can list them.
        c.insert(kFirst);
        c.insert(kSecond);
        std::unique_ptr<QWidget> widget(CreateViewByClass(view, view));
        auto* page = qobject_cast<CListPage*>(widget.get());
        // Ends the whole test when the view is not registered or is no list page; the failures
        // further down only skip to the next case.
        ASSERT_TRUE(page);
        page->OnInitialUpdate();
        page->resize(1200, 700);
        QPushButton* command = page->Button(QString::fromUtf16(c.command));
        ASSERT_TRUE(command);

        // The log and the script are made anew for each view. The script is declared after the
        // variables its handler captures, so it is destroyed before them.
        MessageLog log;
        QStringList shown;
        int dialogs = 0;
        DialogScript script;
        script.Always<QDialog>([&](QDialog* d) {
            ++dialogs;
            d->show();
            // Lets events posted on showing run before the fields are read.
            QCoreApplication::processEvents();
            shown = DialogTexts(d);
            d->hide();
            // Answers with a cancel, so the caller does not take the dialog as confirmed.
            return static_cast<int>(IDCANCEL);
        });

        // The second row selected, then sorted: the command opens that row.
        if (FindMarked(page, kSecond).first < 0) {
            ADD_FAILURE() << "the rows are not listed";
            continue;
        }
        SelectShown(page, FindMarked(page, kSecond).first);
        // Sorting after selecting tells a record from a row position: if the second record moves
        // from row 1 to row 0, a command that remembered row 1 would open the first record.
        SortMoving(page, kSecond);
        command->click();
        EXPECT_EQ(dialogs, 1) << log.Texts().join(u" / "_s).toStdString();
        EXPECT_TRUE(shown.join(u'\n').contains(kSecond));
        // Catches a dialog filled from the other record.
        EXPECT_FALSE(shown.join(u'\n').contains(kFirst));

        // After a refill nothing is selected.
        page->OnQuery();
        // Reset so that the checks below count this click alone.
        dialogs = 0;
        log.Clear();
        command->click();
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(log.Last(), QString::fromUtf16(c.noSelection));

        // The first row deleted: nothing is selected, then the row left is the one opened.
        SelectShown(page, FindMarked(page, kFirst).first);
        log.Clear();
        QPushButton* remove = page->Button(QString::fromUtf16(c.remove));
        if (!remove) {
            ADD_FAILURE() << "no delete button";
            continue;
        }
        remove->click();
        // Looks the row up in the list again, so the delete must show on the page without a
        // further refill.
        EXPECT_EQ(FindMarked(page, kFirst).first, -1) << log.Texts().join(u" / "_s).toStdString();
        dialogs = 0;
        // Cleared after the delete, so a message from the delete itself cannot pass for the
        // command's text.
        log.Clear();
        command->click();
        // The second record is still listed here, so no dialog means the selection did not slide
        // on to it.
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(log.Last(), QString::fromUtf16(c.noSelection));
        // Also shows that the delete took only the selected record.
        const int left = FindMarked(page, kSecond).first;
        if (left < 0) {
            ADD_FAILURE() << "the row left is not listed";
            continue;
        }
        SelectShown(page, left);
        // Still holds the second record's texts from the first opening; without clearing it the
        // last check could pass on old data.
        shown.clear();
        command->click();
        EXPECT_EQ(dialogs, 1);
        EXPECT_TRUE(shown.join(u'\n').contains(kSecond));
    }
}

} // namespace
