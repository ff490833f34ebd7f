// A customer editor that only shows its customer changes nothing through any of its tabs: a
// double click on a row or a modify or delete stores nothing, whatever the dialogs answer.
#include "app/ModulesFixture.h"
#include "common/CustomerTabPages.h"
#include "common/listpage/ListPage.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "lists/MyReport.h"
#include "lists/StripeListCtrl.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands in for a customer editor opened for viewing: it reports read-only and refuses to save,
// and it loads the customer again on each call, so a tab is given the row as stored.
class ShowingEditor final : public ICustomerEditorContext
{
public:
    int CustomerId() const final override { return id; }
    CustomerInfo CurrentCustomer() final override { return LoadCustomer(id); }
    bool SaveCustomer() final override { return false; }
    bool IsReadOnly() const final override { return true; }
    bool MayAddRecords() const final override { return false; }

    int id = 0;
};

// SQLite's total_changes() counts the rows inserted, updated or deleted since the connection was
// opened. A select leaves it alone, while an update that writes the same value still raises it, so
// equal readings mean that nothing was written through this connection.
int TotalChanges()
{
    EXPECT_TRUE(g_localDb.ExecQuery(u"select total_changes() as n"_s));
    int n = 0;
    g_localDb.GetIntField(u"n"_s, &n);
    return n;
}

using ReadOnlyTabsTest = ModulesTest;

TEST_F(ReadOnlyTabsTest, NoTabOfAShowingEditorStoresAnything)
{
    ASSERT_EQ(g_localDb.ExecSql(
                  u"insert into customers (companyname, contactor, seller) values ('甲', '张三', 'admin')"_s),
              1);
    ShowingEditor editor;
    editor.id = static_cast<int>(GetLastInsertId());
    const QString now = u"2026-12-14 09:00:00"_s;
    // The values stand in the order of the columns below, so each statement can take its
    // parameters from the front: the contactor insert has two placeholders and gets the id and 甲,
    // the others have four and get the whole row.
    const QVariantList row{editor.id, u"甲"_s, now, u"admin"_s};
    for (const QString& sql :
         {u"insert into contactor (customerid, contactorname) values (?, ?)"_s,
          u"insert into aftermarket (customerid, compname, time, member) values (?, ?, ?, ?)"_s,
          u"insert into aftersellreturn (customerid, compname, returntime, addpersion) values (?, ?, ?, ?)"_s,
          u"insert into contactrecord (customerid, compname, contacttime, member) values (?, ?, ?, ?)"_s,
          u"insert into declareprice (customerid, compname, declaretime, addpersion) values (?, ?, ?, ?)"_s,
          u"insert into transactionlog (customerid, compname, donetime, seller) values (?, ?, ?, ?)"_s,
          u"insert into yingshourecord (customerid, compname, owetime, addpersion) values (?, ?, ?, ?)"_s}) {
        QVariantList params = row;
        params.resize(sql.count(u'?'));
        ASSERT_EQ(g_localDb.ExecSql(sql, params), 1) << sql.toStdString();
    }

    MessageLog log; // every question answered Yes
    PickerStub picker;
    DialogScript script;
    int dialogs = 0;
    // Dialogs are accepted rather than cancelled, so a tab that wrongly opened an editor could not
    // pass merely because the editor was dismissed.
    script.Always<QDialog>([&](QDialog*) {
        ++dialogs;
        return static_cast<int>(IDOK);
    });
    // Read after the inserts above and not refreshed between tabs, so a write in one tab fails the
    // check of the later tabs too; the first failing trace names the culprit.
    const int before = TotalChanges();
    int rowsTried = 0;
    for (const CustomerTabInfo& tab : CustomerTabPages()) {
        const QString caption = QString::fromUtf16(tab.caption);
        SCOPED_TRACE(caption.toStdString());
        std::unique_ptr<QWidget> widget(CreateCustomerTabPage(caption, editor, nullptr));
        auto* page = qobject_cast<CListPage*>(widget.get());
        if (!page)
            continue;
        page->OnInitialUpdate();
        page->resize(1000, 600);
        page->show();
        QCoreApplication::processEvents();
        // Each row double-clicked, then each command that could change it.
        if (CMyReport* list = page->List()) {
            for (ReportRecord* record : list->GetDisplayedRecords()) {
                ++rowsTried;
                // RunCommand is given no row, so the row is focused before the commands run.
                list->SetFocusedRecord(record);
                Q_EMIT list->itemDoubleClicked(record, 0);
                page->RunCommand(ListCommand::Modify);
                page->RunCommand(ListCommand::Delete);
            }
        } else if (CStripeListCtrl* plain = page->PlainList()) {
            for (int r = 0; r < plain->GetItemCount(); ++r) {
                ++rowsTried;
                plain->SelectOnly(r);
                plain->SetFocusedRow(r);
                Q_EMIT plain->doubleClicked(plain->model()->index(r, 0));
                page->RunCommand(ListCommand::Modify);
                page->RunCommand(ListCommand::Delete);
            }
        }
        // The buttons are tried as well as the commands, since a click is another way in. A
        // missing or disabled button is passed over; a plain list is clicked through row by row, a
        // report list with its first row only.
        for (const QString& command : {u"修改"_s, u"删除"_s})
            if (QPushButton* b = page->Button(command); b && b->isEnabled()) {
                for (int r = 0; page->PlainList() && r < page->PlainList()->GetItemCount(); ++r) {
                    page->PlainList()->SelectOnly(r);
                    b->click();
                }
                if (page->List() && !page->List()->GetDisplayedRecords().empty()) {
                    page->List()->SetFocusedRecord(page->List()->GetDisplayedRecords().front());
                    b->click();
                }
            }
        EXPECT_EQ(TotalChanges(), before) << log.Texts().join(u" / "_s).toStdString();
    }
    // Without this the test would pass on empty lists, where the loops above do nothing.
    EXPECT_GE(rowsTried, 5); // the tabs listed their rows
}

} // namespace
