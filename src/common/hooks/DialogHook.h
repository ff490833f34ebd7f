#pragma once

#include "common/Modules.h"

#include <functional>
#include <type_traits>
#include <utility>

// Dialogs that one module opens from another it may not include: a lower module opening a
// higher one's dialog (the order list opening the finance module's receipts), or a module opening
// a dialog of the shell. Each dialog has one named, typed hook, declared with what it carries in
// the header of the module that serves it (common/hooks/<Module>Dialogs.h), so that a caller
// includes only the area it opens.
//
// The serving module installs its dialog in its Register<Module>Module() function:
//
//     TargetSettingsDialog().Install([] {
//         CDialogTargetSet dialog;
//         ExecModal(&dialog);
//     });
//
// and the opening module calls the hook like a function:
//
//     OrderReceiptsDialog().Open(order); // the order comes back with the receipts recorded
//
// Until the serving module has installed it, Open shows "<module>模块尚未完成" (common/Modules.h)
// and returns a neutral result: false, an empty value, in/out arguments left as they were.
// A caller that has something better to offer tests IsInstalled() first.
//
// A new hook: declare its accessor in its area's header with its contract (who opens it, who
// serves it, what goes in and comes back) and define it in the area's .cpp with HookBehind and
// the serving module. CRegistrySnapshot then covers it with no further step.

template <class Signature> class DialogHook;

template <class R, class... Args> class DialogHook<R(Args...)>
{
public:
    using Function = std::function<R(Args...)>;

    explicit DialogHook(PeltoModule server) : m_server(server) {}
    DialogHook(const DialogHook&) = delete;
    DialogHook& operator=(const DialogHook&) = delete;

    // Installs the dialog; an empty function uninstalls it.
    void Install(Function open) { m_open = std::move(open); }
    bool IsInstalled() const { return static_cast<bool>(m_open); }
    // Takes the installed dialog as it is now; calling the result installs it again.
    std::function<void()> Save()
    {
        return [this, saved = m_open] { m_open = saved; };
    }
    PeltoModule Server() const { return m_server; }

    R Open(Args... args) const
    {
        if (m_open)
            return m_open(std::forward<Args>(args)...);
        ShowModuleNotBuilt(m_server);
        if constexpr (!std::is_void_v<R>)
            return R{};
    }

private:
    PeltoModule m_server;
    Function m_open;
};

// Takes every hook's dialog as it is now; calling the result installs exactly them again (a hook
// first used since is uninstalled).
std::function<void()> SaveDialogHooks();

namespace dialog_hooks {
// Enters a hook in the list SaveDialogHooks works through (once, when the hook is made).
void Remember(std::function<std::function<void()>()> save, std::function<void()> uninstall);
} // namespace dialog_hooks

// The one hook object behind an accessor, made on its first use:
//
//     DialogHook<void()>& TargetSettingsDialog()
//     {
//         return HookBehind<&TargetSettingsDialog>(PeltoModule::Team);
//     }
template <auto Accessor> auto& HookBehind(PeltoModule server)
{
    using Hook = std::remove_reference_t<decltype(Accessor())>;
    static Hook& hook = [server]() -> Hook& {
        static Hook made(server);
        dialog_hooks::Remember([] { return made.Save(); }, [] { made.Install({}); });
        return made;
    }();
    return hook;
}
