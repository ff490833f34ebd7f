#pragma once

// Plugs the stats module into the program: registers its views (common/ViewRegistry.h),
// main-frame commands (common/CommandRegistry.h), customer-editor tab pages
// (common/CustomerTabPages.h) and the dialogs it serves to other modules (common/hooks/).
// The application calls it once at start-up; tests may call it too (registering again replaces).
void RegisterStatsModule();
