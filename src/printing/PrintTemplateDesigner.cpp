#include "printing/PrintTemplateDesigner.h"

#include "platform/Dialogs.h"
#include "printing/DialogPrintTemplate.h"

void OpenPrintTemplateDesigner(const QString& templatePath, QWidget* parent)
{
    CDialogPrintTemplate dialog(parent);
    dialog.inputPath = templatePath;
    dialog.OnInitDialog();
    ExecModal(&dialog);
}
