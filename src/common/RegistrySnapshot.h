#pragma once

#include <functional>
#include <vector>

// Everything the modules plug into common (views, commands, customer-editor and product tab pages,
// every dialog hook, the working-pane selector, the bill kinds), taken when it is made and put back when it
// goes: code that registers modules or installs a hook leaves them as it found them. Every test of the layers
// from common up runs inside one (tests/support/common), so no test puts an entry back by hand.
//
// A new registry in common gives a Save function (takes its entries now; calling the result puts
// them back) and adds it to the list in RegistrySnapshot.cpp.
class CRegistrySnapshot
{
public:
    CRegistrySnapshot();
    ~CRegistrySnapshot();
    CRegistrySnapshot(const CRegistrySnapshot&) = delete;
    CRegistrySnapshot& operator=(const CRegistrySnapshot&) = delete;

private:
    std::vector<std::function<void()>> m_restore;
};
