#pragma once

#include <QString>

#include <functional>

class QWidget;

// The navigation tree as the modules reach it: a window that hands the user on to another list
// (a quotation turned into an order shows the order list) selects that list's item by caption.
// The shell installs the selector while its main frame exists.

// Selects the item with the caption and returns the view the working pane then shows; null when
// there is no such item (hidden by the display settings) or no shell.
using WorkingPaneSelector = std::function<QWidget*(const QString& caption)>;
void SetWorkingPaneSelector(WorkingPaneSelector selector);
QWidget* SelectWorkingPaneItem(const QString& caption);
// Takes the selector as it is now; calling the result installs it again.
std::function<void()> SaveWorkingPaneSelector();
