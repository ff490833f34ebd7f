/*
 * Keeps one handler per command number in a single map that registering, running and saving share.
 */
#include "common/CommandRegistry.h"

#include <map>

namespace {

// Built on first use, so registering works even during static initialisation.
std::map<int, CommandHandler>& Commands()
{
    static std::map<int, CommandHandler> commands;
    return commands;
}

} // namespace

void RegisterCommand(int command, CommandHandler handler)
{
    if (handler)
        Commands()[command] = std::move(handler);
    else
        Commands().erase(command);
}

bool IsCommandRegistered(int command)
{
    return Commands().contains(command);
}

std::function<void()> SaveCommands()
{
    // The lambda holds its own copy, which later registrations do not change.
    return [saved = Commands()] { Commands() = saved; };
}

bool RunRegisteredCommand(int command, QWidget* workingView)
{
    const auto it = Commands().find(command);
    if (it == Commands().end())
        return false;
    // A copy: the handler may register commands itself.
    const CommandHandler handler = it->second;
    handler(workingView);
    return true;
}
