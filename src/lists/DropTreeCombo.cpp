/*
 * Joins a painted text part, an arrow button and a tree created on first use into one combo box.
 * Key presses and focus changes of the two visible parts reach the combo through its event filter.
 * Opening remembers the selected path; a commit copies the tree's current path into the text part,
 * while a cancel looks the remembered path up again and leaves the text alone. Both close through
 * CloseDropDown, which clears m_dropped and takes the filter off the surrounding window.
 */
#include "lists/DropTreeCombo.h"

#include "lists/DropTreeEdit.h"
#include "lists/DropTreeList.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidgetItem>

CDropTreeCombo::CDropTreeCombo(QWidget* parent)
    : QWidget(parent), m_display(new CDropTreeEdit(this)), m_button(new QToolButton(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the combo lands on the text part, and the filter installed below brings that
    // part's key presses back to HandleDropDownKey.
    setFocusProxy(m_display);
    m_button->setArrowType(Qt::DownArrow);
    // The click that closes the drop-down must not reach the button again and reopen it.
    for (QWidget* w :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(m_display), static_cast<QWidget*>(m_button)})
        w->setAttribute(Qt::WA_NoMouseReplay);
    m_button->setFocusPolicy(Qt::TabFocus);
    m_display->installEventFilter(this);
    m_button->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (m_dropped)
            CommitDropDown();
        else
            OpenDropDown();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (m_dropped && state != Qt::ApplicationActive)
            CancelDropDown(true);
    });
    setMinimumHeight(sizeHint().height());
    resize(sizeHint());
    UpdateParts();
}

CDropTreeCombo::~CDropTreeCombo()
{
    if (m_hookedWindow)
        m_hookedWindow->removeEventFilter(this);
}

bool CDropTreeCombo::ReplaceDlgCombo(QComboBox* combo)
{
    if (!combo || !combo->parentWidget())
        return false;
    QWidget* dialog = combo->parentWidget();
    // The drop-down gets the closed height plus one row per visible item. With a font height of
    // 16, a combo box 24 high and 10 visible items that is 24 + (16 + 4) * 10 = 224.
    const int rowHeight = combo->fontMetrics().height() + 4;
    SetDropSize(std::max(combo->width(), 100),
                combo->height() + rowHeight * std::max(1, combo->maxVisibleItems()));
    // Reparenting comes before the tab order step, as setTabOrder needs both widgets in the same
    // window. It also hides the widget, hence the setVisible(true) further down.
    setParent(dialog);
    setObjectName(combo->objectName());
    setFont(combo->font());
    m_display->setFont(combo->font());
    setToolTip(combo->toolTip());
    setGeometry(combo->geometry());
    // replaceWidget hands back the layout item that held the combo box, and the caller has to
    // delete it. Without a layout the copied geometry alone places the widget.
    if (QLayout* layout = dialog->layout()) {
        // replaceWidget finds the combo box in nested layouts as well.
        delete layout->replaceWidget(combo, this, Qt::FindChildrenRecursively);
    }
    QWidget::setTabOrder(combo, this);
    setVisible(true);
    combo->hide();
    combo->deleteLater();
    return true;
}

bool CDropTreeCombo::ReplaceDlgCombo(const QString& objectName, QWidget* dialog)
{
    return dialog && ReplaceDlgCombo(dialog->findChild<QComboBox*>(objectName));
}

bool CDropTreeCombo::SetCreateOption(bool checkBoxes)
{
    if (checkBoxes != m_checkBoxes && m_tree)
        return false;
    m_checkBoxes = checkBoxes;
    return true;
}

// Concerns double clicks only and leaves m_checkBoxes alone. The value is kept as well as passed
// on, so a tree created later gets it from GetTree.
void CDropTreeCombo::SetCheckBoxes(bool doubleClickCommits)
{
    m_doubleClickCommits = doubleClickCommits;
    if (m_tree)
        m_tree->SetDoubleClickCommits(doubleClickCommits);
}

void CDropTreeCombo::SetDropSize(int width, int height)
{
    m_dropWidth = width;
    m_dropHeight = height;
}

