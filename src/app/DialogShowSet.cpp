/*
 * Offers navigation and category rows as a check tree and turns the ticks back into a list of ids.
 * OnInitDialog builds the tree through BuildItems and PlaceRows, then CheckShownItems sets the
 * ticks; OnButtonOk walks the tree and replaces showRows. That vector is both input and result, so
 * its former content is gone after OK.
 */
#include "app/DialogShowSet.h"

#include "app/GuideData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

CDialogShowSet::CDialogShowSet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("显示界面设置"));
    auto* label = new QLabel(QStringLiteral("勾选需要的内容"), this);
    label->setFont(QFont(QStringLiteral("Arial"), 12));
    treeCombo = new QTreeWidget(this);
    treeCombo->setHeaderHidden(true);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(ok, &QPushButton::clicked, this, &CDialogShowSet::OnButtonOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(treeCombo);
    layout->addLayout(buttons);
    resize(320, 420);
}

void CDialogShowSet::showEvent(QShowEvent* event)
{
    // A second build would clear the tree and lose the user's ticks when the dialog is shown
    // again.
    if (!initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

bool CDialogShowSet::OnInitDialog()
{
    initialised = true;
    treeCombo->clear();
    // In this mode showRows does not limit the items, it names the ticked ones, so checkedIds is
    // derived from it and any value set by the caller is dropped.
    if (rightsMode) {
        BuildItems(false);
        checkedIds.clear();
        for (const ModuleShowInfo& row : showRows)
            checkedIds.push_back(row.treeid);
    } else {
        BuildItems(true);
    }
    CheckShownItems();
    return true;
}

// Searches depth first from top to bottom and returns the first match, ignoring case, or null.
// Children are pushed in reverse so that the first one is popped first.
QTreeWidgetItem* CDialogShowSet::FindItemByText(const QString& text) const
{
    std::vector<QTreeWidgetItem*> stack;
    for (int i = treeCombo->topLevelItemCount() - 1; i >= 0; --i)
        stack.push_back(treeCombo->topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        if (item->text(0).compare(text, Qt::CaseInsensitive) == 0)
            return item;
        for (int i = item->childCount() - 1; i >= 0; --i)
            stack.push_back(item->child(i));
    }
    return nullptr;
}

void CDialogShowSet::PlaceRows(int treeType, const QString& moduleCaption, bool allowedOnly,
                               bool keepWithoutModule)
{
    // Without its module item the whole type is left out, unless keepWithoutModule lets its rows
    // stand at the top level.
    QTreeWidgetItem* module = nullptr;
    if (!moduleCaption.isEmpty()) {
        module = FindItemByText(moduleCaption);
        if (!module && !keepWithoutModule)
            return;
    }
    for (const TreeParamInfo& row : GuideLoadTreeParamsByType(treeType)) {
        if (allowedOnly && std::none_of(showRows.begin(), showRows.end(), [&row](const ModuleShowInfo& m) {
                return m.treeid == row.treeparametersid;
            }))
            continue;
        const QString parentName = row.parentname.trimmed();
        QTreeWidgetItem* parent = nullptr;
        // A named parent must already be in the tree. If it is not found, the row goes to the top
        // level, not under the module.
        if (!parentName.isEmpty())
            parent = FindItemByText(parentName);
        else if (!moduleCaption.isEmpty())
            parent = module;
        auto* item = new QTreeWidgetItem(QStringList{row.name});
        // With the automatic tri-state, ticking a parent ticks its children, and a parent shows a
        // partial state when only some of them are ticked.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, Qt::UserRole, row.treeparametersid);
        if (parent)
            parent->addChild(item);
        else
            treeCombo->addTopLevelItem(item);
    }
}

void CDialogShowSet::BuildItems(bool allowedOnly)
{
    // These types come first because the later calls can find a module caption only among items
    // already placed.
    for (int type = 14; type <= 17; ++type)
        PlaceRows(type, QString(), allowedOnly, false);
    // Only in rights mode do these rows stay when their module item is absent.
    PlaceRows(0, QStringLiteral("客户管理"), allowedOnly, !allowedOnly);
    PlaceRows(2, QStringLiteral("文档管理"), allowedOnly, false);
    PlaceRows(3, QStringLiteral("财务管理"), allowedOnly, false);
    PlaceRows(4, QStringLiteral("财务管理"), allowedOnly, false);
    PlaceRows(7, QStringLiteral("预收预付"), allowedOnly, false);
    PlaceRows(8, QStringLiteral("预收预付"), allowedOnly, false);
}

void CDialogShowSet::CheckShownItems()
{
    std::vector<QTreeWidgetItem*> stack;
    for (int i = treeCombo->topLevelItemCount() - 1; i >= 0; --i)
        stack.push_back(treeCombo->topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        const int id = item->data(0, Qt::UserRole).toInt();
        // Only leaves are ticked, and the parents follow by themselves. With ids 5 and 6, where 5
        // is the parent of 6 and 7, ticking 5 directly would tick 7 as well.
        if (item->childCount() == 0 &&
            std::find(checkedIds.begin(), checkedIds.end(), id) != checkedIds.end())
            item->setCheckState(0, Qt::Checked);
        for (int i = item->childCount() - 1; i >= 0; --i)
            stack.push_back(item->child(i));
    }
}

void CDialogShowSet::OnButtonOk()
{
    showRows.clear();
    std::vector<QTreeWidgetItem*> stack;
    // The walk starts at the children, so top-level items never enter the result.
    for (int i = treeCombo->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* top = treeCombo->topLevelItem(i);
        for (int j = top->childCount() - 1; j >= 0; --j)
            stack.push_back(top->child(j));
    }
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        // A partial state counts as chosen, so the parents of a ticked item are returned with it.
        if (item->checkState(0) != Qt::Unchecked)
            showRows.push_back({0, 0, item->data(0, Qt::UserRole).toInt(), 1});
        for (int i = item->childCount() - 1; i >= 0; --i)
            stack.push_back(item->child(i));
    }
    // Sorting must come first because unique removes only neighbouring duplicates: 7, 3, 7 becomes
    // 3, 7, 7 and then 3, 7.
    std::stable_sort(showRows.begin(), showRows.end(),
                     [](const ModuleShowInfo& a, const ModuleShowInfo& b) { return a.treeid < b.treeid; });
    showRows.erase(
        std::unique(showRows.begin(), showRows.end(),
                    [](const ModuleShowInfo& a, const ModuleShowInfo& b) { return a.treeid == b.treeid; }),
        showRows.end());
    accept();
}
