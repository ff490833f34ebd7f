#include "common/ModulePlaceholder.h"

CModulePlaceholder::CModulePlaceholder(const QString& name, QWidget* parent) : CPlaceholderPane(name, parent)
{
}

void CModulePlaceholder::ApplyNavigation(const NavigationEntry& entry)
{
    lastEntry = entry;
    ++entryCount;
}
