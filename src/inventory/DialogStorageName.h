#pragma once

#include "common/NameEntryDialog.h"
#include "data/InventoryRows.h"
#include "data/ProductRows.h"

#include <vector>

// "仓库名称": the name of a warehouse being added (isModify 0) or renamed (isModify 1, opened with
// the present name). An empty name is refused; the name is taken as typed.
class CDialogStorageName : public CNameEntryDialog
{
    Q_OBJECT

public:
    explicit CDialogStorageName(QWidget* parent = nullptr);

    QString storageName;
    int isModify = 0;

    void OnInitDialog() override;
    void OnOK() override;
};

// The one-line description of a product in the stock alerts: number/name/specs/model/[unit],
// each part only when it is not empty.
QString FormatProductSummary(const ProductInfo& product);

// The warehouses in their stored order, read only while a member is logged in; none, after the
// message "查询数据库 storage失败", when they cannot be read (`ok` false then).
std::vector<StorageNameInfo> LoadStorageNames(bool* ok = nullptr);
