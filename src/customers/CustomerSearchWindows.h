#pragma once

// Installs the customer chooser behind every "选择客户" of the program, the customer list's
// "查找客户" and "更多..." dialogs, and the competitor, birthday and protection-rule views.
void RegisterCustomerSearchWindows();
