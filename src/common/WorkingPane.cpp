/*
 * Keeps one selector for the whole process in a function-local static, which setting, calling,
 * saving and restoring all reach through the same slot.
 */
#include "common/WorkingPane.h"

namespace {

WorkingPaneSelector& WorkingPaneSelectorSlot()
{
    static WorkingPaneSelector selector;
    return selector;
}

} // namespace

void SetWorkingPaneSelector(WorkingPaneSelector selector)
{
    WorkingPaneSelectorSlot() = std::move(selector);
}

QWidget* SelectWorkingPaneItem(const QString& caption)
{
    const WorkingPaneSelector& selector = WorkingPaneSelectorSlot();
    // Calling an empty std::function would throw.
    return selector ? selector(caption) : nullptr;
}

std::function<void()> SaveWorkingPaneSelector()
{
    return [saved = WorkingPaneSelectorSlot()] { WorkingPaneSelectorSlot() = saved; };
}
