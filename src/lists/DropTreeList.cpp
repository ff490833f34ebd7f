/*
 * Drives a popup tree whose tick state, selection and hover tips are reported to or controlled by
 * the owning combo. The image number stored on an item is what the tick queries read; Qt's own
 * check state is derived from it for display and hit testing. Path calls share FindPath, and
 * InsertPath continues from the point where that search stopped. User input reaches the combo as
 * signals after the tree has changed, while selecting by path from code emits none of the combo's
 * signals.
 */
#include "lists/DropTreeList.h"

#include "lists/DropTreeCombo.h"
#include "lists/PopupText.h"
#include "lists/TreeItemInfo.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionViewItem>

namespace {
// An item that never had this role set reads as an invalid variant, which converts to 0, the same
// as NoCheck.
constexpr int kImageRole = Qt::UserRole + 1;
// Delay before the tip of a cut-off item shows.
constexpr int kTipDelayMs = 200;
// The tip covers the item's text and this much more on each side.
constexpr int kTipWiden = 3;

// The walk starts at the parent, so an item is not its own ancestor, and a null item gives false.
bool IsAncestorOf(const QTreeWidgetItem* ancestor, const QTreeWidgetItem* item)
{
    for (const QTreeWidgetItem* i = item ? item->parent() : nullptr; i; i = i->parent())
        if (i == ancestor)
            return true;
    return false;
}

// Climbs until some level has a following sibling. With a(b, c) followed by d, starting at c finds
// no sibling, moves up to a and returns d; starting at d returns null.
QTreeWidgetItem* NextSkippingChildren(const QTreeWidgetItem* item)
{
    for (const QTreeWidgetItem* i = item; i; i = i->parent())
        if (QTreeWidgetItem* next = NextSiblingItem(i))
            return next;
    return nullptr;
}
} // namespace

CDropTreeList::CDropTreeList(CDropTreeCombo* owner) : QTreeWidget(nullptr), m_owner(owner)
{
    // As a Qt popup, the widget also receives presses made outside it, which mousePressEvent
    // relies on to close the list.
    setWindowFlags(Qt::Popup);
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, Qt sends move events only while a button is held, and hovering would start
    // no tip.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    EnsurePopupText(this);
}

CDropTreeList::~CDropTreeList() = default;

bool CDropTreeList::HasCheckBoxes() const
{
    return m_owner && m_owner->HasCheckBoxes();
}

int CDropTreeList::GetCheckImage(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kImageRole).toInt() : 0;
}

