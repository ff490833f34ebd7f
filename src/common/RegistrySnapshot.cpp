/*
 * Collects the closures that the Save functions return while the object is built, in the order of
 * the list, and runs them in that same order when it is destroyed.
 */
#include "common/RegistrySnapshot.h"

#include "common/BillKinds.h"
#include "common/CommandRegistry.h"
#include "common/CustomerTabPages.h"
#include "common/ProductTabPages.h"
#include "common/ViewRegistry.h"
#include "common/WorkingPane.h"
#include "common/hooks/DialogHook.h"

CRegistrySnapshot::CRegistrySnapshot()
    : m_restore{SaveViewClasses(),     SaveCommands(),    SaveCustomerTabPages(),
                SaveProductTabPages(), SaveDialogHooks(), SaveWorkingPaneSelector(),
                SaveBillKinds()}
{
}

CRegistrySnapshot::~CRegistrySnapshot()
{
    for (const std::function<void()>& restore : m_restore)
        restore();
}
