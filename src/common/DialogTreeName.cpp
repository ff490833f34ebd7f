/*
 * Seeds the edit with entryName and, on OK, accepts only a name that is not empty.
 */
#include "common/DialogTreeName.h"

#include "platform/Dialogs.h"

#include <QLineEdit>

CDialogTreeName::CDialogTreeName(QWidget* parent)
    : CNameEntryDialog(QStringLiteral("名称"), QStringLiteral("名称："), maxBytes, parent)
{
}

void CDialogTreeName::OnInitDialog()
{
    nameEdit->setText(entryName);
}

void CDialogTreeName::OnOK()
{
    // entryName is overwritten even when the name is refused.
    entryName = EnteredName();
    if (entryName.isEmpty()) {
        ShowMessage(EmptyNameText());
        return;
    }
    accept();
}
