/*
 * Puts a caption and note in the pane; navigation is only recorded and leaves the shown texts
 * alone.
 */
#include "common/ModulePlaceholder.h"

CModulePlaceholder::CModulePlaceholder(const QString& caption, PeltoModule owner, QWidget* parent)
    : CPlaceholderPane(caption, parent), module(owner)
{
    // Reads module, so it must follow the initializer.
    ShowItem(caption);
}

void CModulePlaceholder::ShowItem(const QString& caption, const QString& note)
{
    SetTexts(caption, note.isEmpty() ? ModuleNotBuiltText(module) : note);
}

void CModulePlaceholder::ApplyNavigation(const NavigationEntry& entry)
{
    lastEntry = entry;
    // Repeats count too.
    ++entryCount;
}