void CDropTreeList::SetCheckImage(QTreeWidgetItem* item, int image)
{
    if (!item)
        return;
    item->setData(0, kImageRole, image);
    // Indexed by the image number. Slot 0 is filler, because NoCheck fails the range test below
    // and clears the role instead, which is how the rectangle code knows that an item has no box.
    static const Qt::CheckState shown[] = {Qt::Unchecked, Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    if (image >= Unticked && image <= PartlyTicked)
        item->setData(0, Qt::CheckStateRole, shown[image]);
    else
        item->setData(0, Qt::CheckStateRole, QVariant());
}

bool CDropTreeList::IsItemChecked(const QTreeWidgetItem* item) const
{
    return HasCheckBoxes() && GetCheckImage(item) == Ticked;
}

// Applies a mode to one item, then restores consistency below and above it. The signal depends on
// the mode and not on a change, so ticking an already ticked item still emits it, while
// CheckReapply stays silent.
bool CDropTreeList::SetCheckState(QTreeWidgetItem* item, int mode)
{
    if (!HasCheckBoxes() || !item)
        return false;
    int image = GetCheckImage(item);
    switch (mode) {
    case CheckTick:
        image = Ticked;
        break;
    case CheckUntick:
        image = Unticked;
        break;
    // A partly ticked item toggles to unticked, so a second toggle is needed to tick the whole
    // branch. An item without a box keeps none.
    case CheckToggle:
        if (image == Unticked)
            image = Ticked;
        else if (image == Ticked || image == PartlyTicked)
            image = Unticked;
        break;
    default:
        break;
    }
    SetCheckImage(item, image);
    // The item's own image must be stored before this point, because UpdateAncestorsState reads it
    // back as one of the parent's children.
    if (image == Unticked || image == Ticked) {
        for (int i = 0; i < item->childCount(); ++i)
            SetSubtreeState(item->child(i), image);
        UpdateAncestorsState(item);
    } else if (image == PartlyTicked) {
        // A partial mark doesn't say which children are ticked, so they are left alone and only
        // the ancestors are recomputed.
        UpdateAncestorsState(item);
    }
    if (mode == CheckTick || mode == CheckUntick || mode == CheckToggle)
        Q_EMIT m_owner->dropTreeCheckChanged();
    return true;
}

// Overwrites the whole branch, including items that had no box, and emits none of the combo's
// signals; SetCheckState does that once for the entire change.
void CDropTreeList::SetSubtreeState(QTreeWidgetItem* item, int image)
{
    if (!item)
        return;
    SetCheckImage(item, image);
    for (int i = 0; i < item->childCount(); ++i)
        SetSubtreeState(item->child(i), image);
}

// Works from the bottom up, so each parent is computed from children that are already current.
// Children ticked and unticked make the parent partly ticked, which in turn makes the grandparent
// partly ticked. The loop arrives from a child, so `allTicked` is never true merely for lack of
// children.
void CDropTreeList::UpdateAncestorsState(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* parent = item ? item->parent() : nullptr; parent; parent = parent->parent()) {
        bool allTicked = true;
        bool someTicked = false;
        for (int i = 0; i < parent->childCount(); ++i) {
            const int image = GetCheckImage(parent->child(i));
            allTicked = allTicked && image == Ticked;
            someTicked = someTicked || image == Ticked || image == PartlyTicked;
        }
        SetCheckImage(parent, allTicked ? Ticked : (someTicked ? PartlyTicked : Unticked));
    }
}

// An unticked item is passed over with its whole branch, which relies on parents reflecting their
// children. With a partly ticked, a1 unticked and a2 ticked, the search visits a, a1 and a2 and
// returns a2.
QTreeWidgetItem* CDropTreeList::FirstCheckedFrom(QTreeWidgetItem* item) const
{
    while (item) {
        const int image = GetCheckImage(item);
        if (image == Ticked)
            return item;
        if (image == PartlyTicked && item->childCount() > 0)
            item = item->child(0);
        else
            item = NextSkippingChildren(item);
    }
    return nullptr;
}

QTreeWidgetItem* CDropTreeList::GetFirstCheckedItem() const
{
    if (!HasCheckBoxes() || topLevelItemCount() == 0)
        return nullptr;
    return FirstCheckedFrom(topLevelItem(0));
}

QTreeWidgetItem* CDropTreeList::GetNextCheckedItem(const QTreeWidgetItem* item) const
{
    if (!HasCheckBoxes() || !item)
        return nullptr;
    // Starting from the depth-first successor means a ticked parent is followed by its ticked
    // children, so callers receive both.
    return FirstCheckedFrom(NextItemInOrder(item));
}

// Builds the text from the leaf upwards; the item itself adds no separator, so "a/b" has none at
// the end. A null item gives an empty path.
QString CDropTreeList::GetItemPath(const QTreeWidgetItem* item) const
{
    QString path;
    for (const QTreeWidgetItem* i = item; i; i = i->parent())
        path = i == item ? i->text(0) : i->text(0) + m_separator + path;
    return path;
}

QString CDropTreeList::GetSelectedPath() const
{
    return GetItemPath(currentItem());
}

// "a/b/c" gives "a" and "b/c". Both "a" and "a/" give "a" and an empty rest, so one trailing
// separator makes no difference to a lookup.
void CDropTreeList::SplitPath(const QString& path, QString& first, QString& rest) const
{
    const qsizetype at = path.indexOf(m_separator);
    if (at < 0) {
        first = path;
        rest.clear();
        return;
    }
    first = path.left(at);
    rest = path.mid(at + 1);
}

QTreeWidgetItem* CDropTreeList::FindSiblingByText(QTreeWidgetItem* first, const QString& text) const
{
    for (QTreeWidgetItem* i = first; i; i = NextSiblingItem(i))
        if (i->text(0) == text)
            return i;
    return nullptr;
}

