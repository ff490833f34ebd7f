#pragma once

#include <functional>
#include <vector>

// Everything the registries of common hold (views, commands, customer-editor and product tab
// pages, dialog hooks), taken when it is made and put back when it goes: code that registers modules (a test
// that starts the whole program) leaves the registries as it found them.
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
