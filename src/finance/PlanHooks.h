#pragma once

// Installs the plan windows other modules open: "收款计划" of an order and "付款计划" of a
// purchase's pay plans. Called by RegisterFinanceModule().
void InstallPlanDialogs();
