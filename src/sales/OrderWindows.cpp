/*
 * Connects the order dialogs to the rest of the program. Two functions run a dialog modally and
 * copy its result out only after IDOK, so a cancelled dialog leaves the caller's data as it was.
 * The registration hands out the customer tab and the add command as lambdas that capture nothing
 * and work from their arguments alone.
 */
#include "sales/OrderWindows.h"

#include "common/CommandRegistry.h"
#include "common/CustomerTabPages.h"
#include "platform/Dialogs.h"
#include "sales/DialogQueryTransaction.h"
#include "sales/DialogTransaction.h"
#include "sales/OrderEditing.h"
#include "sales/PageDialogTransactionInfo.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QWidget>

bool RunOrderEditor(QWidget* parent, OrderEditRequest& request)
{
    CDialogTransaction dialog(parent);
    dialog.m_transaction = request.order;
    dialog.m_lines = request.lines;
    dialog.m_modifyMode = request.modify ? 1 : 0;
    dialog.m_viewOnly = request.viewOnly ? 1 : 0;
    dialog.m_addAfterSalesPlan = request.addAfterSalesPlan;
    dialog.m_columnsChanged = request.columnsAdded;
    // The fields are set before OnInitDialog so that it finds the order, its lines and the mode in
    // place.
    dialog.OnInitDialog();
    // A view-only run returns false even on IDOK, so the request stays unchanged.
    if (ExecModal(&dialog) != IDOK || request.viewOnly)
        return false;
    request.order = dialog.m_transaction;
    request.lines = dialog.m_lines;
    return true;
}

bool ChooseOrder(QWidget* parent, TransactionInfo& chosen)
{
    CDialogQueryTransaction dialog(parent);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return false;
    chosen = dialog.m_result;
    return true;
}

void RegisterOrderWindows()
{
    RegisterCustomerTabPage(QStringLiteral("交易记录"), [](ICustomerEditorContext& editor, QWidget* parent) {
        auto* page = new CPageDialogTransactionInfo(editor, parent);
        page->OnInitialUpdate();
        return page;
    });

    // "添加交易记录": the main frame has put the order list into the working pane; the list adds
    // the order and shows it. Without the list (not built yet) the order is added all the same.
    RegisterCommand(ID_ADD_TRANSACTION, [](QWidget* view) {
        // Looking the method up first avoids Qt's warning about invoking one that does not exist;
        // a null view or a failed call goes on to the editor.
        if (view && view->metaObject()->indexOfMethod("AddTransaction()") >= 0 &&
            QMetaObject::invokeMethod(view, "AddTransaction"))
            return;
        OrderEditRequest request;
        RunOrderEditor(view, request);
    });
}
