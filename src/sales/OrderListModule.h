#pragma once

// Registers the order list, the sold-lines list and the two return lists with the navigation
// switchboard (the main frame's add-order command finds the order list's AddTransaction).
void RegisterOrderListWindows();
