#pragma once

// Registers the order list, the sold-lines list and the two return lists with the navigation
// switchboard, and the main frame's add-order command.
void RegisterOrderListWindows();
