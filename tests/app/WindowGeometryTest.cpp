// What every window of the program draws on a 1280x800 screen: each window is opened as the
// program opens it (the navigation tree, the menus, the commands of the views and of the bill
// editors, or constructed and initialised as its opener does), shown and laid out, and looked at
// as a user sees it: every control inside its window and its parent, none cut, none covering
// another, every scroll area at its top, a dialog's buttons in view without scrolling. Every
// dialog is then closed with Esc, which ends it as its 取消 does: rejected, nothing stored (the
// order editor keeps its bill). One table of openers; every fault of
// every window is reported at once.
#include "app/AdView.h"
#include "app/AppModules.h"
#include "app/GuideView.h"
#include "app/LoginDialog.h"
#include "app/LoginSession.h"
#include "app/MainFrame.h"
#include "app/SetView.h"
#include "app/SetupWizard.h"
#include "app/ShellPanes.h"
#include "common/CommandRegistry.h"
#include "common/DialogColumnNameModify.h"
#include "common/DialogComboxSelfDef.h"
#include "common/DialogContactRecordAssCustomer.h"
#include "common/DialogContentValue.h"
#include "common/DialogFilterComb.h"
#include "common/DialogFilterNumber.h"
#include "common/DialogFilterText.h"
#include "common/DialogFilterTime.h"
#include "common/DialogFormPosSet.h"
#include "common/DialogPicShow.h"
#include "common/DialogUpFileStatus.h"
#include "common/hooks/CustomerDialogs.h"
#include "common/hooks/DeliveryDialogs.h"
#include "common/hooks/FinanceDialogs.h"
#include "common/hooks/InventoryDialogs.h"
#include "common/hooks/MessagingDialogs.h"
#include "common/hooks/PrintingDialogs.h"
#include "common/hooks/PurchaseDialogs.h"
#include "common/hooks/StatsDialogs.h"
#include "common/hooks/TeamDialogs.h"
#include "customers/CompeteView.h"
#include "customers/CustomerEdit.h"
#include "customers/CustomerSetView.h"
#include "customers/CustomerView.h"
#include "customers/DialogContactorInfo.h"
#include "customers/DialogCustomerMoreCondition.h"
#include "customers/DialogModifyCustomerColumnContent.h"
#include "customers/DialogQueryCustomer.h"
#include "customers/DialogSelectSeller.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/Seeding.h"
#include "data/StockHelpers.h"
#include "delivery/AfterMarket.h"
#include "delivery/AfterSellPlans.h"
#include "delivery/AfterSellVisits.h"
#include "delivery/DeliveryViews.h"
#include "delivery/DialogDelivery.h"
#include "delivery/ExpressViews.h"
#include "finance/BankAccChangeView.h"
#include "finance/BankAccDetailView.h"
#include "finance/BankAccInfoView.h"
#include "finance/DialogDecPreRecvPay.h"
#include "finance/DialogPayRecord.h"
#include "finance/DialogRecvFeesRecords.h"
#include "finance/DialogYingShouRecord.h"
#include "finance/EditorParts.h"
#include "finance/PayPlanView.h"
#include "finance/PreShouFuAddView.h"
#include "finance/YingShouRecordView.h"
#include "finance/YingShouView.h"
#include "followup/CustomerRecordView.h"
#include "followup/DialogAreadyFinishThings.h"
#include "followup/DialogComment.h"
#include "followup/DialogContactRecord.h"
#include "followup/DialogModifyWorkPlan.h"
#include "followup/DialogMonthReport.h"
#include "followup/DialogSummary.h"
#include "followup/DilaogTimeScheduleResult.h"
#include "followup/ReportView.h"
#include "followup/WorkReportEditor.h"
#include "inventory/DialogInStorageBillList.h"
#include "inventory/DialogInstorageFill.h"
#include "inventory/DialogStorageCheck.h"
#include "inventory/InventoryViews.h"
#include "inventory/StockBillEditor.h"
#include "lists/BitmapTreeCtrl.h"
#include "messaging/fileserver/DialogDeleteFile.h"
#include "messaging/fileserver/DialogFileRight.h"
#include "messaging/fileserver/DialogUpDownFile.h"
#include "messaging/mail/DialogRecvEmail.h"
#include "messaging/mail/DialogSendMail.h"
#include "messaging/sms/DialogSendMessage.h"
#include "messaging/sms/DialogSendMsgTemp.h"
#include "platform/Clock.h"
#include "printing/DialogAssociateValueForPrintParametes.h"
#include "printing/DialogParameterContent.h"
#include "printing/PrintTemplateDesigner.h"
#include "printing/TemplateDialogs.h"
#include "products/DialogGroupProductUnit.h"
#include "products/DialogModifyPrice.h"
#include "products/DialogProduct.h"
#include "products/DialogProductUnit.h"
#include "products/DialogSelectProduct.h"
#include "products/DialogUnitSet.h"
#include "products/PageProductInStorage.h"
#include "products/ProductContentView.h"
#include "purchase/DialogPayPlanList.h"
#include "purchase/DialogPruchase.h"
#include "purchase/DialogPurchaseInStorage.h"
#include "purchase/PurchaseView.h"
#include "purchase/SupplierPages.h"
#include "purchase/SupplierView.h"
#include "sales/DelarePriceView.h"
#include "sales/DialogBuyProduct.h"
#include "sales/DialogDeclarePrice.h"
#include "sales/DialogDeclareProductList.h"
#include "sales/DialogReturnGoods.h"
#include "sales/DialogTransaction.h"
#include "sales/DialogTransactionMoreQuery.h"
#include "sales/OrderEditing.h"
#include "sales/OrderListView.h"
#include "sales/ReturnListViews.h"
#include "stats/CustomerAnalysisNewView.h"
#include "stats/DialogBuyProductCustomerAnalysis.h"
#include "stats/DialogDoneCustomerAnalysis.h"
#include "stats/DialogPersionalStatics.h"
#include "support/Fixtures.h"
#include "support/LayoutChecks.h"
#include "team/AnnouncementView.h"
#include "team/AuditView.h"
#include "team/DepartmentView.h"
#include "team/DialogAudit.h"
#include "team/DialogRightContent.h"
#include "team/DialogTargetInfo.h"
#include "team/MemberRightView.h"
#include "team/TeamManageView.h"
#include "team/TeamRecords.h"

#include "NavigationFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <memory>
#include <set>

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs a list of named openers in one test and gathers the layout and Esc faults of the windows
// they open into one report. A window reaches Check either directly from its opener or through
// ExecModal, whose dialogs the test hands to CheckModal. What is found goes into a map keyed by
// the fault's text, which is printed at the end. The members opener, checked and pending link an
// opener, the dialogs it causes and the loop that runs it, so they are set, compared and cleared
// around each run.
constexpr QSize kScreen{1280, 800};

// A new installation as the program makes it: the login seeds data.db and the demonstration
// data, the administrator is logged in, the main frame shows the dashboard and the navigation.
class WindowGeometryTest : public TempAppDirTest
{
protected:
    // g_currentUser is a global that outlives a test, so it is emptied here and again in TearDown;
    // LogIn then starts with nobody logged in.
    void SetUp() override
    {
        TempAppDirTest::SetUp();
        g_currentUser = CurrentUserInfo{};
    }
    void TearDown() override
    {
        // The frame goes first, while the database and the current user its views work with are
        // still there. The base class clears up last.
        frame.reset();
        // Objects handed to deleteLater can stay queued after a plain processEvents, so their
        // deletion is delivered by name before the user and the folder they may refer to go away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g_currentUser = CurrentUserInfo{};
        TempAppDirTest::TearDown();
    }

    // Handling a show or a layout can post further events, which a single pass may leave behind.
    // Three passes are a fixed number, not a proof that the queue is empty.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Shows the window (when its opener has not), looks at it as drawn, and again with each tab
    // of each tab strip in it chosen in turn; hides it again when it was hidden.
    void Check(QWidget* window, const QString& name)
    {
        ++checked;
        // A dialog from CheckModal is already visible and has to stay so for the Esc press that
        // follows. The login dialog comes in hidden, so it is shown here and hidden again
        // afterwards.
        const bool shown = window->isVisible();
        if (!shown)
            window->show();
        Settle();
        Record(name, Look(window));
        CheckTabs(window, name);
        if (!shown)
            window->hide();
    }

