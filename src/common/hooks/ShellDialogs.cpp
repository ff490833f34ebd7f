/*
 * Makes the shell's hook; while uninstalled, Open returns false and leaves rows unchanged.
 */
#include "common/hooks/ShellDialogs.h"

DialogHook<bool(bool, std::vector<ModuleShowInfo>&, const std::vector<int>&)>& ModuleDisplayDialog()
{
    return HookBehind<&ModuleDisplayDialog>(PeltoModule::Shell);
}
