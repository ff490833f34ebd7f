/*
 * Edits one text of a value list and closes only when it is non-empty, within the byte limit and
 * not yet in the list given by the caller.
 */
#include "common/DialogComboxContentName.h"

#include "platform/Dialogs.h"
#include "platform/TextCodec.h"

#include <QLineEdit>
#include <QListWidget>

CDialogComboxContentName::CDialogComboxContentName(QListWidget* duplicates, QWidget* parent)
    : CNameEntryDialog(QStringLiteral("名称"), QStringLiteral("名称："), 0, parent), duplicateList(duplicates)
{
}

void CDialogComboxContentName::OnInitDialog()
{
    nameEdit->setText(entryName);
}

void CDialogComboxContentName::OnOK()
{
    entryName = EnteredName();
    if (entryName.isEmpty()) {
        ShowMessage(EmptyNameText());
        return;
    }
    // Without a list uniqueness cannot be checked, so the text is refused, not accepted unchecked.
    if (!duplicateList) {
        ShowMessage(QStringLiteral("查询重复名称失败"));
        return;
    }
    // Counted in GBK bytes, so a Chinese character uses two of the limit.
    if (maxBytes > 0 && GbkByteLength(entryName) > maxBytes) {
        ShowMessage(QStringLiteral("名称长度不能超过%1个字节").arg(maxBytes));
        return;
    }
    // every entry is compared, not only the first one that begins with the name
    for (int i = 0; i < duplicateList->count(); ++i) {
        // Case matters here, unlike in CheckColumnCaption: "Abc" is accepted beside "abc".
        if (duplicateList->item(i)->text() == entryName) {
            ShowMessage(QStringLiteral("该名称已经存在"));
            return;
        }
    }
    accept();
}
