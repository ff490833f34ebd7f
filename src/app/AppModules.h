#pragma once

// The composition root: plugs the shell's own views and dialogs and every module into the
// registries of common (views, commands, customer-editor tab pages, dialog hooks).

// The shell's own entries: the settings page and the module display dialog.
void RegisterShell();

// The shell and every module, in subsystem order. Called once at start-up.
void RegisterAllModules();
