#include "printing/PrintingModule.h"

#include "common/hooks/PrintingDialogs.h"
#include "platform/Dialogs.h"
#include "printing/DialogSetPrintTemplate.h"

#include <QApplication>

void RegisterPrintingModule()
{
    PrintTemplateSettingsDialog().Install([](int kind, QString& folder) {
        CDialogSetPrintTemplate dialog(QApplication::activeWindow());
        dialog.kind = kind;
        dialog.templateFolder = folder;
        dialog.OnInitDialog();
        ExecModal(&dialog);
        // The form prints from the folder the dialog holds, whatever it returned.
        folder = dialog.templateFolder;
    });
}
