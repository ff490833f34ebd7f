/*
 * Lists a save and an uninstall function for each remembered hook, from which SaveDialogHooks
 * builds one closure that restores them together.
 */
#include "common/hooks/DialogHook.h"

#include <cstddef>
#include <vector>

namespace {

// Every hook made so far, in the order they were made, for SaveDialogHooks.
struct MadeHook
{
    std::function<std::function<void()>()> save;
    std::function<void()> uninstall;
};

std::vector<MadeHook>& MadeHooks()
{
    static std::vector<MadeHook> hooks;
    return hooks;
}

} // namespace

void dialog_hooks::Remember(std::function<std::function<void()>()> save, std::function<void()> uninstall)
{
    MadeHooks().push_back({std::move(save), std::move(uninstall)});
}

std::function<void()> SaveDialogHooks()
{
    std::vector<std::function<void()>> restore;
    for (const MadeHook& hook : MadeHooks())
        restore.push_back(hook.save());
    return [restore] {
        for (const std::function<void()>& put : restore)
            put();
        // Remember only appends, so indexes still match: with 3 hooks saved and 5 now, 3 and 4
        // came later and are uninstalled.
        for (std::size_t i = restore.size(); i < MadeHooks().size(); ++i)
            MadeHooks()[i].uninstall();
    };
}