    // The pages of a tab strip are the same whichever way its window was opened: each strip, known
    // by the classes of the widgets it lies in, has its pages looked at once.
    void CheckTabs(QWidget* window, const QString& name)
    {
        // Choosing a tab can make a window rebuild its pages and delete strips found a moment ago.
        // A QPointer turns null when that happens, where a bare pointer would dangle.
        QList<QPointer<QTabBar>> bars;
        for (QTabBar* bar : window->findChildren<QTabBar*>())
            bars.append(bar);
        for (const QPointer<QTabBar>& bar : bars) {
            // A strip on a page that is not in front is invisible and is skipped here. It is met
            // again by the recursive call, once the page it lies on has been chosen.
            if (!bar || !bar->isVisible())
                continue;
            QStringList place;
            // Walks from the strip up to the window, outermost class first. A strip in a
            // QTabWidget that lies directly in a dialog D gives the key "D/QTabWidget/QTabBar";
            // the window's own class is put in front when the key is stored.
            for (QWidget* w = bar; w && w != window; w = w->parentWidget())
                place.prepend(QString::fromLatin1(w->metaObject()->className()));
            // The key is stored before the pages are walked, not after. The recursive call below
            // finds the same strip visible again, and this entry is what stops it from walking the
            // strip without end.
            if (!tabsSeen
                     .insert(QString::fromLatin1(window->metaObject()->className()) + u'/' + place.join(u'/'))
                     .second)
                continue;
            // The page in front has been looked at by the caller, so the loop leaves it out. Its
            // index is kept to put the strip back as it was found.
            const int first = bar->currentIndex();
            // The strip and its count are read again on every turn, since the page chosen last may
            // have removed tabs or the strip itself. Disabled and hidden tabs are passed over, as
            // a user cannot choose them.
            for (int i = 0; bar && i < bar->count(); ++i) {
                if (i == first || !bar->isTabEnabled(i) || !bar->isTabVisible(i))
                    continue;
                // Names grow with the depth: tab B of a strip inside tab A of window W is reported
                // as "W [A] [B]".
                const QString tab = name + u" [" + bar->tabText(i) + u']';
                bar->setCurrentIndex(i);
                Settle();
                Record(tab, Look(window));
                // Strips that came into view with this page are walked now, while the page is
                // still in front.
                CheckTabs(window, tab);
            }
            if (bar)
                bar->setCurrentIndex(first);
            // Lets the first page be laid out again before the next strip, or the caller one level
            // up, looks at the window.
            Settle();
        }
    }

    // What is wrong in the window as drawn now; a dialog's buttons are in view too.
    static QStringList Look(QWidget* window)
    {
        // The screen size is passed in, so the window is judged against 1280x800 as well as
        // against its own edges. Windows that are no QDialog, such as the main frame, skip the
        // search for buttons.
        QStringList found = DrawnFaults(window, kScreen);
        if (qobject_cast<QDialog*>(window))
            found << ButtonsOutOfView(window);
        return found;
    }

    // Keyed by the fault and not by the window: a text found in ten windows becomes one entry
    // naming ten windows, which keeps the report short when one shared control is wrong.
    void Record(const QString& window, const QStringList& found)
    {
        for (const QString& fault : found)
            faults[fault].append(window);
    }