// Looks for the first component in `start` and the siblings after it, not among its children. When
// a/b exists, "a/x/y" returns null with `deepest` at a, `unmatched` "x" and `rest` "y". If the
// first component already fails, `deepest` is `start`, which may be null.
QTreeWidgetItem* CDropTreeList::FindPath(QTreeWidgetItem* start, const QString& path,
                                         QTreeWidgetItem** deepest, QString* unmatched, QString* rest) const
{
    QTreeWidgetItem* matched = start;
    QString component;
    QString remaining;
    SplitPath(path, component, remaining);
    QTreeWidgetItem* item = nullptr;
    if (!component.isEmpty()) {
        item = FindSiblingByText(start ? start : topLevelItem(0), component);
        while (item && !remaining.isEmpty()) {
            matched = item;
            // The copy keeps the source text independent of `remaining`, which the same call
            // overwrites.
            SplitPath(QString(remaining), component, remaining);
            item = FindSiblingByText(item->child(0), component);
        }
    }
    if (deepest)
        *deepest = matched;
    if (unmatched)
        *unmatched = item ? QString() : component;
    if (rest)
        *rest = item ? QString() : remaining;
    return item;
}

QTreeWidgetItem* CDropTreeList::LookupPath(const QString& path, QTreeWidgetItem* start) const
{
    return FindPath(start, path);
}

// When the path isn't found, the current item stays as it was.
QTreeWidgetItem* CDropTreeList::SelectItemByPath(const QString& path, QTreeWidgetItem* start)
{
    QTreeWidgetItem* item = LookupPath(path, start);
    if (item)
        setCurrentItem(item);
    return item;
}

// The parent or the tree takes ownership. Ancestors keep their marks although the new child is
// unticked; SetCheckState with CheckReapply on the new item recomputes them.
QTreeWidgetItem* CDropTreeList::InsertItem(const QString& text, QTreeWidgetItem* parent)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    if (HasCheckBoxes())
        SetCheckImage(item, Unticked);
    return item;
}

void CDropTreeList::DeleteAllItems()
{
    // Cleared first because the address of a deleted item could be reused, and a new item would
    // then pass for the one already hovered.
    m_lastHovered = nullptr;
    clear();
}

QTreeWidgetItem* CDropTreeList::InsertPath(const QString& path)
{
    // A path that starts with the separator names no item, so nothing is made for it.
    if (path.isEmpty() || path.startsWith(m_separator))
        return nullptr;
    QTreeWidgetItem* deepest = nullptr;
    QString component;
    QString rest;
    // A path that already exists also returns null, so a null result means that no item was added.
    // Otherwise creation goes on below `deepest`, or at top level when it is null: with a present,
    // "a/b/c" adds b and c and returns c.
    if (FindPath(nullptr, path, &deepest, &component, &rest))
        return nullptr;
    QTreeWidgetItem* last = nullptr;
    QTreeWidgetItem* parent = deepest;
    for (;;) {
        // Empty components ("a//b") make no unnamed items.
        if (!component.isEmpty()) {
            last = InsertItem(component, parent);
            parent = last;
        }
        if (rest.isEmpty())
            break;
        SplitPath(QString(rest), component, rest);
    }
    return last;
}

