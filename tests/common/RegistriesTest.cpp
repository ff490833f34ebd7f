// The registries modules plug into: commands, dialog hooks and the customer editor's tab pages.
#include "common/CommandRegistry.h"
#include "common/CustomerTabPages.h"
#include "common/PlaceholderPane.h"
#include "common/RegistrySnapshot.h"
#include "common/ViewRegistry.h"
#include "common/WorkingPane.h"
#include "common/hooks/CustomerDialogs.h"
#include "common/hooks/FinanceDialogs.h"
#include "common/hooks/PrintingDialogs.h"
#include "common/hooks/TeamDialogs.h"
#include "data/SalesRows.h"
#include "support/Fixtures.h"

#include <QWidget>

#include <memory>

namespace {

// A command id holds one handler in a registry that all tests of the process share, so the test
// has to leave the id empty again, as it expects to find it at its start.
TEST(CommandRegistry, RunsTheRegisteredHandlerWithTheWorkingView)
{
    QWidget view;
    EXPECT_FALSE(RunRegisteredCommand(ID_QUERY_PRODUCT, &view)); // nobody registered it

    // The handler writes to these two locals by reference, so it must be unregistered before the
    // test returns; registering an empty function further down does that.
    QWidget* got = nullptr;
    int calls = 0;
    RegisterCommand(ID_QUERY_PRODUCT, [&](QWidget* v) { got = v, ++calls; });
    EXPECT_TRUE(IsCommandRegistered(ID_QUERY_PRODUCT));
    EXPECT_TRUE(RunRegisteredCommand(ID_QUERY_PRODUCT, &view));
    EXPECT_EQ(got, &view);

    // A later registration replaces the handler; an empty one removes it.
    RegisterCommand(ID_QUERY_PRODUCT, [&](QWidget*) { calls += 10; });
    // The view may be null and is handed on as it is. Only the replacement runs here: calls goes
    // from 1 to 11, and would be 12 had the first handler run as well.
    RunRegisteredCommand(ID_QUERY_PRODUCT, nullptr);
    RegisterCommand(ID_QUERY_PRODUCT, {});
    EXPECT_FALSE(IsCommandRegistered(ID_QUERY_PRODUCT));
    // Running a command without a handler calls nothing and answers false, so calls stays at 11.
    EXPECT_FALSE(RunRegisteredCommand(ID_QUERY_PRODUCT, nullptr));
    EXPECT_EQ(calls, 11);
}

// Each accessor gives one shared hook object, whose Open works with or without an installed
// dialog: without one it reports the module by name and leaves its arguments alone.
TEST(DialogHooks, UntilInstalledTheyNameTheMissingModuleAndChangeNothing)
{
    MessageLog messages;
    TransactionInfo order;
    order.transactionid = 7;
    // A value other than zero shows whether Open wrote to the order or reset it.
    order.areadyrecvprice = 5.0;
    OrderReceiptsDialog().Open(order);
    QString folder = QStringLiteral("printtemplate/订单");
    PrintTemplateSettingsDialog().Open(0, folder);
    CustomerInfo chosen;
    EXPECT_FALSE(ChooseCustomerDialog().Open(chosen));
    // The messages are compared in the order of the three Open calls: receipts, print templates,
    // choice of customer.
    EXPECT_EQ(messages.Texts(),
              (QStringList{QStringLiteral("财务管理模块尚未完成"), QStringLiteral("打印模板模块尚未完成"),
                           QStringLiteral("客户管理模块尚未完成")}));
    EXPECT_EQ(order.areadyrecvprice, 5.0);
    EXPECT_EQ(folder, QStringLiteral("printtemplate/订单"));
    EXPECT_FALSE(OrderReceiptsDialog().IsInstalled());
    EXPECT_EQ(OrderReceiptsDialog().Server(), PeltoModule::Finance);
}

// Open passes its arguments by reference to the installed function, so a dialog gives its result
// by changing them, and its return value comes back from Open.
TEST(DialogHooks, AnInstalledDialogGetsTheArgumentsAndGivesTheResult)
{
    MessageLog messages;
    ChooseCustomerDialog().Install([](CustomerInfo& chosen) {
        chosen.customerid = 42;
        return true;
    });
    // This hook returns nothing; the changed order is all the caller learns.
    OrderReceiptsDialog().Install([](TransactionInfo& order) { order.ispaid = 1; });
    CustomerInfo chosen;
    const bool picked = ChooseCustomerDialog().Open(chosen);
    TransactionInfo order;
    OrderReceiptsDialog().Open(order);
    // An empty function uninstalls a hook. Both are cleared before the checks, so nothing stays
    // installed for a test that runs later in this process; the results are already held in
    // locals.
    ChooseCustomerDialog().Install({});
    OrderReceiptsDialog().Install({});

    EXPECT_TRUE(picked);
    EXPECT_EQ(chosen.customerid, 42);
    EXPECT_EQ(order.ispaid, 1);
    EXPECT_TRUE(messages.Texts().isEmpty());
    EXPECT_FALSE(ChooseCustomerDialog().IsInstalled());
}

// What a test (or the whole program started by one) plugs in is gone when its snapshot goes, and
// what was there before is back: registries, hooks made before and hooks first used inside.
TEST(RegistrySnapshot, PutsBackEveryRegistryAndHookAsItFoundThem)
{
    // The hook and the command are set before the snapshot and removed inside its scope, so
    // restoring has to bring back what was removed as well as drop what was added.
    ChooseCustomerDialog().Install([](CustomerInfo&) { return true; });
    RegisterCommand(ID_QUERY_PRODUCT, [](QWidget*) {});
    // The selector below captures the pane by reference, so the pane is declared outside the block
    // and outlives it.
    QWidget pane;
    {
        // The state is taken when this object is built and put back when the block ends, so it
        // comes before any change in the block.
        CRegistrySnapshot snapshot;
        ChooseCustomerDialog().Install({});
        RegisterCommand(ID_QUERY_PRODUCT, {});
        RegisterViewClass(QStringLiteral("CSnapshotView"), [] { return new QWidget; });
        RegisterCustomerTabPage(QStringLiteral("财务记录"),
                                [](ICustomerEditorContext&, QWidget* parent) { return new QWidget(parent); });
        TargetSettingsDialog().Install([] {});
        PrintTemplateSettingsDialog().Install([](int, QString&) {});
        SetWorkingPaneSelector([&pane](const QString&) { return &pane; });
        // The selector is seen working here; otherwise the null pointer after the block would
        // prove nothing about restoring.
        EXPECT_EQ(SelectWorkingPaneItem(QStringLiteral("订单")), &pane);
    }
    EXPECT_TRUE(ChooseCustomerDialog().IsInstalled());
    EXPECT_TRUE(IsCommandRegistered(ID_QUERY_PRODUCT));
    EXPECT_FALSE(IsViewClassRegistered(QStringLiteral("CSnapshotView")));
    EXPECT_FALSE(IsCustomerTabPageRegistered(QStringLiteral("财务记录")));
    EXPECT_FALSE(TargetSettingsDialog().IsInstalled());
    EXPECT_FALSE(PrintTemplateSettingsDialog().IsInstalled());
    EXPECT_EQ(SelectWorkingPaneItem(QStringLiteral("订单")), nullptr);
}

// A stand-in for the customer editor.
class FakeEditor : public ICustomerEditorContext
{
public:
    int CustomerId() const override { return id; }
    CustomerInfo CurrentCustomer() override
    {
        CustomerInfo c;
        c.customerid = id;
        return c;
    }
    // The attempt is counted before its outcome is known, so failed saves count too. Only a
    // successful one changes the id, from 0 to 12, as when a new customer gets its first id.
    bool SaveCustomer() override
    {
        ++saves;
        if (saveWorks)
            id = 12;
        return saveWorks;
    }
    bool IsReadOnly() const override { return false; }
    std::vector<ContactorInfo> Contactors() const override { return {}; }
    void SetContactSummary(const QString& text) override { summary = text; }

