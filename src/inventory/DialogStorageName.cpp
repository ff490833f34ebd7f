/*
 * Asks for the name of one warehouse, and provides two helpers for other code: one joins a
 * product's fields into a line of text, the other reads the warehouses for a choice.
 */
#include "inventory/DialogStorageName.h"

#include "data/CurrentUser.h"
#include "data/RowTables.h"
#include "platform/Dialogs.h"

#include <QLineEdit>

CDialogStorageName::CDialogStorageName(QWidget* parent)
    : CNameEntryDialog(QStringLiteral("仓库名称"), QStringLiteral("仓库名称："), 200, parent)
{
}

void CDialogStorageName::OnInitDialog()
{
    if (isModify != 0)
        nameEdit->setText(storageName);
}

void CDialogStorageName::OnOK()
{
    const QString typed = nameEdit->text();
    if (typed.isEmpty()) {
        ShowMessage(QStringLiteral("仓库名称不能为空"));
        return;
    }
    storageName = typed;
    accept();
}

QString FormatProductSummary(const ProductInfo& p)
{
    QString text;
    for (const QString& part : {p.productno, p.productname, p.specs, p.producttype})
        if (!part.isEmpty())
            text += part + QLatin1Char('/');
    if (!p.unit.isEmpty())
        text += QLatin1Char('[') + p.unit + QStringLiteral("]/");
    // Each part leaves a slash behind it, so the last one is cut: number A1, name Bolt and unit
    // pcs give A1/Bolt/[pcs].
    if (!text.isEmpty())
        text.chop(1);
    return text;
}

std::vector<StorageNameInfo> LoadStorageNames(bool* ok)
{
    std::vector<StorageNameInfo> storages;
    bool read = true;
    // The condition 1 = 1 holds for every row, so no warehouse is filtered out. While logged out
    // the list is empty but `ok` is still true.
    if (g_currentUser.loggedIn && !QueryRowsWhere(QStringLiteral("1 = 1"), {}, &storages)) {
        storages.clear();
        ShowMessage(QStringLiteral("查询数据库 storage失败"));
        read = false;
    }
    if (ok)
        *ok = read;
    return storages;
}
