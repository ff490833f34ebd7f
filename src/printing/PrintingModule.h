#pragma once

// Plugs the print-template module into the program: the print-settings buttons of the bill
// forms (OpenPrintTemplateSettings) open CDialogSetPrintTemplate for their kind and folder.
// Called once at start-up.
void RegisterPrintingModule();