    // Zero stands for a customer that has not been saved yet.
    int id = 0;
    QString summary;
    int saves = 0;
    bool saveWorks = true;
};

TEST(CustomerTabPages, EightTabsInTheirDefaultOrder)
{
    QStringList captions;
    for (const CustomerTabInfo& tab : CustomerTabPages())
        captions << QString::fromUtf16(tab.caption);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("联系人"), QStringLiteral("交易记录"),
                                     QStringLiteral("联系记录"), QStringLiteral("报价记录"),
                                     QStringLiteral("投诉记录"), QStringLiteral("售后回访记录"),
                                     QStringLiteral("合同/文档记录"), QStringLiteral("财务记录")}));
}

// A tab without a registered page still gets a widget, a placeholder whose title names the module.
TEST(CustomerTabPages, ARegisteredPageIsMadeForTheEditorOtherwiseItsModuleIsNamed)
{
    // The editor is declared before the tabs and so destroyed after them: pages owned by the tabs
    // never outlive the editor they were made for.
    FakeEditor editor;
    QWidget tabs;
    QWidget* missing = CreateCustomerTabPage(QStringLiteral("联系记录"), editor, &tabs);
    auto* placeholder = qobject_cast<CPlaceholderPane*>(missing);
    // The cast gives null for any other widget, and the next check dereferences the result, so the
    // test stops here if it fails.
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->Title(), QStringLiteral("客户跟进管理模块尚未完成"));
    EXPECT_EQ(missing->parent(), &tabs);

    ICustomerEditorContext* seen = nullptr;
    RegisterCustomerTabPage(QStringLiteral("联系记录"), [&](ICustomerEditorContext& e, QWidget* parent) {
        seen = &e;
        auto* page = new QWidget(parent);
        page->setObjectName(QStringLiteral("records"));
        return page;
    });
    QWidget* page = CreateCustomerTabPage(QStringLiteral("联系记录"), editor, &tabs);
    // Unregistering touches only the factory. The page already made lives on under its parent,
    // which is why it can still be examined below.
    RegisterCustomerTabPage(QStringLiteral("联系记录"), {});
    EXPECT_EQ(page->objectName(), QStringLiteral("records"));
    EXPECT_EQ(page->parent(), &tabs);
    EXPECT_EQ(seen, &editor);
    EXPECT_FALSE(IsCustomerTabPageRegistered(QStringLiteral("联系记录")));
}

TEST(CustomerTabPages, APageSavesANewCustomerOnlyWhenTheUserAgrees)
{
    MessageLog messages;
    FakeEditor editor;
    messages.Answer(IDNO);
    EXPECT_FALSE(AskToSaveCustomer(editor));
    EXPECT_EQ(editor.saves, 0);

    messages.Answer(IDYES);
    EXPECT_TRUE(AskToSaveCustomer(editor));
    EXPECT_EQ(editor.CustomerId(), 12); // the page learns the new id from the editor

    // Back to an unsaved customer, since the successful save above left the id at 12.
    editor.id = 0;
    editor.saveWorks = false;
    messages.Answer(IDYES);
    EXPECT_FALSE(AskToSaveCustomer(editor));
    // Two saves were tried, the one that worked and the one that failed; the refusal reached none.
    EXPECT_EQ(editor.saves, 2);
    // One question per call, three in all. The failed save adds no message of its own.
    EXPECT_EQ(messages.Texts(), QStringList(3, QStringLiteral("客户信息没有保存请保存后再添加")));
}

} // namespace
