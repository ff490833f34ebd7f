#pragma once

#include "common/TreeParamInfo.h"

#include <QDialog>

#include <vector>

class CBitmapTreeCtrl;
class QTreeWidgetItem;

// "内容列": the editor of one set of category values (one dbname and treetype). Every change is
// written at once: treeparametes, the records that hold the value, ContentValue.ini and the
// navigation tree. On IDOK chosenValue is the selected caption and chosenPath its path below the
// top level ("/A/B"; the caption itself for a top-level value).
class CDialogContentValue : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogContentValue(QWidget* parent = nullptr);

    // Inputs.
    QString dbname;
    int treetype = 0;
    TreeParamInfo defaultRoot; // created when the set has no values yet (when its name is not blank)

    // State and results.
    CBitmapTreeCtrl* valueTree = nullptr;  // item data: the row id
    std::vector<TreeParamInfo> loadedRows; // as read at opening; serves the top-level rule only
    QString chosenValue;
    QString chosenPath;

    void OnInitDialog();
    void BuildValueTree();
    void OnAdd();
    void OnAddChild();
    void OnModify();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();
    void OnSortAscending();
    void OnSortDescending();
    void OnConfirm();

    static int ItemId(const QTreeWidgetItem* item);
    static QString GetItemPath(const QTreeWidgetItem* item);
    // Sorts the children of `parent` (and of every descendant) by their ContentValue.ini order.
    static void SortChildrenByOrder(QTreeWidgetItem* parent, bool recursive);
    static int CompareTreeOrder(int firstId, int secondId);
    static int CompareItemText(const QString& a, const QString& b);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidgetItem* Selected(bool warn) const;
    bool IsTopLevelValue(const QString& caption) const;
    void AddValue(QTreeWidgetItem* parent);
    void MoveValue(int delta);
    void SortLevel(bool ascending);
    void WriteLevelOrder(QTreeWidgetItem* selected, std::vector<TreeOrderInfo>& entries);
    bool m_initialised = false;
};
