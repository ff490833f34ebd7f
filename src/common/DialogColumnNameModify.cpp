/*
 * Asks for a new column caption and closes only when CheckColumnCaption accepts it. That check is
 * a free function so that the contract-column dialog can apply the same rules when adding.
 */
#include "common/DialogColumnNameModify.h"

#include "platform/Dialogs.h"
#include "platform/TextCodec.h"

#include <QLineEdit>
#include <QListWidget>

// A null list skips the duplicate check, while the empty and length checks still apply.
QString CheckColumnCaption(const QString& caption, QListWidget* existing, const QString& emptyMessage)
{
    if (caption.isEmpty())
        return emptyMessage;
    // Length counts GBK bytes, not characters: ten Chinese characters take 20 and pass, eleven
    // take 22 and are refused.
    if (GbkByteLength(caption) > CDialogColumnNameModify::maxBytes)
        return QStringLiteral("列名字长度不能超过20");
    // every entry is compared, not only the first that begins with the caption
    for (int i = 0; existing && i < existing->count(); ++i)
        if (existing->item(i)->text().compare(caption, Qt::CaseInsensitive) == 0)
            return QStringLiteral("列名字已经在列表中");
    return {};
}

CDialogColumnNameModify::CDialogColumnNameModify(QListWidget* existing, QWidget* parent)
    : CNameEntryDialog(QStringLiteral("列名称修改"), QStringLiteral("列名称："), 0, parent),
      existingList(existing)
{
}

void CDialogColumnNameModify::OnInitDialog()
{
    nameEdit->setText(name);
}

void CDialogColumnNameModify::OnOK()
{
    // Overwritten even when the caption is then refused, so name is the accepted caption only
    // after IDOK.
    name = EnteredName();
    const QString refusal = CheckColumnCaption(name, existingList, QStringLiteral("列名不能为空"));
    if (!refusal.isEmpty()) {
        ShowMessage(refusal);
        return;
    }
    accept();
}
