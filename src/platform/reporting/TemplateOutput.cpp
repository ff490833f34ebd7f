#include "platform/reporting/TemplateOutput.h"

#include "platform/Dialogs.h"
#include "platform/reporting/TemplateRenderer.h"

#include <QDir>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>

namespace {

PrinterHook g_printerHook;

// PDF files carry the text at print quality.
constexpr int kPdfResolution = 600;

// What the print dialog offers under "Print to File (PDF)": the bill's name in the user's
// documents folder (the home folder while there is none). The printer chosen stays the default
// one; only the file is offered (the print dialog clears the file name when a printer is chosen).
void OfferPdfInDocuments(QPrinter& printer)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QString name = printer.docName();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString printerName = printer.printerName();
    printer.setOutputFileName(QDir(folder).filePath(name + QStringLiteral(".pdf")));
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
}

void PreparePrinter(QPrinter& printer, const ReportTemplate& report, bool throughDialog)
{
    printer.setFullPage(true);
    printer.setDocName(report.title.isEmpty() ? QStringLiteral("Pelto") : report.title);
    if (throughDialog)
        OfferPdfInDocuments(printer);
    if (g_printerHook)
        g_printerHook(printer);
}

// The preview as large as a page wants it, but never larger than the screen it opens on, and
// centred there.
QRect PreviewGeometry(const QWidget* parent)
{
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize wanted(900, 1000);
    if (!screen)
        return QRect(QPoint(0, 0), wanted);
    const QRect room = screen->availableGeometry();
    // Room for the window frame and its title bar.
    const QSize size = wanted.boundedTo(room.size() - QSize(40, 80));
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, room);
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
    PreparePrinter(printer, report, showDialog);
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
    PreparePrinter(printer, report, true);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    dialog.setGeometry(PreviewGeometry(parent));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report, &fill](QPrinter* target) {
                         TemplateRenderer renderer(report, fill);
                         renderer.Render(target);
                     });
    ExecModal(&dialog);
}
