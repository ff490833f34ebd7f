#pragma once

// Registers the order windows: the customer editor's tab "交易记录" and the main frame's
// "添加交易记录" (run by the order list in the working pane when it offers the slot
// AddTransaction(), else by the order editor and StoreOrder alone). Called once by
// RegisterSalesModule().
void RegisterOrderWindows();