// Even a plain lookup creates the tree through this call, and after that SetCreateOption can no
// longer change the mode.
CDropTreeList* CDropTreeCombo::GetTree()
{
    if (!m_tree) {
        m_tree = std::make_unique<CDropTreeList>(this);
        m_tree->SetDoubleClickCommits(m_doubleClickCommits);
        m_tree->setFont(font());
        m_tree->resize(m_dropWidth, m_dropHeight);
    }
    return m_tree.get();
}

QTreeWidgetItem* CDropTreeCombo::AddItem(const QString& text, QTreeWidgetItem* parent)
{
    return GetTree()->InsertItem(text, parent);
}

int CDropTreeCombo::SetItemText(QTreeWidgetItem* item, const QString& text)
{
    if (!item)
        return -1;
    item->setText(0, text);
    return 0;
}

int CDropTreeCombo::SetItemData(QTreeWidgetItem* item, int value)
{
    if (!item)
        return -1;
    SetTreeItemData(item, value);
    return 0;
}

int CDropTreeCombo::GetItemData(const QTreeWidgetItem* item) const
{
    return GetTreeItemData(item);
}

void CDropTreeCombo::DeleteAllItems()
{
    GetTree()->DeleteAllItems();
}

bool CDropTreeCombo::ItemHasChildren(const QTreeWidgetItem* item) const
{
    return item && item->childCount() > 0;
}

QTreeWidgetItem* CDropTreeCombo::GetNextItemInOrder(const QTreeWidgetItem* item) const
{
    return NextItemInOrder(item);
}

int CDropTreeCombo::GetItemTextChecked(const QTreeWidgetItem* item, QString& text) const
{
    text = item ? item->text(0) : QString();
    return text.isEmpty() ? -1 : 0;
}

// A box already in the wanted state is reapplied. A partly ticked box matches neither test, so it
// is set outright: CheckTick for true, CheckUntick for false.
void CDropTreeCombo::SetItemCheck(QTreeWidgetItem* item, bool tick)
{
    CDropTreeList* tree = GetTree();
    const int image = CDropTreeList::GetCheckImage(item);
    if ((tick && image == CDropTreeList::Ticked) || (!tick && image == CDropTreeList::Unticked))
        tree->SetCheckState(item, CDropTreeList::CheckReapply);
    else
        tree->SetCheckState(item, tick ? CDropTreeList::CheckTick : CDropTreeList::CheckUntick);
}

QTreeWidgetItem* CDropTreeCombo::GetFirstCheckedItem()
{
    return GetTree()->GetFirstCheckedItem();
}

QTreeWidgetItem* CDropTreeCombo::GetNextCheckedItem(const QTreeWidgetItem* item)
{
    return GetTree()->GetNextCheckedItem(item);
}

QTreeWidgetItem* CDropTreeCombo::AddPath(const QString& path)
{
    return path.isEmpty() ? nullptr : GetTree()->InsertPath(path);
}

QString CDropTreeCombo::GetText() const
{
    return m_display->Text();
}

QString CDropTreeCombo::GetItemPath(const QTreeWidgetItem* item)
{
    return GetTree()->GetItemPath(item);
}

QTreeWidgetItem* CDropTreeCombo::SetPathText(const QString& path, QTreeWidgetItem* start)
{
    return GetTree()->LookupPath(path, start);
}

// cbnSelChange goes out on every call, also when the path leads nowhere or the item was selected
// already.
QTreeWidgetItem* CDropTreeCombo::SelectPath(const QString& path, QTreeWidgetItem* start)
{
    QTreeWidgetItem* item = GetTree()->SelectItemByPath(path, start);
    m_display->SetText(path);
    update();
    Q_EMIT cbnSelChange();
    return item;
}

QTreeWidgetItem* CDropTreeCombo::SelectPathShowItem(const QString& path, QTreeWidgetItem* start)
{
    QTreeWidgetItem* item = GetTree()->SelectItemByPath(path, start);
    m_display->SetText(item ? item->text(0) : QString());
    update();
    Q_EMIT cbnSelChange();
    return item;
}

QTreeWidgetItem* CDropTreeCombo::FindItemByText(const QString& text, bool ignoreCase, QTreeWidgetItem* start)
{
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const TreeItemInfo& entry : CollectTreeFrom(GetTree(), start))
        if (entry.text.compare(text, cs) == 0)
            return entry.item;
    return nullptr;
}

