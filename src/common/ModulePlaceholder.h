#pragma once

#include "common/PlaceholderPane.h"
#include "common/ViewRegistry.h"

// The page of a module whose views are not built yet. As a kept view it records what it was
// asked to show, so the switching can be followed.
class CModulePlaceholder : public CPlaceholderPane, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CModulePlaceholder(const QString& name, QWidget* parent = nullptr);

    void ApplyNavigation(const NavigationEntry& entry) override;
    const NavigationEntry& LastEntry() const { return lastEntry; }
    int EntryCount() const { return entryCount; }

private:
    NavigationEntry lastEntry;
    int entryCount = 0;
};
