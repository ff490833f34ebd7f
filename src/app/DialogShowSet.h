#pragma once

#include "data/TeamRows.h"

#include <QDialog>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// "显示界面设置": the navigation and category items as a tree with tri-state check boxes; returns
// the ticked items (below the top level) as treeguidshow rows. Writes nothing itself.
class CDialogShowSet : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogShowSet(QWidget* parent = nullptr);

    // 0: user mode (showRows are the items offered, checkedIds the ticked ones); 1: rights mode
    // (every item offered, showRows the ticked ones).
    int rightsMode = 0;
    std::vector<ModuleShowInfo> showRows;
    std::vector<int> checkedIds;

    // Builds and ticks the tree; the first show calls it when the caller did not.
    bool OnInitDialog();
    // Collects the result into showRows and accepts.
    void OnButtonOk();

    QTreeWidget* treeCombo = nullptr;
    QTreeWidgetItem* FindItemByText(const QString& text) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildItems(bool allowedOnly);
    void PlaceRows(int treeType, const QString& moduleCaption, bool allowedOnly, bool keepWithoutModule);
    void CheckShownItems();

    bool initialised = false;
};
