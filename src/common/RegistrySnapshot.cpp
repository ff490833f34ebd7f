#include "common/RegistrySnapshot.h"

#include "common/CommandRegistry.h"
#include "common/CustomerTabPages.h"
#include "common/DialogHooks.h"
#include "common/ProductTabPages.h"
#include "common/ViewRegistry.h"

CRegistrySnapshot::CRegistrySnapshot()
    : m_restore{SaveViewClasses(), SaveCommands(), SaveCustomerTabPages(), SaveProductTabPages(),
                SaveDialogHooks()}
{
}

CRegistrySnapshot::~CRegistrySnapshot()
{
    for (const std::function<void()>& restore : m_restore)
        restore();
}
