// The switchboard of the navigation tree: the selected item's caption and parent choose the
// view of the working pane.
#include "app/GuideView.h"
#include "app/MainFrame.h"
#include "common/ModulePlaceholder.h"
#include "common/ViewRegistry.h"
#include "lists/BitmapTreeCtrl.h"

#include <QTreeWidget>

#include <array>

namespace {

// Indexed by the KeptSlot value and shared by the whole program. A QPointer turns null by itself
// when its widget is destroyed, so a slot does not dangle.
std::array<QPointer<QWidget>, static_cast<size_t>(KeptSlot::Count)> g_keptViews;

// What a stand-in page says under an item that opens no view of its own.
QString NoPageOfItsOwnText()
{
    return QStringLiteral("此项没有单独的页面");
}

// The rule an item matches, past the category dispatch (null when none).
const NavigationRule* ViewRuleOf(QTreeWidgetItem* item)
{
    QTreeWidgetItem* parent = item->parent();
    int from = 0;
    for (;;) {
        const NavigationMatch match =
            MatchNavigationRule(item->text(0), parent != nullptr, parent ? parent->text(0) : QString(), from);
        if (!match.rule || match.rule->viewClass)
            return match.rule;
        // Goes on behind the rule just skipped. Searching from the same index again would find the
        // same rule and never end.
        from = NavigationRuleIndex(match.rule) + 1;
    }
}

// A stand-in page in the working pane carries the caption of the item just selected.
void ShowItemOnPlaceholder(QWidget* view, const QString& caption)
{
    if (auto* page = qobject_cast<CModulePlaceholder*>(view))
        page->ShowItem(caption);
}

} // namespace

QPointer<QWidget>& KeptSlotRef(KeptSlot slot)
{
    return g_keptViews.at(static_cast<size_t>(slot));
}

// None stands for no slot and is answered here, before the array is indexed.
QWidget* CGuideView::KeptView(KeptSlot slot)
{
    return slot == KeptSlot::None ? nullptr : KeptSlotRef(slot).data();
}

void CGuideView::LeaveWorkingPane(QWidget* view)
{
    // The view that leaves is closed (and deleted): no slot may name it any more.
    QWidget* old = frame->WorkingView();
    // Showing the view that is already in the pane must change nothing; going on would clear the
    // slot of a view that stays in use.
    if (old == view)
        return;
    // The slots are cleared before SetWorkingView closes the old view. With no old view the test
    // matches just the empty slots.
    for (QPointer<QWidget>& slot : g_keptViews) {
        if (slot == old)
            slot = nullptr;
    }
    frame->SetWorkingView(view);
}

QWidget* CGuideView::ShowViewClass(const QString& className, const QString& caption)
{
    QWidget* current = frame->WorkingView();
    if (current && ViewClassOf(current) == className)
        return current;
    QWidget* view = CreateViewByClass(className, caption);
    LeaveWorkingPane(view);
    return view;
}

// Looks for the view in three places: the slot, then the working pane if its view has the right
// class, then a newly created one. In the last case *reused becomes false, which tells the view
// through its entry that it is fresh.
QWidget* CGuideView::ShowKeptView(KeptSlot slot, const QString& className, const QString& caption,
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
        // The slot adopts a view that came into the pane without it, for example through
        // ShowViewClass, instead of opening a second one of the same class.
        kept = current;
        return current;
    }
    *reused = false;
    QWidget* view = CreateViewByClass(className, caption);
    LeaveWorkingPane(view);
    kept = view;
    return view;
}

// A rule without a slot just shows its view. A rule with a slot also hands the view an entry with
// the call and filter to run, after the view is in the pane.
void CGuideView::RunRule(const NavigationRule& rule, const QString& caption)
{
    const QString className = QString::fromLatin1(rule.viewClass);
    if (rule.slot == KeptSlot::None) {
        ShowItemOnPlaceholder(ShowViewClass(className, caption), caption);
        return;
    }
    NavigationEntry entry;
    QWidget* view = ShowKeptView(rule.slot, className, caption, &entry.reused);
    ShowItemOnPlaceholder(view, caption);
    entry.call = QString::fromLatin1(rule.entry);
    entry.filter = rule.filter;
    if (auto* target = dynamic_cast<INavigationTarget*>(view))
        target->ApplyNavigation(entry);
}

