// The switchboard of the navigation tree: the selected item's caption and parent choose the
// view of the working pane.
#include "app/GuideView.h"
#include "app/MainFrame.h"
#include "common/ViewRegistry.h"
#include "lists/BitmapTreeCtrl.h"

#include <QTreeWidget>

#include <array>

namespace {

std::array<QPointer<QWidget>, static_cast<size_t>(KeptSlot::Count)> g_keptViews;

} // namespace

QPointer<QWidget>& KeptSlotRef(KeptSlot slot)
{
    return g_keptViews.at(static_cast<size_t>(slot));
}

QWidget* CGuideView::KeptView(KeptSlot slot)
{
    return slot == KeptSlot::None ? nullptr : KeptSlotRef(slot).data();
}

void CGuideView::LeaveWorkingPane(QWidget* view)
{
    // The view that leaves is closed (and deleted): no slot may name it any more.
    QWidget* old = frame->WorkingView();
    if (old == view)
        return;
    for (QPointer<QWidget>& slot : g_keptViews) {
        if (slot == old)
            slot = nullptr;
    }
    frame->SetWorkingView(view);
}

QWidget* CGuideView::ShowViewClass(const QString& className, const QString& moduleName)
{
    QWidget* current = frame->WorkingView();
    if (current && ViewClassOf(current) == className)
        return current;
    QWidget* view = CreateViewByClass(className, moduleName);
    LeaveWorkingPane(view);
    return view;
}

QWidget* CGuideView::ShowKeptView(KeptSlot slot, const QString& className, const QString& moduleName,
                                  bool* reused)
{
    QPointer<QWidget>& kept = KeptSlotRef(slot);
    *reused = true;
    if (kept) {
        QWidget* view = kept;
        LeaveWorkingPane(view);
        return view;
    }
    QWidget* current = frame->WorkingView();
    if (current && ViewClassOf(current) == className) {
        kept = current;
        return current;
    }
    *reused = false;
    QWidget* view = CreateViewByClass(className, moduleName);
    LeaveWorkingPane(view);
    kept = view;
    return view;
}

void CGuideView::RunRule(const NavigationRule& rule, const QString& caption)
{
    const QString className = QString::fromLatin1(rule.viewClass);
    if (rule.slot == KeptSlot::None) {
        ShowViewClass(className, caption);
        return;
    }
    NavigationEntry entry;
    QWidget* view = ShowKeptView(rule.slot, className, caption, &entry.reused);
    entry.call = QString::fromLatin1(rule.entry);
    entry.filter = rule.filter;
    if (auto* target = dynamic_cast<INavigationTarget*>(view))
        target->ApplyNavigation(entry);
}

void CGuideView::CollectSubtreeCaptions(QTreeWidgetItem* item, QStringList* captions)
{
    if (item->childCount() == 0) {
        captions->append(item->text(0));
        return;
    }
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        captions->append(child->text(0));
        if (child->childCount() > 0) {
            QStringList below;
            CollectSubtreeCaptions(child, &below);
            captions->append(below);
        }
    }
}

bool CGuideView::DispatchCategory(QTreeWidgetItem* item, QTreeWidgetItem* parent)
{
    const int id = ItemId(item);
    const TreeParamInfo* found = nullptr;
    for (const TreeParamInfo& row : categoryRows) {
        if (row.treeparametersid != id)
            continue;
        if (row.parentname.isEmpty() ||
            (parent && parent->text(0).compare(row.parentname, Qt::CaseInsensitive) == 0)) {
            found = &row;
            break;
        }
    }
    if (!found)
        return false;
    const TreeParamInfo row = *found;
    NavigationEntry entry;
    entry.dbname = row.dbname;
    entry.value = row.name;
    if (!row.parentname.isEmpty()) {
        entry.values << row.name;
        CollectSubtreeCaptions(item, &entry.values);
    }
    auto is = [&row](const char16_t* name) {
        return row.dbname.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0;
    };
    KeptSlot slot = KeptSlot::Customer;
    QString className = QStringLiteral("CCustomerView");
    entry.call = QStringLiteral("QueryCustomersByValues");
    if (is(u"filetype")) {
        slot = KeptSlot::FileManage;
        className = QStringLiteral("CFileManageView");
        entry.call = QStringLiteral("LoadFiles");
        entry.values.clear();
    } else if (is(u"yingshoutype")) {
        slot = KeptSlot::YingShouRecord;
        className = QStringLiteral("CYingShouRecord");
        entry.call = QStringLiteral("LoadRecords");
        entry.filter = row.treetype == 3 ? 0 : row.treetype == 4 ? 1 : -1;
    } else if (is(u"prepayshoutype")) {
        slot = KeptSlot::PreShouFuAdd;
        className = QStringLiteral("CPreShouFuAddView");
        entry.call = QStringLiteral("LoadRecords");
        entry.filter = row.treetype == 7 ? 0 : row.treetype == 8 ? 1 : -1;
    }
    QWidget* view = ShowKeptView(slot, className, item->text(0), &entry.reused);
    if (auto* target = dynamic_cast<INavigationTarget*>(view))
        target->ApplyNavigation(entry);
    return true;
}

void CGuideView::OnSelChanged()
{
    if (!frame)
        return;
    QTreeWidgetItem* item = navTree->currentItem();
    if (!item)
        return;
    const QString caption = item->text(0).left(1023);
    QTreeWidgetItem* parent = item->parent();
    const QString parentCaption = parent ? parent->text(0) : QString();
    int from = 0;
    for (;;) {
        const NavigationMatch match = MatchNavigationRule(caption, parent != nullptr, parentCaption, from);
        if (!match.rule)
            return;
        if (!match.rule->categoryDispatch) {
            RunRule(*match.rule, caption);
            return;
        }
        if (DispatchCategory(item, parent))
            return;
        from = NavigationRuleIndex(match.rule) + 1;
    }
}