QTreeWidgetItem* CDropTreeCombo::FindItemByData(int key, QTreeWidgetItem* start)
{
    for (const TreeItemInfo& entry : CollectTreeFrom(GetTree(), start))
        if (entry.data == key)
            return entry.item;
    return nullptr;
}

// Appends to both lists in step and keeps what they held. Only the copies lose their data; the
// tree items keep theirs.
void CDropTreeCombo::CollectSubtree(QTreeWidgetItem* item, QStringList& texts,
                                    std::vector<TreeItemInfo>& infos)
{
    std::vector<TreeItemInfo> entries;
    CollectTreeSubtree(item, entries);
    for (TreeItemInfo& entry : entries) {
        texts.append(entry.text);
        entry.data = 0; // this walk reads texts only
        infos.push_back(entry);
    }
}

void CDropTreeCombo::CollectItems(QTreeWidgetItem* start, std::vector<TreeItemInfo>& infos)
{
    for (const TreeItemInfo& entry : CollectTreeFrom(GetTree(), start)) {
        const int image = CDropTreeList::GetCheckImage(entry.item);
        if (image == CDropTreeList::Ticked || image == CDropTreeList::PartlyTicked)
            infos.push_back(entry);
    }
}

// Take a 150 x 24 combo at (1800, 1000), a 200 x 200 drop-down and a 1920 x 1080 screen at (0, 0).
// 1800 + 200 passes 1920, so left becomes 1800 + 150 - 200 = 1750; 1024 + 200 passes 1080, so top
// becomes 1000 - 200 = 800.
QRect CDropTreeCombo::DropDownRect(const QRect& comboOnScreen, const QSize& dropSize, const QRect& screen)
{
    int left = comboOnScreen.left();
    if (left + dropSize.width() > screen.x() + screen.width())
        left = comboOnScreen.x() + comboOnScreen.width() - dropSize.width();
    int top = comboOnScreen.y() + comboOnScreen.height();
    if (top + dropSize.height() > screen.y() + screen.height())
        top = comboOnScreen.top() - dropSize.height();
    return QRect(QPoint(left, top), dropSize);
}

void CDropTreeCombo::ShowDropDown(bool show)
{
    if (show && !m_dropped)
        OpenDropDown();
    else if (!show && m_dropped)
        CloseDropDown();
}

void CDropTreeCombo::OpenDropDown()
{
    if (m_dropped)
        return;
    CDropTreeList* tree = GetTree();
    // The text part becomes the window's focus widget first, so that the keyboard returns to it
    // when the window is activated again after closing.
    m_display->setFocus();
    const QRect onScreen(mapToGlobal(QPoint(0, 0)), size());
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(onScreen.topLeft(), QSize(4096, 4096));
    tree->setGeometry(DropDownRect(onScreen, QSize(m_dropWidth, m_dropHeight), area));
    m_textOnOpening = tree->GetSelectedPath();
    // Set before the tree is shown, so that events arriving during show and activation already
    // find the drop-down open.
    m_dropped = true;
    tree->show();
    tree->raise();
    tree->activateWindow();
    tree->setFocus();
    Q_EMIT cbnDropDown();
    // Moving or resizing the window the combo sits in closes the drop-down.
    m_hookedWindow = window();
    if (m_hookedWindow)
        m_hookedWindow->installEventFilter(this);
    UpdateParts();
}

void CDropTreeCombo::CloseDropDown()
{
    // Cleared first: hiding the tree and activating the window can bring in further events, and a
    // CancelDropDown called from them then returns at once.
    m_dropped = false;
    if (m_hookedWindow) {
        m_hookedWindow->removeEventFilter(this);
        m_hookedWindow = nullptr;
    }
    if (m_tree) {
        m_tree->hide();
        // The keyboard goes back to the window the combo is in (a second Esc closes it), unless
        // the user went on to another window or program.
        const QWidget* active = QApplication::activeWindow();
        if ((!active || active == m_tree.get() || active == window()) && window()->isVisible() &&
            QGuiApplication::applicationState() == Qt::ApplicationActive)
            window()->activateWindow();
    }
    UpdateParts();
}