// Appends the captions below an item, parents before children, without the item's own; a leaf
// gives its own caption instead. For A with children B and C, and D below C, the result is B, C,
// D.
void CGuideView::CollectSubtreeCaptions(QTreeWidgetItem* item, QStringList* captions)
{
    if (item->childCount() == 0) {
        captions->append(item->text(0));
        return;
    }
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        captions->append(child->text(0));
        // A leaf child must not be passed down: it would add its own caption a second time.
        if (child->childCount() > 0) {
            QStringList below;
            CollectSubtreeCaptions(child, &below);
            captions->append(below);
        }
    }
}

// Opens the view for a category row, or returns false so that OnSelChanged tries later rules. The
// id alone does not decide: a row with a parentname also needs the item's parent to carry that
// caption, while a root row matches wherever its item sits.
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
    // Copied because found points into categoryRows; a reload of that vector while the view is
    // opened would leave the pointer dangling.
    const TreeParamInfo row = *found;
    NavigationEntry entry;
    entry.dbname = row.dbname;
    entry.value = row.name;
    // A root row passes no list of values. A lower one passes its own name followed by the
    // captions of its subtree, or by its own caption when it is a leaf.
    if (!row.parentname.isEmpty()) {
        entry.values << row.name;
        CollectSubtreeCaptions(item, &entry.values);
    }
    auto is = [&row](const char16_t* name) {
        return row.dbname.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0;
    };
    // The customer view is the fallback for any dbname that is not one of the three tested below.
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
        // The treetype picks the side within the same view: 3 gives filter 0, 4 gives 1, and
        // anything else gives -1. The prepayment branch does the same with 7 and 8.
        entry.filter = row.treetype == 3 ? 0 : row.treetype == 4 ? 1 : -1;
    } else if (is(u"prepayshoutype")) {
        slot = KeptSlot::PreShouFuAdd;
        className = QStringLiteral("CPreShouFuAddView");
        entry.call = QStringLiteral("LoadRecords");
        entry.filter = row.treetype == 7 ? 0 : row.treetype == 8 ? 1 : -1;
    }
    QWidget* view = ShowKeptView(slot, className, item->text(0), &entry.reused);
    ShowItemOnPlaceholder(view, item->text(0));
    if (auto* target = dynamic_cast<INavigationTarget*>(view))
        target->ApplyNavigation(entry);
    return true;
}

// Marked department and appraisal items come first, since their captions are free text that could
// match a rule by chance. After that the first rule that takes the item wins, and an item no rule
// takes leaves the pane's view in place.
void CGuideView::OnSelChanged()
{
    if (!frame)
        return;
    const QList<QTreeWidgetItem*> selected = navTree->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = selected.front();
    const QString caption = item->text(0).left(1023);
    if (DispatchDepartment(item))
        return;
    QTreeWidgetItem* parent = item->parent();
    const QString parentCaption = parent ? parent->text(0) : QString();
    int from = 0;
    for (;;) {
        const NavigationMatch match = MatchNavigationRule(caption, parent != nullptr, parentCaption, from);
        if (!match.rule) {
            FollowSelectionOnPlaceholder(item);
            return;
        }
        if (!match.rule->categoryDispatch) {
            RunRule(*match.rule, caption);
            return;
        }
        if (DispatchCategory(item, parent))
            return;
        // DispatchCategory found no matching row, so the search resumes with the next rule instead
        // of giving up.
        from = NavigationRuleIndex(match.rule) + 1;
    }
}

void CGuideView::FollowSelectionOnPlaceholder(QTreeWidgetItem* item)
{
    // An item that opens no view leaves the working pane as it is. A stand-in page there follows
    // the selection all the same, so it never shows the caption of another item: it names the
    // module of the nearest item above that opens a view, while that view is not built.
    auto* page = qobject_cast<CModulePlaceholder*>(frame->WorkingView());
    if (!page)
        return;
    QString note = NoPageOfItsOwnText();
    // Stops at the nearest ancestor that has a view rule, even if that view is registered; the
    // note then keeps its default text.
    for (QTreeWidgetItem* above = item->parent(); above; above = above->parent()) {
        if (const NavigationRule* rule = ViewRuleOf(above)) {
            const QString className = QString::fromLatin1(rule->viewClass);
            if (!IsViewClassRegistered(className))
                note = ModuleNotBuiltText(ViewClassModule(className));
            break;
        }
    }
    page->ShowItem(item->text(0), note);
}
