#pragma once

#include "common/Modules.h"
#include "common/PlaceholderPane.h"
#include "common/ViewRegistry.h"

// The page of a view whose module is not built yet: it carries the caption of the navigation
// item that put it into the working pane and names the module that will fill it. As a kept view
// it records what it was asked to show, so the switching can be followed.
class CModulePlaceholder : public CPlaceholderPane, public INavigationTarget
{
    Q_OBJECT

public:
    CModulePlaceholder(const QString& caption, PeltoModule module, QWidget* parent = nullptr);

    PeltoModule Module() const { return module; }
    // The navigation item now selected: its caption, and the note for it (the module's own by
    // default).
    void ShowItem(const QString& caption, const QString& note = {});

    void ApplyNavigation(const NavigationEntry& entry) override;
    const NavigationEntry& LastEntry() const { return lastEntry; }
    int EntryCount() const { return entryCount; }

private:
    PeltoModule module;
    NavigationEntry lastEntry;
    int entryCount = 0;
};