    // Every dialog run through ExecModal is shown as ExecModal shows it until it ends, looked at,
    // and, after what is done in it, closed with Esc.
    int CheckModal(QDialog* dialog)
    {
        // Made of the opener's name, the dialog's class and its title, so that a dialog reached
        // from several openers can be told apart in the report. For a dialog opened inside another
        // the opener is still the outermost one.
        const QString name = opener + u" > " + QString::fromLatin1(dialog->metaObject()->className()) +
                             u" \"" + dialog->windowTitle() + u'"';
        // show returns at once, so no modal loop runs. This function takes the dialog through its
        // whole life and returns what ExecModal gives its caller.
        dialog->show();
        Check(dialog, name);
        // Takes the first entry that fits this dialog and uses it up. Entries for dialogs still to
        // come are passed over and stay in the list.
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->matches(dialog)) {
                // The action is copied and its entry erased before it runs. The action opens
                // further dialogs, which come back into this function and search and erase in the
                // same vector; an iterator kept across that call would no longer be valid, which
                // is also why the loop ends right after it.
                const std::function<void(QDialog*)> run = it->run;
                pending.erase(it);
                // A command run in a dialog is expected to bring up something that is looked at.
                // If the counter has not moved, the command did nothing visible and the opener is
                // noted.
                const int before = checked;
                run(dialog);
                if (checked == before)
                    faults[u"the command opened no window"_s].append(opener);
                break;
            }
        }
        // By now the dialogs opened from this one have gone through their own Esc and been hidden,
        // so this dialog should have the keyboard again.
        PressEscape(dialog, name);
        // The order editor is still visible after Esc and would otherwise remain the active window
        // when the next one opens.
        dialog->hide();
        // The opener always gets the answer of a cancelled dialog, so it goes on along its cancel
        // path.
        return IDCANCEL;
    }

    // Esc pressed as a user presses it, wherever the keyboard is now (after the dialogs opened
    // from this one have closed): the dialog ends as its 取消 does, rejected with nothing stored.
    // The order editor stays open with its bill; a layout designer keeps the layout it shows
    // however it is closed.
    void PressEscape(QDialog* dialog, const QString& name)
    {
        Settle();
        sqlite3* db = g_localDb.Connection().Handle();
        // SQLite counts the rows inserted, updated and deleted on a connection since it was
        // opened. The count is taken just before the key, so writes made earlier by commands
        // inside the dialog are not blamed on Esc.
        const sqlite3_int64 stored = sqlite3_total_changes64(db);
        // A dialog may delete itself when it closes. The checks after the key ask this pointer
        // first and do not read a dialog that is gone.
        const QPointer<QDialog> alive(dialog);
        // A new QDialog already has the result 0, which is Rejected. With -1 put in, finding
        // Rejected afterwards shows that Esc really ended the dialog that way.
        dialog->setResult(-1);
        // a list dropped down in the dialog takes the first Esc, which closes it
        if (QWidget* popup = QApplication::activePopupWidget()) {
            // This key goes to the popup, not to the dialog, so the Esc being tested is still to
            // come.
            QTest::keyClick(popup, Qt::Key_Escape);
            Settle();
            // A popup that stays open would swallow the next key too. The fault is noted and the
            // dialog left, as nothing more could be learned from it.
            if (popup->isVisible()) {
                faults[u"Esc does not close the list dropped down in it"_s].append(name);
                return;
            }
        }
        // QTest delivers a key to whatever widget it is given, even in a window without the
        // keyboard. Without this check a dialog no key can reach would pass.
        if (QApplication::activeWindow() != dialog) {
            faults[u"the keyboard is not in it: Esc never reaches it"_s].append(name);
            return;
        }
        // The key starts at the focused control and climbs through its parents to the dialog if
        // nobody takes it. A control that keeps Esc for itself is thereby noticed, which sending
        // the key straight to the dialog would miss. The dialog itself gets it when nothing has
        // the focus.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : dialog, Qt::Key_Escape);
        const bool keepsBill = dynamic_cast<CDialogTransaction*>(dialog) != nullptr;
        // a window with work running goes once the work has stopped
        if (keepsBill)
            Settle();
        else
            (void)QTest::qWaitFor([&] { return !alive || !dialog->isVisible(); });
        // The code that called ExecModal goes on using the dialog; in Modal it is even a local
        // variable. One that deletes itself would leave that caller with a dead object.
        if (!alive) {
            faults[u"Esc deletes the dialog under its caller"_s].append(name);
            return;
        }
        // Both parts are needed. A dialog that was accepted is hidden too, and one that was merely
        // hidden still has the result -1.
        const bool closed = !dialog->isVisible() && dialog->result() == QDialog::Rejected;
        if (keepsBill) {
            if (closed)
                faults[u"Esc drops the bill"_s].append(name);
        } else if (!closed) {
            faults[u"Esc does not close it as 取消 does"_s].append(name);
        }
        if (sqlite3_total_changes64(db) != stored && !dynamic_cast<CDialogFormPosSet*>(dialog))
            faults[u"Esc stores"_s].append(name);
    }

    void LogIn()
    {
        CLoginDialog login;
        // The login is initialised by hand and not run through ExecModal, so CheckModal does not
        // see it and no Esc is pressed. It is looked at before the fields are filled in.
        ASSERT_FALSE(login.OnInitDialog());
        Check(&login, u"CLoginDialog"_s);
        login.accountEdit->setText(u"admin"_s);
        login.passwordEdit->setText(u"907381"_s);
        ASSERT_TRUE(login.OnLogin()) << messages.Texts().join(u"; "_s).toStdString();
    }

    void MakeFrame()
    {
        RegisterAllModules();
        // The panes are installed into the frame before it is shown, and the guide is asked for
        // only after that. guide is a plain pointer taken from the frame, so it must not be used
        // once the frame is reset.
        frame = std::make_unique<CMainFrame>();
        InstallShellPanes(frame.get());
        frame->show();
        Settle();
        guide = GuideViewOf(frame.get());
    }

    // The captions from the root down to each item of the navigation tree, in tree order.
    std::vector<QStringList> NavigationPaths() const
    {
        // Captions are kept and not item pointers, because an opener runs long after this list is
        // made and finds its item afresh. The item 客户池 below 客户管理 gives {客户管理, 客户池}.
        std::vector<QStringList> paths;
        for (QTreeWidgetItem* item : guide->CollectItems()) {
            QStringList path;
            for (QTreeWidgetItem* at = item; at; at = at->parent())
                path.prepend(at->text(0));
            paths.push_back(path);
        }
        return paths;
    }

    // Selects the item at the path as a click does; false when the tree has no such item.
    bool Select(const QStringList& path)
    {
        QTreeWidgetItem* item = NavigationItem(guide->navTree, path);
        if (!item)
            return false;
        // Qt reports no change when the item is already the current one, so openers that follow
        // one another on the same path go on with the view that is there.
        guide->navTree->setCurrentItem(item);
        // Widgets the change released with deleteLater are destroyed now, before the frame is
        // drawn and searched.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

    // The view of the working pane after selecting the item, as its class (null when it is not).
    template <class View> View* ViewAt(const QStringList& path)
    {
        // Null covers both a path the tree does not have and a view of another class. Command
        // turns either into a failure that names the path and the class.
        if (!Select(path))
            return nullptr;
        Settle();
        return qobject_cast<View*>(frame->WorkingView());
    }

    // Runs a dialog built as its opener builds it: parented to the frame, then `init`.
    template <class T, class... Args> void Modal(const std::function<void(T*)>& init, Args&&... args)
    {
        // The frame goes in as the last constructor argument, after those given:
        // Modal<CDialogRecvFeesRecords>(init, 1) builds the dialog from 1 and the frame. It lives
        // on the stack and is destroyed when this function ends, so it leaves the frame's children
        // before the frame could delete it.
        T dialog(std::forward<Args>(args)..., frame.get());
        // Whatever the dialog needs before it is shown has to happen here, in the order its opener
        // would do it: the fields first, then OnInitDialog for those that are initialised by hand.
        init(&dialog);
        ExecModal(&dialog);
    }

    // When the next dialog of type T has been looked at, `run` is done on it before it is
    // cancelled: what a user does in it to open a window of its own.
    template <class T> void Then(std::function<void(T*)> run)
    {
        // The cast also accepts classes derived from T. The class name is kept only for the
        // report, to say which dialog never came. One entry serves one dialog; a second dialog of
        // the same class needs another call.
        pending.push_back({[](QDialog* d) { return dynamic_cast<T*>(d) != nullptr; },
                           [run](QDialog* d) { run(dynamic_cast<T*>(d)); },
                           QString::fromLatin1(T::staticMetaObject.className())});
    }

    // What a user opens from within a window: the window as `open` opens it, then `command` run in
    // it (after the window was looked at).
    template <class T> std::function<void()> Within(std::function<void()> open, void (T::*command)())
    {
        // T is deduced from the member pointer, so naming a command inherited from a base class
        // waits for that base. Calls can be nested: for the 主题设置 opener the list first gets
        // CDialogComboxSelfDef with OnAdd, then CDialogMonthReport with OnEditTitles. The month
        // dialog opens first, passes over the first entry, takes the second, and its command
        // brings up the dialog the first entry waits for.
        return [this, open, command] {
            // Registered before the window is opened, since open returns only after the window has
            // been looked at and closed.
            Then<T>([command](T* window) { (window->*command)(); });
            open();
        };
    }

    // A command of a view of the navigation: the item is selected, the command runs on its view.
    template <class View>
    std::function<void()> Command(const QStringList& path, std::function<void(View*)> run)
    {
        // The view is looked up when the opener runs, not when it is added. ASSERT leaves only
        // this lambda, so a missing view fails the test but the openers after it still run.
        return [this, path, run] {
            View* view = ViewAt<View>(path);
            ASSERT_TRUE(view) << path.join(u'/').toStdString() << " shows no "
                              << View::staticMetaObject.className();
            run(view);
        };
    }

    // The first row of a list page is the one a row command acts on.
    static void SelectFirst(CListPage* page)
    {
        // A page shows either a plain list or a report list. In a report the first row is the
        // first one displayed, after sorting and filtering. An empty list leaves nothing selected;
        // if the command then opens nothing, the loop over the openers notes it.
        if (page->PlainList() && page->PlainList()->GetItemCount() > 0) {
            page->PlainList()->SelectOnly(0);
        } else if (page->List()) {
            const std::vector<ReportRecord*> rows = page->List()->GetDisplayedRecords();
            if (!rows.empty())
                page->List()->SetFocusedRecord(rows.front());
        }
    }

    // A department with the demonstration member in it: the navigation lists it below 部门管理 and
    // 考核管理. The administrator logs in again to see it, as after a restart.
    void AddDepartment()
    {
        // The id is given as 0 and filled in by InsertDepartment; SetMemberDepartment below
        // depends on it.
        DepartmentInfo sales{0, u"销售部"_s, QString()};
        ASSERT_TRUE(InsertDepartment(sales));
        ASSERT_TRUE(g_localDb.ExecQuery(u"select memberid from members where account = ?"_s, {u"test123"_s}));
        int member = 0;
        g_localDb.GetIntField(u"memberid"_s, &member);
        ASSERT_TRUE(SetMemberDepartment(member, sales.departmentid));
        ASSERT_TRUE(LoginMember(u"admin"_s, u"907381"_s));
    }

    // Audits of every kind for the administrator to decide, submitted by the demonstration member.
    void AddAudits()
    {
        // Each audit refers to record 1 of its kind. The auditor is the name of the logged-in
        // user, so this has to run after LogIn. The submit time lies one hour before the test's
        // fixed time of 10:00 on the same day.
        for (int type = 1; type <= 5; ++type) {
            AuditInfo audit;
            audit.type = type;
            audit.typedbid = 1;
            audit.submitpersion = u"测试人员1"_s;
            audit.auditpersion = g_currentUser.name;
            audit.submittime = u"2026-12-14 09:00:00"_s;
            ASSERT_EQ(InsertAudit(audit), 1);
        }
    }

    // Reset in TearDown and not left to the destructor, so that the views go while the database is
    // still open.
    std::unique_ptr<CMainFrame> frame;
    CGuideView* guide = nullptr;
    // This log and the two scripts below are members, so they are in place from the login to the
    // last opener. LogIn prints the collected texts when the login fails.
    MessageLog messages;
    PickerStub pickers;
    MenuScript menus;
    // The name of the opener being run. CheckModal puts it in front of each dialog's name, and
    // openers that call Check themselves pass it on.
    QString opener;
    // Goes up by one with each call of Check; the pages of tab strips do not count. An unchanged
    // value after an opener or a command means that no window came up.
    int checked = 0;
    std::set<QString> tabsSeen;            // the tab strips whose pages were looked at
    std::map<QString, QStringList> faults; // fault -> the windows it was seen in
    // Something to do in a dialog that is yet to open: matches picks the dialog and run acts on
    // it. Kept without the dialog's type, so entries for different classes fit in one list.
    struct Pending
    {
        std::function<bool(QDialog*)> matches;
        std::function<void(QDialog*)> run;
        QString dialogClass;
    };
    std::vector<Pending> pending;
};

// An entry of the table. The name labels the run in the trace and in the report, and open does
// everything that leads to the window. It is called later than it is made, so it has to own copies
// of what it uses or refer to things that live as long as the test.
struct Opener
{
    QString name;
    std::function<void()> open;
};

