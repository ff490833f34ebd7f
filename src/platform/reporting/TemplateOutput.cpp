#include "platform/reporting/TemplateOutput.h"

#include "platform/Dialogs.h"
#include "platform/reporting/TemplateRenderer.h"

#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

PrinterHook g_printerHook;

// PDF files carry the text at print quality.
constexpr int kPdfResolution = 600;

void PreparePrinter(QPrinter& printer, const ReportTemplate& report)
{
    printer.setFullPage(true);
    printer.setDocName(report.title.isEmpty() ? QStringLiteral("Pelto") : report.title);
    if (g_printerHook)
        g_printerHook(printer);
}

} // namespace

void SetPrinterHook(PrinterHook hook)
{
    g_printerHook = std::move(hook);
}

bool WriteTemplatePdf(const ReportTemplate& report, const TemplateFill& fill, const QString& pdfPath,
                      QString* error)
{
    QPdfWriter writer(pdfPath);
    writer.setResolution(kPdfResolution);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Pelto"));
    TemplateRenderer renderer(report, fill);
    if (!renderer.Render(&writer)) {
        *error = QStringLiteral("无法写入PDF文件：%1").arg(pdfPath);
        return false;
    }
    return true;
}

bool PrintTemplate(const ReportTemplate& report, const TemplateFill& fill, bool showDialog, QString* error,
                   QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, report);
    if (showDialog) {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("打印"));
        if (ExecModal(&dialog) != IDOK)
            return false;
    }
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.isValid()) {
        *error = QStringLiteral("没有可用的打印机");
        return false;
    }
    TemplateRenderer renderer(report, fill);
    if (!renderer.Render(&printer)) {
        *error = QStringLiteral("打印失败：无法连接打印机%1").arg(printer.printerName());
        return false;
    }
    return true;
}

void PreviewTemplate(const ReportTemplate& report, const TemplateFill& fill, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, report);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    dialog.resize(900, 1000);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report, &fill](QPrinter* target) {
                         TemplateRenderer renderer(report, fill);
                         renderer.Render(target);
                     });
    ExecModal(&dialog);
}
