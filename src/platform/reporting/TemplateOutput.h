#pragma once

#include "platform/reporting/ReportTemplate.h"
#include "platform/reporting/TemplateFill.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// Where a filled template goes: a PDF file, the printer, or the print preview. The print
// dialog and the preview are modal dialogs run through ExecModal, so tests handle them like any
// other dialog.

// Writes the document to a PDF file. On failure returns false with the message to show.
bool WriteTemplatePdf(const ReportTemplate& report, const TemplateFill& fill, const QString& pdfPath,
                      QString* error);

// Prints the document on the default printer, or on the printer chosen in the print dialog when
// `showDialog` is set. Returns false when the user cancelled the dialog (error left empty) or
// printing failed (error set).
bool PrintTemplate(const ReportTemplate& report, const TemplateFill& fill, bool showDialog, QString* error,
                   QWidget* parent = nullptr);

// Shows the print preview, from which the user may print; returns when it is closed.
void PreviewTemplate(const ReportTemplate& report, const TemplateFill& fill, QWidget* parent = nullptr);

// Tests: called with every printer made for printing or previewing before it is used (a test
// sends the output to a PDF file). A null hook restores the real printer.
using PrinterHook = std::function<void(QPrinter& printer)>;
void SetPrinterHook(PrinterHook hook);
