#pragma once

// Registers the order windows: the customer editor's tab "交易记录" and the main frame's
// "添加交易记录". Called once by RegisterSalesModule().
void RegisterOrderWindows();