QRect CDropTreeList::CheckIndicatorRect(const QTreeWidgetItem* item) const
{
    if (!item || !item->data(0, Qt::CheckStateRole).isValid())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = indexFromItem(item);
    option.rect = visualRect(index);
    // The style leaves room for a box only when this feature is set.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.index = index;
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

QTreeWidgetItem* CDropTreeList::GetItemTextAt(const QPoint& point, QRect& textRect, QString& text) const
{
    QTreeWidgetItem* item = itemAt(point);
    if (!item)
        return nullptr;
    const QModelIndex index = indexFromItem(item);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.index = index;
    option.text = item->text(0);
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (item->data(0, Qt::CheckStateRole).isValid())
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    QRect label = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // The style's rectangle is bounded by the column, so it is replaced by the full text width to
    // let IsTextFitting notice an overflow. With a frame margin of 2, a text 100 wide gives 100 +
    // 2 * 3 = 106.
    label.setWidth(fontMetrics().horizontalAdvance(item->text(0)) + 2 * margin);
    // Only the item itself counts, not the blank space to its right.
    if (point.x() < option.rect.left() || point.x() > label.right())
        return nullptr;
    textRect = label;
    text = item->text(0);
    return item;
}

bool CDropTreeList::IsTextFitting(const QRect& textRect) const
{
    // QRect's right edge is the last pixel inside, hence the strict comparison: in a viewport 200
    // wide, a right edge of 199 fits and 200 doesn't.
    return textRect.right() < viewport()->width();
}

void CDropTreeList::OnTipMouseMove(const QPoint& point)
{
    CPopupText* tip = EnsurePopupText(this);
    QRect textRect;
    QString text;
    QTreeWidgetItem* item = GetItemTextAt(point, textRect, text);
    // Moving within the same item must not restart the delay. Blank space counts as a null item,
    // so moving across it does nothing either.
    if (item == m_lastHovered && !tip->CancelledByCursor())
        return;
    tip->Cancel();
    if (item && !IsTextFitting(textRect)) {
        tip->SetText(text);
        const QPoint topLeft = viewport()->mapToGlobal(textRect.topLeft());
        tip->setGeometry(topLeft.x() - kTipWiden, topLeft.y(), textRect.width() + 2 * kTipWiden,
                         textRect.height());
        tip->ShowDelayed(kTipDelayMs);
    }
    m_lastHovered = item;
}

void CDropTreeList::mouseMoveEvent(QMouseEvent* event)
{
    OnTipMouseMove(event->position().toPoint());
    QTreeWidget::mouseMoveEvent(event);
}

void CDropTreeList::mousePressEvent(QMouseEvent* event)
{
    if (g_popupText)
        g_popupText->Cancel();
    // A popup sees the clicks outside it: they close the drop-down.
    if (!rect().contains(mapFromGlobal(event->globalPosition().toPoint()))) {
        m_owner->OnClickOutsideDropDown(event->globalPosition().toPoint());
        return;
    }
    const QPoint point = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(point);
    // A click on the box only toggles it: the selection stays, and cbnSelChange isn't emitted.
    if (item && HasCheckBoxes() && CheckIndicatorRect(item).contains(point)) {
        SetCheckState(item, CheckToggle);
        return;
    }
    // Taken before the base class handles the press, since that call may move the current item.
    QTreeWidgetItem* before = currentItem();
    const bool changes = item && item != before;
    // A click on the branch sign opens or closes the branch only.
    const bool onItem = item && point.x() >= visualItemRect(item).left();
    QTreeWidget::mousePressEvent(event);
    // An ancestor of the chosen item stays open, since closing it would hide the item just picked.
    if (changes) {
        // One branch open at a time: the chosen item opens, the one left closes.
        if (onItem && before && !IsAncestorOf(before, item))
            before->setExpanded(false);
        if (onItem && item->childCount() > 0)
            item->setExpanded(true);
        Q_EMIT m_owner->cbnSelChange();
    }
}

void CDropTreeList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first press of the pair has already gone through mousePressEvent. The signal precedes
    // the commit, so directly connected slots run before CommitDropDown.
    QTreeWidget::mouseDoubleClickEvent(event);
    if (m_doubleClickCommits) {
        Q_EMIT m_owner->cbnDblClk();
        m_owner->CommitDropDown();
    }
}

void CDropTreeList::keyPressEvent(QKeyEvent* event)
{
    // The drop-down holds the keyboard while it is open: the combo's keys are handled here.
    if (m_owner->HandleDropDownKey(event))
        return;
    // Space is consumed even when check boxes are off, so the base class doesn't act on it.
    if (event->key() == Qt::Key_Space) {
        SetCheckState(currentItem(), CheckToggle);
        return;
    }
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() != before)
        Q_EMIT m_owner->cbnSelChange();
}

void CDropTreeList::hideEvent(QHideEvent* event)
{
    QTreeWidget::hideEvent(event);
    if (g_popupText)
        g_popupText->Cancel();
    // Forgotten so that after reopening, the first move over the same item can start its tip
    // again.
    m_lastHovered = nullptr;
    // Closed by the window system (another popup, a lost grab): that is a cancel.
    if (m_owner->IsDropped())
        m_owner->CancelDropDown(true);
}
