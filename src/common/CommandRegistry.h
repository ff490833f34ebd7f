#pragma once

#include <functional>

class QWidget;

// The main frame's menu and toolbar commands that feature modules serve.
//
// A module registers its handlers in its Register<Module>Module() function, e.g.
//
//     RegisterCommand(ID_QUERY_PRODUCT, [](QWidget*) {
//         CDialogSelectProduct products;
//         ExecModal(&products);
//     });
//     RegisterCommand(ID_ADD_CUSTOMER, [](QWidget* view) {
//         if (auto* customers = qobject_cast<CCustomerView*>(view))
//             customers->OnAddCustomer();
//     });
//
// The navigation commands (ID_ADD_CUSTOMER to ID_ADD_TRANSACTION) first select their item of the
// navigation tree, so their handler gets the view that item put into the working pane (a page
// naming the module while the module is not built). Other commands get the current working view.
// A command nobody registered says which module is missing (common/Modules.h).

// Command numbers of the menus, the toolbar and the tray menu.
enum MainFrameCommand
{
    ID_LOGIN = 32773,
    ID_ADD_CUSTOMER = 32821,
    ID_FIND_CUSTOMER = 32822,
    ID_ADD_CONTACT_RECORD = 32823,
    ID_ADD_WORK_PLAN = 32824,
    ID_ADD_TRANSACTION = 32825,
    ID_QUERY_PRODUCT = 32826,
    ID_TRAY_OPEN = 32859,
    ID_TRAY_EXIT = 32860,
    ID_DISPLAY_SETTINGS = 32864,
    ID_SETUP_WIZARD = 32866,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP = 57670,
    ID_OPEN_CUSTOMER_EDIT = 2027,
};

using CommandHandler = std::function<void(QWidget* workingView)>;

// Sets the handler of a command; a later registration replaces it, an empty handler removes it.
void RegisterCommand(int command, CommandHandler handler);
bool IsCommandRegistered(int command);
// Takes the registered commands as they are now; calling the result puts exactly them back.
std::function<void()> SaveCommands();
// Runs the command's handler; false when none is registered.
bool RunRegisteredCommand(int command, QWidget* workingView);