// Tests m_tree directly, so a click on the text part does not create a tree. With the drop-down
// closed, a current item's path is still copied and cbnSelEndOk sent.
void CDropTreeCombo::CommitDropDown()
{
    if (m_tree && m_tree->currentItem()) {
        m_display->SetText(m_tree->GetSelectedPath());
        update();
        Q_EMIT cbnSelEndOk();
    }
    if (m_dropped)
        CloseDropDown();
}

void CDropTreeCombo::CancelDropDown(bool lostFocus)
{
    if (!m_dropped)
        return;
    if (lostFocus)
        Q_EMIT cbnKillFocus();
    CDropTreeList* tree = GetTree();
    // An empty remembered path that finds no item brings back the state without a current item.
    if (!tree->SelectItemByPath(m_textOnOpening, nullptr) && m_textOnOpening.isEmpty())
        tree->setCurrentItem(nullptr);
    Q_EMIT cbnSelEndCancel();
    CloseDropDown();
}

QSize CDropTreeCombo::sizeHint() const
{
    return QSize(150, m_display->fontMetrics().height() + 8);
}

bool CDropTreeCombo::HasFocusWithin() const
{
    return hasFocus() || m_display->hasFocus() || m_button->hasFocus();
}

// True means the key is used up, and eventFilter then keeps it from the widget. While closed, only
// Alt+Down and F4 are taken; Tab, Enter and Escape pass on.
bool CDropTreeCombo::HandleDropDownKey(QKeyEvent* event)
{
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (!m_dropped) {
        if ((alt && key == Qt::Key_Down) || key == Qt::Key_F4) {
            OpenDropDown();
            return true;
        }
        return false;
    }
    if ((alt && key == Qt::Key_Up) || key == Qt::Key_F4 || key == Qt::Key_Return || key == Qt::Key_Enter) {
        CommitDropDown();
        return true;
    }
    if (key == Qt::Key_Escape) {
        CancelDropDown(false);
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        CommitDropDown();
        const bool backwards = key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // The search starts from the combo going backwards and from the button going forwards, and
        // skips the combo's own parts. The focus chain is a ring, so the limit of 256 steps ends
        // the search when no widget fits.
        QWidget* next = backwards ? previousInFocusChain() : m_button->nextInFocusChain();
        for (int guard = 0; next && guard < 256; ++guard) {
            if (next != this && !isAncestorOf(next) && next->isVisibleTo(window()) && next->isEnabled() &&
                (next->focusPolicy() & Qt::TabFocus))
                break;
            next = backwards ? next->previousInFocusChain() : next->nextInFocusChain();
        }
        if (next)
            next->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    return false;
}

void CDropTreeCombo::OnClickOutsideDropDown(const QPoint& globalPos)
{
    // The drop button and the display commit, as their clicks do while the drop-down is open.
    const QRect button(m_button->mapToGlobal(QPoint(0, 0)), m_button->size());
    const QRect display(m_display->mapToGlobal(QPoint(0, 0)), m_display->size());
    if (button.contains(globalPos) || display.contains(globalPos))
        CommitDropDown();
    else
        CancelDropDown(true);
}

bool CDropTreeCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_hookedWindow && m_dropped &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
         event->type() == QEvent::NonClientAreaMouseButtonPress)) {
        // This also takes the filter off the window. Returning false lets the window still handle
        // the event itself.
        CancelDropDown(true);
        return false;
    }
    if ((watched == m_display || watched == m_button) && event->type() == QEvent::KeyPress) {
        if (HandleDropDownKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    // The text part's highlight depends on the button's focus too, so it is repainted when either
    // gains or loses it.
    if ((watched == m_display || watched == m_button) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_display->update();
    return QWidget::eventFilter(watched, event);
}

void CDropTreeCombo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateParts();
}

// The button is as wide as a scroll bar and the text part gets the rest: 133 of 150 with an extent
// of 17, and 0 rather than a negative width in a very narrow combo.
void CDropTreeCombo::UpdateParts()
{
    const int buttonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_button->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
    m_display->setGeometry(0, 0, std::max(0, width() - buttonWidth), height());
    m_display->update();
    m_button->update();
    update();
}