// The steps before the table depend on one another: the dialog hook must be there before any
// dialog opens, the login before data is added, and the data before the frame builds its tree.
TEST_F(WindowGeometryTest, EveryWindowDrawsItsControlsInsideItUncoveredAndUncut)
{
    // Sizes are judged against kScreen, so on any other screen the faults found would say nothing.
    // The test stops here in that case.
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), kScreen) << "the tests run on a 1280x800 screen";
    // Set before the login, so that the program takes 2026-12-14 as today from the start. The
    // dates written out in the openers below are chosen around that day.
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    DialogScript dialogs;
    // Every dialog class derives from QDialog, so this one entry takes all of them, including
    // those opened from inside another dialog.
    dialogs.Always<QDialog>([this](QDialog* d) { return CheckModal(d); });
    // The loop that sets this name has not started yet, and anything found during the login needs
    // one.
    opener = u"登录"_s;
    LogIn();
    // Both calls write to the database the login has prepared, and both come before MakeFrame, so
    // the first tree already has the department and the audit list has rows.
    AddDepartment();
    AddAudits();
    MakeFrame();

    std::vector<Opener> openers;
    // Only stores the opener; no window opens until the loop at the end. The order of the calls is
    // the order of the runs.
    const auto add = [&openers](const QString& name, std::function<void()> open) {
        openers.push_back({name, std::move(open)});
    };
    // The inner lambda copies the id, since it is run after the outer one has returned. The frame
    // is reached through this and is read only when the command runs.
    const auto command = [this](int id) { return [this, id] { frame->RunCommand(id); }; };

    // The day's reminders the dashboard shows on the desktop as the frame opens (they fade out
    // after a while: looked at first).
    add(u"今日提醒"_s, [this] {
        ASSERT_FALSE(frame->Popups().empty()) << "the dashboard shows the day's reminders";
        // The reminder is no dialog run through ExecModal, so it is handed to Check here and gets
        // no Esc.
        Check(frame->Popups().front(), opener);
    });
    // Every item of the navigation tree, with the main frame around its view.
    for (const QStringList& path : NavigationPaths()) {
        // The path is copied into the lambda because the loop variable is gone by the time it
        // runs. The whole frame is looked at again for each item, but a tab strip known from an
        // earlier item is not walked a second time.
        add(u"导航 "_s + path.join(u'/'), [this, path] {
            ASSERT_TRUE(Select(path));
            Check(frame.get(), opener);
        });
    }
    // The main frame's commands, as the menus and the toolbar run them.
    const std::pair<const char16_t*, int> menu[] = {
        {u"添加客户", ID_ADD_CUSTOMER},
        {u"查询客户", ID_FIND_CUSTOMER},
        {u"添加联系记录", ID_ADD_CONTACT_RECORD},
        {u"添加工作计划", ID_ADD_WORK_PLAN},
        {u"添加交易记录", ID_ADD_TRANSACTION},
        {u"来电速记", ID_QUERY_PRODUCT},
        {u"设置", ID_DISPLAY_SETTINGS},
        {u"营销向导", ID_SETUP_WIZARD},
        {u"关于", ID_APP_ABOUT},
        {u"客户编辑", ID_OPEN_CUSTOMER_EDIT},
    };
    for (const auto& [caption, id] : menu)
        add(u"菜单 "_s + QString::fromUtf16(caption), command(id));

    // Shell windows.
    add(u"导航 设置按钮"_s, [this] { guide->OnSettingsButton(); });
    add(u"导航 隐藏"_s, [this] {
        // OnHideItems takes no argument; the item selected here is what it works from. The same
        // holds for OnAddChildItem below.
        ASSERT_TRUE(Select({u"客户管理"_s, u"客户池"_s}));
        guide->OnHideItems();
    });
    add(u"导航 添加子项"_s, [this] {
        ASSERT_TRUE(Select({u"客户管理"_s, u"客户状态"_s}));
        guide->OnAddChildItem();
    });
    add(u"退出提示"_s, Command<CSetView>({u"设置"_s}, [](CSetView* v) { v->OnExitSettings(); }));
    add(u"帮助页"_s, [this] {
        // Within takes only commands without arguments. This one needs the name of the link, so
        // the entry is registered by hand before the wizard is opened.
        Then<CSetupWizard>([](CSetupWizard* w) { w->OnWizardLinkClick(u"hyp1"_s); });
        frame->RunCommand(ID_SETUP_WIZARD);
    });
    add(u"首页 设置目标"_s, [this] { AdViewOf(frame.get())->OnSetTarget(); });

    // Editors opened on a stored row, the first of its list: they show what a new row does not.
    add(u"联系记录 修改"_s,
        Command<CCustomerRecordView>({u"客户跟进管理"_s, u"客户联系记录"_s}, [](CCustomerRecordView* v) {
            // The row must be chosen before the command, which takes no argument. The list needs a
            // stored row, and the demonstration data has to provide it.
            SelectFirst(v);
            v->OnModifyContactRecord();
        }));
    add(u"发货 修改"_s,
        Command<CDeliveryView>({u"销售管理"_s, u"发货管理"_s, u"已发货物"_s}, [](CDeliveryView* v) {
            SelectFirst(v);
            v->OnModifyDelivery();
        }));
    add(u"出库单 修改"_s, Command<COutStorageBillView>({u"产品/仓库管理"_s, u"仓库管理"_s, u"出库单"_s},
                                                       [](COutStorageBillView* v) {
                                                           SelectFirst(v);
                                                           v->OnModifyBill();
                                                       }));
    add(u"收支 修改"_s, Command<CYingShouRecord>({u"财务管理"_s, u"收支流水"_s}, [](CYingShouRecord* v) {
            SelectFirst(v);
            v->OnModifyRecord();
        }));
    add(u"供应商 修改"_s,
        Command<CSupplierView>({u"产品/仓库管理"_s, u"采购管理"_s, u"供应商管理"_s}, [](CSupplierView* v) {
            SelectFirst(v);
            v->OnModifySupplier();
        }));
    add(u"成员 修改"_s,
        Command<CTeamManageView>({u"团队管理"_s, u"成员管理"_s, u"所有成员"_s}, [](CTeamManageView* v) {
            SelectFirst(v);
            v->OnModifyMember();
        }));

    // Customers.
    const auto newCustomer = command(ID_OPEN_CUSTOMER_EDIT);
    // Works on the stored customer with the key 1, which the demonstration data has to contain, as
    // it has to contain the order, the product and the other records loaded by the key 1 below.
    add(u"客户编辑 修改"_s, [this] {
        CustomerInfo customer = LoadCustomer(1);
        ModifyCustomerDialog().Open(frame.get(), customer, {});
    });
    // newCustomer is copied into each opener. Every command therefore gets an editor of its own
    // and does not meet what an earlier command left behind.
    add(u"客户编辑 字段设置"_s, Within(newCustomer, &CCustomerEdit::OnColumnSettings));
    add(u"客户编辑 界面设计"_s, Within(newCustomer, &CCustomerEdit::OnLayoutDesign));
    add(u"客户编辑 标签设置"_s, Within(newCustomer, &CCustomerEdit::OnTabSettings));
    // The hook gets a record to fill in. The dialog ends as cancelled, so the record is not read
    // afterwards.
    add(u"选择客户"_s, [] {
        CustomerInfo chosen;
        ChooseCustomerDialog().Open(chosen);
    });
    add(u"查询客户 高级查询"_s, Within(command(ID_FIND_CUSTOMER), &CDialogQueryCustomer::OnAdvancedQuery));
    add(u"查询客户 查询设置"_s, Within(command(ID_FIND_CUSTOMER), &CDialogQueryCustomer::OnQuerySettings));
    const QStringList customerPool{u"客户管理"_s, u"客户池"_s};
    const auto moreConditions =
        Command<CCustomerView>(customerPool, [](CCustomerView* v) { v->OnMoreConditions(); });
    // The same function opens the window by itself here and serves as the first step of the 界面设计
    // opener below.
    add(u"客户 更多条件"_s, moreConditions);
    add(u"客户 更多条件 界面设计"_s, Within(moreConditions, &CDialogCustomerMoreCondition::OnLayoutDesigner));
    add(u"客户 右键菜单设置"_s,
        Command<CCustomerView>(customerPool, [](CCustomerView* v) { v->OnPopupMenuSettings(); }));
    add(u"客户 导出导入类型"_s,
        Command<CCustomerView>(customerPool, [](CCustomerView* v) { v->OnExportExcel(); }));
    add(u"客户 共享"_s, Command<CCustomerView>(customerPool, [](CCustomerView* v) {
            SelectFirst(v);
            v->OnShareCustomers();
        }));
    add(u"客户 联系人"_s,
        [this] { Modal<CDialogContactorInfo>([](CDialogContactorInfo* d) { d->OnInitDialog(); }); });
    // The flag is set so that the control for sharing is drawn and checked along with the rest.
    add(u"选择业务员"_s,
        [this] { Modal<CDialogSelectSeller>([](CDialogSelectSeller* d) { d->showShareBox = 1; }); });
    add(u"修改列内容"_s, [this] {
        // The column and its tree type are set before OnInitDialog, so the dialog is initialised
        // for one definite column, here the customer's state.
        Modal<CDialogModifyCustomerColumnContent>([](CDialogModifyCustomerColumnContent* d) {
            d->prompt = u"请为客户状态选择新的内容"_s;
            d->dbColumn = u"customerstate"_s;
            d->columnCaption = u"客户状态"_s;
            d->treeType = 0;
            d->OnInitDialog();
        });
    });
    const QStringList protect{u"客户管理"_s, u"客户报备保护设置"_s};
    add(u"保护天数"_s, Command<CCustomerSetView>(protect, [](CCustomerSetView* v) { v->OnAddProtectDay(); }));
    add(u"保护数目"_s, Command<CCustomerSetView>(protect, [](CCustomerSetView* v) { v->OnAddProtectNum(); }));
    add(u"竞争对手"_s, Command<CCompeteView>({u"销售管理"_s, u"竞争对手管理"_s},
                                             [](CCompeteView* v) { v->OnAddCompetitor(); }));

    // The column filters of the lists' headers and the editors' field settings.
    add(u"过滤 文字"_s, [this] {
        Modal<CDialogFilterText>([](CDialogFilterText* d) { d->filterCaption = u"过滤 单位名称"_s; });
    });
    add(u"过滤 数字"_s, [this] {
        Modal<CDialogFilterNumber>([](CDialogFilterNumber* d) {
            d->filterCaption = u"成交金额过滤"_s;
            d->greaterLabel = u"成交金额大于"_s;
            d->lessLabel = u"成交金额小于"_s;
        });
    });
    add(u"过滤 时间"_s, [this] {
        Modal<CDialogFilterTime>([](CDialogFilterTime* d) {
            d->filterCaption = u"过滤 添加时间"_s;
            d->afterLabel = u"添加时间大于"_s;
            d->beforeLabel = u"添加时间小于"_s;
        });
    });
    add(u"过滤 选项"_s, [this] {
        Modal<CDialogFilterComb>([](CDialogFilterComb* d) {
            d->filterCaption = u"过滤 客户状态"_s;
            // Real values are loaded into the filter, so the dialog is looked at with entries in
            // its list.
            d->filterValues = LoadTreeParameters(0, u"customerstate"_s);
        });
    });
    add(u"列名"_s, [this] {
        // The list lives in this lambda and its address goes to the dialog as the argument before
        // the frame. That holds because Modal returns only after the dialog is finished. The name
        // being changed, 合同编号, is one of the two entries.
        QListWidget names;
        names.addItems({u"合同编号"_s, u"签订日期"_s});
        Modal<CDialogColumnNameModify>(
            [](CDialogColumnNameModify* d) {
                d->name = u"合同编号"_s;
                d->OnInitDialog();
            },
            &names);
    });
    add(u"关联客户字段"_s, [this] {
        Modal<CDialogContactRecordAssCustomer>([](CDialogContactRecordAssCustomer* d) {
            d->dbName = u"companyname"_s;
            d->OnInitDialog();
        });
    });
    add(u"付款方式"_s, [this] {
        // EditValues takes a finished dialog and runs it itself, so the dialog is built here and
        // not through Modal.
        CDialogContentValue dialog(frame.get());
        EditValues(&dialog, u"paymethod"_s, 5, u"付款方式"_s);
    });

    // Follow-up.
    add(u"联系记录 字段设置"_s,
        Within(command(ID_ADD_CONTACT_RECORD), &CDialogContactRecord::OnColumnSettings));
    add(u"联系记录 界面设计"_s, Within(command(ID_ADD_CONTACT_RECORD), &CDialogContactRecord::OnLayout));
    // The three kinds share one view class and differ only in the last part of the path. The
    // caption is turned into a QString at once, so no pointer to it is kept.
    const auto addReport = [this](const char16_t* kind) {
        return Command<CReportView>({u"客户跟进管理"_s, u"工作报告"_s, QString::fromUtf16(kind)},
                                    [](CReportView* v) { v->OnAddReport(); });
    };
    for (const char16_t* kind : {u"日报", u"周报", u"月报"})
        add(u"工作报告 "_s + QString::fromUtf16(kind), addReport(kind));
    // The reply is tried on a daily report and the schedule reference on a weekly one; both
    // commands are looked for in the same editor class.
    add(u"工作报告 批复"_s, Within(addReport(u"日报"), &CWorkReportEditor::OnAddReply));
    add(u"工作报告 日程参考"_s, Within(addReport(u"周报"), &CWorkReportEditor::OnScheduleReference));
    add(u"已完成事项"_s, [this] {
        // The range is the whole month of the fixed day. The member is read when the opener runs,
        // with the administrator logged in.
        Modal<CDialogAreadyFinishThings>([](CDialogAreadyFinishThings* d) {
            d->beginDate = u"2026-12-01"_s;
            d->endDate = u"2026-12-31"_s;
            d->member = g_currentUser.name;
            d->OnInitDialog();
        });
    });
    const auto schedule = [this] {
        Modal<CDialogMonthReport>([](CDialogMonthReport* d) {
            // The same moment as the test's fixed clock, so the dialog shows the day the program
            // takes as today.
            d->date = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
            d->OnInitDialog();
        });
    };
    add(u"日程"_s, schedule);
    add(u"日程 主题设置"_s,
        Within(Within(schedule, &CDialogMonthReport::OnEditTitles), &CDialogComboxSelfDef::OnAdd));
    add(u"日程处理结果"_s, [this] {
        Modal<CDilaogTimeScheduleResult>([](CDilaogTimeScheduleResult* d) {
            d->resultText = u"已电话确认"_s;
            d->OnInitDialog();
        });
    });
    add(u"批注"_s, [this] { Modal<CDialogComment>([](CDialogComment* d) { d->OnInitDialog(); }); });
    add(u"修改计划"_s,
        [this] { Modal<CDialogModifyWorkPlan>([](CDialogModifyWorkPlan* d) { d->OnInitDialog(); }); });
    add(u"总结"_s, [this] { Modal<CDialogSummary>([](CDialogSummary* d) { d->OnInitDialog(); }); });

    // Sales.
    const auto modifyOrder = [this] {
        // The order and its lines are loaded separately and handed over together, so the editor is
        // drawn with a filled table. Leaving out the lines would show an order without products.
        OrderEditRequest request;
        request.order = LoadTransaction(1);
        request.lines = LoadTransactionProducts(1);
        request.modify = true;
        RunOrderEditor(frame.get(), request);
    };
    add(u"交易记录 修改"_s, modifyOrder);
    add(u"交易记录 添加退货"_s, Within(modifyOrder, &CDialogTransaction::OnAddReturn));
    const auto addReturn = Within(modifyOrder, &CDialogTransaction::OnAddReturn);
    // Three windows deep: the order editor, the return dialog opened from it, and the query opened
    // from that. Each is looked at and closed in turn, innermost first, so the counter goes up by
    // three.
    add(u"退货 查询交易"_s, Within(addReturn, &CDialogReturnGoods::OnQueryOrder));
    add(u"退货 列设置"_s, Within(addReturn, &CDialogReturnGoods::OnColumnSettings));
    add(u"交易记录 选择产品"_s, Within(command(ID_ADD_TRANSACTION), &CDialogTransaction::AddProducts));
    add(u"交易记录 字段设置"_s, Within(command(ID_ADD_TRANSACTION), &CDialogTransaction::OnOrderColumns));
    add(u"交易记录 产品列设置"_s, Within(command(ID_ADD_TRANSACTION), &CDialogTransaction::OnLineColumns));
    add(u"交易记录 费用列设置"_s, Within(command(ID_ADD_TRANSACTION), &CDialogTransaction::OnCostColumns));
    add(u"交易记录 查询客户"_s, Within(command(ID_ADD_TRANSACTION), &CDialogTransaction::OnSearchCustomer));
    add(u"选择交易"_s, [this] {
        TransactionInfo chosen;
        ChooseOrder(frame.get(), chosen);
    });
    const auto moreQuery = Command<CTransactionView>({u"销售管理"_s, u"成交记录"_s},
                                                     [](CTransactionView* v) { v->OnMoreQuery(); });
    // moreQuery is used twice, once for the dialog alone and once as the way to its customer
    // conditions, as with the customer pool above.
    add(u"交易 更多查询"_s, moreQuery);
    add(u"交易 更多查询 客户条件"_s, Within(moreQuery, &CDialogTransactionMoreQuery::OnCustomerCondition));
    add(u"交易 收款"_s, [] {
        TransactionInfo order = LoadTransaction(1);
        OrderReceiptsDialog().Open(order);
    });
    add(u"交易 回款计划"_s, [] { OrderReceivablePlansDialog().Open(LoadTransaction(1)); });
    add(u"交易 发货"_s, [] {
        TransactionInfo order = LoadTransaction(1);
        OrderDeliveriesDialog().Open(order, false);
    });
    add(u"交易 发货明细"_s, [] { OrderDeliveryLinesDialog().Open(LoadTransaction(1)); });
    add(u"已购产品"_s,
        [this] { Modal<CDialogBuyProduct>([](CDialogBuyProduct* d) { d->m_customerId = 1; }); });
    const auto quotation =
        Command<CDelarePriceView>({u"销售管理"_s, u"报价管理"_s}, [](CDelarePriceView* v) { v->OnAdd(); });
    add(u"报价"_s, quotation);
    add(u"报价 合同字段"_s, Within(quotation, &CDialogDeclarePrice::OnContractSettings));
    add(u"报价 列设置"_s, Within(quotation, &CDialogDeclarePrice::OnColumnSettings));
    add(u"报价 选择客户"_s, Within(quotation, &CDialogDeclarePrice::OnChooseCustomer));
    add(u"报价 添加产品"_s, Within(quotation, &CDialogDeclarePrice::OnAddProducts));
    add(u"报价产品"_s, [this] {
        Modal<CDialogDeclareProductList>([](CDialogDeclareProductList* d) {
            d->customerId = 1;
            d->OnInitDialog();
        });
    });

    // Delivery and after-sales.
    const auto delivery = [this](const char16_t* kind) {
        // 已发货物 and 待发货物 show the same view class, so the path alone decides which list the new
        // delivery is opened from.
        return Command<CDeliveryView>({u"销售管理"_s, u"发货管理"_s, QString::fromUtf16(kind)},
                                      [](CDeliveryView* v) { v->OnAddDelivery(); });
    };
    add(u"发货"_s, delivery(u"已发货物"));
    add(u"待发货"_s, delivery(u"待发货物"));
    // Confirming is done on a delivery that still waits, so this opener starts from 待发货物 where the
    // four after it start from 已发货物.
    add(u"发货 确认发货"_s, Within(delivery(u"待发货物"), &CDialogDelivery::OnConfirmDelivery));
    add(u"发货 快递公司"_s, Within(delivery(u"已发货物"), &CDialogDelivery::OnQueryExpress));
    add(u"发货 查询客户"_s, Within(delivery(u"已发货物"), &CDialogDelivery::OnQueryCustomer));
    add(u"发货 添加产品"_s, Within(delivery(u"已发货物"), &CDialogDelivery::OnAddProduct));
    add(u"发货 列设置"_s, Within(delivery(u"已发货物"), &CDialogDelivery::OnSetColumns));
    add(u"快递"_s,
        Command<CExpressView>({u"销售管理"_s, u"快递管理"_s}, [](CExpressView* v) { v->OnAddExpress(); }));
    add(u"售后服务"_s, Command<CAftermarketView>({u"售后管理"_s, u"客户投诉"_s},
                                                 [](CAftermarketView* v) { v->OnAddAfterMarket(); }));
    add(u"售后计划"_s, Command<CAfterSellReturnSet>({u"售后管理"_s, u"售后服务预约/提醒"_s},
                                                    [](CAfterSellReturnSet* v) { v->OnAddPlan(); }));
    add(u"售后回访"_s,
        [this] { Modal<CDialogAfterSellReturn>([](CDialogAfterSellReturn* d) { d->OnInitDialog(); }); });

    // Finance.
    add(u"收入"_s,
        [this] { Modal<CDialogYingShouRecord>([](CDialogYingShouRecord* d) { d->OnInitDialog(); }); });
    add(u"支出"_s, [this] { Modal<CDialogPayRecord>([](CDialogPayRecord* d) { d->OnInitDialog(); }); });
    add(u"应收款"_s,
        Command<CYingShouView>({u"财务管理"_s, u"应收账款"_s}, [](CYingShouView* v) { v->OnAddPlan(); }));
    add(u"应付款"_s,
        Command<CPayPlanView>({u"财务管理"_s, u"应付账款"_s}, [](CPayPlanView* v) { v->OnAddPlan(); }));
    add(u"预收预付"_s, Command<CPreShouFuAddView>({u"财务管理"_s, u"预收预付"_s, u"预收款"_s},
                                                  [](CPreShouFuAddView* v) { v->OnAddRecord(); }));
    add(u"抵扣"_s, [this] {
        Modal<CDialogDecPreRecvPay>([](CDialogDecPreRecvPay* d) {
            // The three values agree: 600 of 1000 can be deducted, the amount offered is -600.00
            // and the limit is 600. The dialog is thus drawn in a state that could occur.
            d->infoText = u"总: 1000.00, 可抵扣: 600.00"_s;
            d->amountText = u"-600.00"_s;
            d->deductibleLimit = 600;
            d->OnInitDialog();
        });
    });
    // Nothing has to be set on the dialog; the 1 goes to its constructor, ahead of the frame.
    add(u"抵扣记录"_s, [this] { Modal<CDialogRecvFeesRecords>([](CDialogRecvFeesRecords*) {}, 1); });
    const QStringList accounts{u"财务管理"_s, u"资金账户"_s};
    add(u"资金账户"_s, Command<CBankAccInfoView>(accounts + QStringList{u"账户明细"_s},
                                                 [](CBankAccInfoView* v) { v->OnAddAccount(); }));
    add(u"账户流水"_s, Command<CBankAccDetailView>(accounts + QStringList{u"账户流水"_s},
                                                   [](CBankAccDetailView* v) { v->OnAddEntry(); }));
    add(u"账间转账"_s, Command<CBankAccChangeView>(accounts + QStringList{u"账间转账"_s},
                                                   [](CBankAccChangeView* v) { v->OnAdd(); }));
    // Opened with an empty list of columns, as when none has been set up.
    add(u"其他费用列"_s, [] {
        std::vector<ColumnFieldInfo> columns;
        OtherCostColumnsDialog().Open(columns);
    });

    // Products and stock.
    const auto product = [this](int id) {
        // An id above 0 opens that stored product for editing, and 0 opens an empty one:
        // product(1) sets m_editMode to 1 and loads product 1, while product(0) leaves
        // m_productInfo as constructed.
        return [this, id] {
            Modal<CDialogProduct>([id](CDialogProduct* d) {
                d->m_editMode = id > 0 ? 1 : 0;
                if (id > 0)
                    d->m_productInfo = LoadProduct(id);
            });
        };
    };
    add(u"产品 修改"_s, product(1));
    add(u"产品 分类"_s, Within(product(1), &CDialogProduct::OnChooseContent));
    add(u"产品 单位"_s, Within(product(1), &CDialogProduct::OnSetUnit));
    add(u"产品 阶梯价"_s, Within(product(1), &CDialogProduct::OnStepPrices));
    add(u"产品 字段设置"_s, Within(product(1), &CDialogProduct::OnSetColumns));
    add(u"产品 界面设计"_s, Within(product(1), &CDialogProduct::OnLayout));
    // Starts from a new product, unlike the single-step openers above. The unit settings open
    // inside the product dialog and the new unit inside those.
    add(u"产品 单位 添加"_s,
        Within(Within(product(0), &CDialogProduct::OnSetUnit), &CDialogUnitSet::OnAddUnit));
    add(u"产品 分类 添加"_s,
        Within(Within(product(0), &CDialogProduct::OnChooseContent), &CProductContentView::OnAddFolder));
    add(u"修改价格"_s,
        [this] { Modal<CDialogModifyPrice>([](CDialogModifyPrice* d) { d->m_price = 12.5; }); });
    add(u"产品单位"_s,
        [this] { Modal<CDialogProductUnit>([](CDialogProductUnit* d) { d->m_multUnit = 1; }); });
    add(u"组合单位"_s, [this] { Modal<CDialogGroupProductUnit>([](CDialogGroupProductUnit*) {}); });
    add(u"选择产品"_s,
        [this] { Modal<CDialogSelectProduct>([](CDialogSelectProduct* d) { d->m_selectMode = 1; }); });
    add(u"产品库存流水"_s, [this] {
        // The constructor is given all it needs, the product, the store and the frame, so there is
        // no init step and the page is run as it is.
        CPageProductInStorage ledger(LoadProduct(1), DefaultStorageName(), frame.get());
        ExecModal(&ledger);
    });
    // A default-constructed edit is a new bill without lines. The variable lives until Open
    // returns, which is after the dialog has been closed.
    const auto inStorage = [] {
        InStorageBillEdit edit;
        InStorageBillDialog().Open(edit);
    };
    const auto outStorage = [] {
        OutStorageBillEdit edit;
        OutStorageBillDialog().Open(edit);
    };
    add(u"入库单"_s, inStorage);
    add(u"出库单"_s, outStorage);
    // Both kinds of bill are met through CStockBillEditor, the class that has the commands, so one
    // member pointer serves the editor for goods coming in and the one for goods going out.
    add(u"入库单 添加产品"_s, Within(inStorage, &CStockBillEditor::OnAddProduct));
    add(u"入库单 产品列设置"_s, Within(inStorage, &CStockBillEditor::OnSetProductColumns));
    add(u"出库单 添加产品"_s, Within(outStorage, &CStockBillEditor::OnAddProduct));
    const QStringList stock{u"产品/仓库管理"_s, u"仓库管理"_s};
    const auto stockCheck = Command<CStorageCheckView>(stock + QStringList{u"库存盘点"_s},
                                                       [](CStorageCheckView* v) { v->OnAddCheck(); });
    add(u"库存盘点"_s, stockCheck);
    add(u"库存盘点 添加产品"_s, Within(stockCheck, &CDialogStorageCheck::OnAddProducts));
    add(u"仓库设置"_s, Command<CStorageContentView>(stock + QStringList{u"仓库设置"_s},
                                                    [](CStorageContentView* v) { v->OnAddStorage(); }));
    add(u"补充入库信息"_s, [this] {
        // Product 1 and a count of 2 are set before OnInitDialog, which therefore starts with a
        // definite amount to fill in.
        Modal<CDialogInstorageFill>([](CDialogInstorageFill* d) {
            d->productId = 1;
            d->expectedCount = 2;
            d->OnInitDialog();
        });
    });

    // Purchases.
    const auto purchase = Command<CPurchaseView>({u"产品/仓库管理"_s, u"采购管理"_s, u"采购单"_s},
                                                 [](CPurchaseView* v) { v->OnAddPurchase(); });
    add(u"采购"_s, purchase);
    add(u"采购 选择供应商"_s, Within(purchase, &CDialogPruchase::OnChooseSupplier));
    add(u"采购 选择客户"_s, Within(purchase, &CDialogPruchase::OnChooseCustomer));
    add(u"采购 添加产品"_s, Within(purchase, &CDialogPruchase::OnAddProduct));
    add(u"采购 付款"_s, [] {
        // Only the key and the supplier's name are given; the other fields keep the values they
        // are constructed with.
        PurchaseInfo paid;
        paid.purchaseid = 1;
        paid.supplier = u"示例供应商"_s;
        PurchasePaymentsDialog().Open(paid);
    });
    const auto purchaseBills = [this] {
        Modal<CDialogInStorageBillList>([](CDialogInStorageBillList* d) { d->OnInitDialog(); });
    };
    add(u"采购 入库单"_s, purchaseBills);
    // The list of bills is opened again, and its command then leads on to the bill editor as a
    // second window.
    add(u"采购 入库单 生成入库单"_s, Within(purchaseBills, &CDialogInStorageBillList::OnAddBill));
    add(u"采购 入库"_s,
        [this] { Modal<CDialogPurchaseInStorage>([](CDialogPurchaseInStorage* d) { d->OnInitDialog(); }); });
    add(u"采购 付款计划"_s,
        [this] { Modal<CDialogPayPlanList>([](CDialogPayPlanList* d) { d->OnInitDialog(); }); });
    add(u"供应商"_s, Command<CSupplierView>({u"产品/仓库管理"_s, u"采购管理"_s, u"供应商管理"_s},
                                            [](CSupplierView* v) { v->OnAddSupplier(); }));
    add(u"供应商 选择产品"_s, [this] { Modal<CDialogSupplyProductEdit>([](CDialogSupplyProductEdit*) {}); });
    add(u"供货信息"_s, [] {
        SupplyProductInfo entry;
        entry.productid = 1;
        SupplyProductEntryDialog().Open(entry, false);
    });

    // Messaging and files.
    const auto mail = [] { MassMailDialog().Open({}); };
    add(u"群发邮件"_s, mail);
    add(u"邮件 收件人"_s, Within(mail, &CDialogSendMail::OnAddRecipient));
    add(u"邮件 删除附件"_s, Within(mail, &CDialogSendMail::OnDeleteAttachments));
    add(u"邮件 邮箱设置"_s, Within(mail, &CDialogSendMail::OnMailSettings));
    add(u"收信状态"_s, [this] { Modal<CDialogRecvEmail>([](CDialogRecvEmail*) {}); });
    add(u"群发短信"_s, [] { MassSmsDialog().Open({}); });
    const auto sms = [this] { Modal<CDialogSendMessage>([](CDialogSendMessage* d) { d->OnInitDialog(); }); };
    add(u"短信"_s, sms);
    add(u"短信 收信人"_s, Within(sms, &CDialogSendMessage::OnAddRecipient));
    add(u"短信 模板"_s, Within(sms, &CDialogSendMessage::OnChooseTemplate));
    add(u"短信 参数"_s, Within(sms, &CDialogSendMessage::OnInsertParam));
    add(u"短信 历史"_s, Within(sms, &CDialogSendMessage::OnHistory));
    // The template chooser opens from the message window, and the parameters are then inserted
    // from the chooser. The opener 短信 参数 above reaches its command from the message window itself.
    add(u"短信模板 参数"_s,
        Within(Within(sms, &CDialogSendMessage::OnChooseTemplate), &CDialogSendMsgTemp::OnInsertParam));
    add(u"单据附件"_s, [] { BillFilesDialog().Open(u"TransactionFile\\1"_s, u"交易附件"_s); });
    // Only the name and the type are filled in. The lambdas below take a copy each.
    FileInfo contract;
    contract.filename = u"合同.docx"_s;
    contract.filetype = u"合同文档"_s;
    add(u"下载文件"_s, [contract] { DownloadFilesDialog().Open({contract}); });
    add(u"删除文件"_s, [this, contract] {
        Modal<CDialogDeleteFile>([contract](CDialogDeleteFile* d) { d->deleteList = {contract}; });
    });
    add(u"上传文件"_s, [this] {
        Modal<CDialogUpDownFile>([](CDialogUpDownFile* d) {
            d->customerId = 1;
            d->customerName = LoadCustomer(1).companyname;
        });
    });
    add(u"文件权限"_s, [this] { Modal<CDialogFileRight>([](CDialogFileRight*) {}); });
    add(u"上传状态"_s, [this] { Modal<CDialogUpFileStatus>([](CDialogUpFileStatus*) {}); });
    add(u"图片显示"_s,
        [this] { Modal<CDialogPicShow>([this](CDialogPicShow* d) { d->showFolder = AppDir(); }); });

    // Printing.
    add(u"打印模板设置"_s, [] {
        QString folder;
        PrintTemplateSettingsDialog().Open(1, folder);
    });
    // Taken from the source tree, so the dialogs below show the parameters of a real template. The
    // path is copied into each lambda that needs it.
    const QString orderTemplate = SourceDir() + u"/res/templates/order.grf"_s;
    add(u"模板参数关联"_s, [this, orderTemplate] {
        Modal<CDialogAssociateValueForPrintParametes>(
            [orderTemplate](CDialogAssociateValueForPrintParametes* d) {
                d->templatePath = orderTemplate;
                d->iniPath = SourceDir() + u"/res/templates/order.ini"_s;
                d->kind = 1;
                d->OnInitDialog();
            });
    });
    add(u"参数内容"_s, [this] {
        Modal<CDialogParameterContent>([](CDialogParameterContent* d) {
            d->kind = 1;
            d->prompt = u"请为： 客户名称关联内容"_s;
            d->OnInitDialog();
        });
    });
    add(u"模板设计"_s, [this, orderTemplate] { OpenPrintTemplateDesigner(orderTemplate, frame.get()); });
    add(u"模板 参数集合"_s, [this] {
        using T = CDialogTemplateCollection::ColumnType;
        // The title and the two column descriptions go to the constructor, and init then adds one
        // row, so the table is drawn with a filled cell beside an empty one.
        Modal<CDialogTemplateCollection>(
            [](CDialogTemplateCollection* d) {
                d->AddRow({u"客户名称"_s, QString()}, u"客户名称"_s);
            },
            u"参数集合"_s,
            std::vector<CDialogTemplateCollection::Column>{{u"名称"_s, T::Text, {}},
                                                           {u"默认值"_s, T::Text, {}}});
    });
    add(u"模板 页面设置"_s, [this] { Modal<CDialogTemplatePageSetup>([](CDialogTemplatePageSetup*) {}); });
    add(u"模板 数据源"_s, [this] { Modal<CDialogTemplateQuery>([](CDialogTemplateQuery*) {}); });

    // Statistics.
    const QStringList customerAnalysis{u"统计分析"_s, u"客户分析"_s};
    add(u"客户分析 按时间统计"_s,
        Command<CCustomerAnalysisNewView>(customerAnalysis,
                                          [](CCustomerAnalysisNewView* v) { v->OnPeriodStatistics(); }));
    add(u"客户分析 图表"_s, Command<CCustomerAnalysisNewView>(
                                customerAnalysis, [](CCustomerAnalysisNewView* v) { v->OnChart(); }));
    add(u"客户分析 更多条件"_s,
        Command<CCustomerAnalysisNewView>(customerAnalysis,
                                          [](CCustomerAnalysisNewView* v) { v->OnMoreConditions(); }));
    add(u"成交客户"_s, [this] {
        Modal<CDialogDoneCustomerAnalysis>([](CDialogDoneCustomerAnalysis* d) { d->OnInitDialog(); });
    });
    add(u"购买客户"_s, [this] {
        Modal<CDialogBuyProductCustomerAnalysis>(
            [](CDialogBuyProductCustomerAnalysis* d) { d->OnInitDialog(); });
    });
    // The empty list and the captions are all this window gets, so it is looked at without any
    // figures of members.
    const auto personal = [] { MemberPeriodStatisticsDialog().Open({}, 0, u"成交额"_s, u"个人统计"_s); };
    add(u"个人统计"_s, personal);
    add(u"个人统计 图表"_s, Within(personal, &CDialogPersionalStatics::OnChart));
    add(u"成员统计图"_s, [] { MemberStatisticsChartDialog().Open({}, u"2026-12"_s); });
    add(u"销售产品"_s, [] { MemberSoldProductsDialog().Open({1, 2}); });

    // Team.
    const QStringList toAudit{u"办公管理"_s, u"审核管理"_s, u"我审核的"_s, u"未完成"_s};
    // Row 0 exists because AddAudits has given the administrator audits to decide. The row is
    // selected before the command, which takes no argument.
    const auto audit = Command<CAuditView>(toAudit, [](CAuditView* v) {
        v->PlainList()->SelectOnly(0);
        v->OnAudit();
    });
    add(u"审核"_s, audit);
    // Every row is selected, so the batch dialog is opened for audits of several kinds at once and
    // not for a single one.
    add(u"批量审核"_s, Command<CAuditView>(toAudit, [](CAuditView* v) {
            for (int row = 0; row < v->PlainList()->GetItemCount(); ++row)
                v->PlainList()->SelectRow(row, true);
            v->OnBatchAudit();
        }));
    add(u"审核 选择审核人"_s, Within(audit, &CDialogAudit::OnChooseAuditor));
    add(u"审核 需进一步审核"_s, [this, audit] {
        // the further auditor's controls show beside the result
        Then<CDialogAudit>([this](CDialogAudit* d) {
            // The dialog is changed and then looked at a second time under a name of its own.
            // Check sees it already visible and leaves it open for Esc. This second look also
            // moves the counter, so CheckModal does not report a command without a window.
            d->ResultCombo()->setCurrentIndex(2);
            Check(d, opener + u" > CDialogAudit 需进一步审核"_s);
        });
        // Runs the same opener as 审核, but with the entry above waiting for its dialog.
        audit();
    });
    add(u"审核人"_s, [] {
        QString auditor;
        AuditorChoiceDialog().Open(auditor);
    });
    add(u"选择成员"_s, [] {
        std::vector<DeptMemberInfo> chosen;
        ChooseMembersDialog().Open(chosen);
    });
    add(u"公告"_s,
        Command<CAnnouncementView>({u"办公管理"_s, u"我的公告"_s}, [](CAnnouncementView* v) { v->OnAdd(); }));
    const QStringList members{u"团队管理"_s, u"成员管理"_s, u"所有成员"_s};
    add(u"成员"_s, Command<CTeamManageView>(members, [](CTeamManageView* v) { v->OnAddMember(); }));
    // The three commands differ only in the member function, so they share one body. The lambda
    // takes its own copy of the pointer, because the list and the loop variables are gone when the
    // opener runs.
    for (const auto& [caption, memberCommand] :
         std::initializer_list<std::pair<const char16_t*, void (CTeamManageView::*)()>>{
             {u"成员 权限", &CTeamManageView::OnAssignRight},
             {u"成员 部门", &CTeamManageView::OnAssignDepartment},
             {u"成员 密码", &CTeamManageView::OnSetPassword},
         })
        add(QString::fromUtf16(caption),
            Command<CTeamManageView>(members, [memberCommand = memberCommand](CTeamManageView* v) {
                // Each of these commands changes an existing member, so the first one listed is
                // selected.
                SelectFirst(v);
                (v->*memberCommand)();
            }));
    add(u"权限名称"_s, Command<CMemberRightView>({u"团队管理"_s, u"成员管理"_s, u"成员权限设置"_s},
                                                 [](CMemberRightView* v) { v->OnNewRight(); }));
    add(u"权限设置"_s,
        [this] { Modal<CDialogRightContent>([](CDialogRightContent* d) { d->OnInitDialog(); }); });
    add(u"部门"_s, Command<CDepartmentView>({u"团队管理"_s, u"部门管理"_s},
                                            [](CDepartmentView* v) { v->OnAddDepartment(); }));
    add(u"目标设置"_s, [] { TargetSettingsDialog().Open(); });
    add(u"目标信息"_s, [this] { Modal<CDialogTargetInfo>([](CDialogTargetInfo* d) { d->OnInitDialog(); }); });

    // Openers run in the order they were added and share the frame, the database and the tab
    // strips already seen. A failed ASSERT inside one ends that opener only.
    for (const Opener& o : openers) {
        SCOPED_TRACE(o.name.toStdString());
        // Set before the opener runs, since the dialogs it causes are named after it while it is
        // still running.
        opener = o.name;
        const int before = checked;
        o.open();
        // Catches an opener that returns quietly, for instance because a list had no row to work
        // on.
        if (checked == before)
            faults[u"opened no window"_s].append(o.name);
        // An entry left over means its dialog never came. If the product dialog opens but its unit
        // settings do not, the entry for CDialogUnitSet remains and is reported with that class
        // name.
        for (const Pending& p : pending)
            faults[u"opened no "_s + p.dialogClass].append(o.name);
        // A leftover entry would otherwise act on a dialog of a later opener that happens to have
        // the same class.
        pending.clear();
        // Windows that were closed with deleteLater are destroyed here, before the next opener
        // looks for widgets or for the active window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QStringList report;
    // The map is sorted by the text of the fault, so the report has the same order on each run. Up
    // to six windows are named in full; for seven the first three are named, followed by "and 4
    // more".
    for (const auto& [fault, windows] : faults)
        report << fault + u"\n      in " +
                      (windows.size() <= 6
                           ? windows.join(u", "_s)
                           : windows.mid(0, 3).join(u", "_s) + u" and %1 more"_s.arg(windows.size() - 3));

    // The only place where collected faults fail the test, which is why one run shows them all.
    // The number of windows drawn is the counter, so tab pages are not in it.
    EXPECT_TRUE(report.isEmpty()) << report.size() << " faults over " << checked << " windows drawn:\n  "
                                  << report.join(u"\n  "_s).toStdString();
}

} // namespace
