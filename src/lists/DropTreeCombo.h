#pragma once

#include "lists/TreeItemInfo.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class CDropTreeEdit;
class CDropTreeList;
class QComboBox;
class QKeyEvent;
class QToolButton;
class QTreeWidgetItem;

// A combo box whose drop-down is a tree, optionally with tri-state check boxes, for hierarchical
// category values. The choice shows as the selected item's path ("parent/child") or its own
// text; owners read it back as text, as a tree item or as the set of ticked items. The
// notifications to the parent are signals.
class CDropTreeCombo : public QWidget
{
    Q_OBJECT

public:
    explicit CDropTreeCombo(QWidget* parent = nullptr);
    ~CDropTreeCombo() override;

    // Takes the place of a dialog's combo box (its geometry or layout place, tab position and
    // object name); the combo box is destroyed. False when there is no such combo box.
    bool ReplaceDlgCombo(QComboBox* combo);
    bool ReplaceDlgCombo(const QString& objectName, QWidget* dialog);

    // Check boxes can only be chosen before the drop-down tree exists (it is made on first use).
    bool SetCreateOption(bool checkBoxes);
    bool HasCheckBoxes() const { return m_checkBoxes; }
    // Whether a double click in the tree commits the drop-down (it does by default).
    void SetCheckBoxes(bool doubleClickCommits);
    void SetDropSize(int width, int height);

    CDropTreeList* GetTree();

    // Items.
    QTreeWidgetItem* AddItem(const QString& text, QTreeWidgetItem* parent = nullptr);
    int SetItemText(QTreeWidgetItem* item, const QString& text);
    int SetItemData(QTreeWidgetItem* item, int value);
    int GetItemData(const QTreeWidgetItem* item) const;
    void DeleteAllItems();
    bool ItemHasChildren(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* GetNextItemInOrder(const QTreeWidgetItem* item) const;
    int GetItemTextChecked(const QTreeWidgetItem* item, QString& text) const;
    void SetItemCheck(QTreeWidgetItem* item, bool tick);
    QTreeWidgetItem* GetFirstCheckedItem();
    QTreeWidgetItem* GetNextCheckedItem(const QTreeWidgetItem* item);
    QTreeWidgetItem* AddPath(const QString& path);

    // Text and paths.
    QString GetText() const;
    QString GetItemPath(const QTreeWidgetItem* item);
    // The item the path leads to; selection and shown text stay as they are.
    QTreeWidgetItem* SetPathText(const QString& path, QTreeWidgetItem* start = nullptr);
    // Selects the item the path leads to and shows the path (also when nothing was found).
    QTreeWidgetItem* SelectPath(const QString& path, QTreeWidgetItem* start = nullptr);
    // As SelectPath, but shows the found item's own text (empty when nothing was found).
    QTreeWidgetItem* SelectPathShowItem(const QString& path, QTreeWidgetItem* start = nullptr);

    // Walks (see CollectTreeSubtree for the order).
    QTreeWidgetItem* FindItemByText(const QString& text, bool ignoreCase, QTreeWidgetItem* start = nullptr);
    QTreeWidgetItem* FindItemByData(int key, QTreeWidgetItem* start = nullptr);
    void CollectSubtree(QTreeWidgetItem* item, QStringList& texts, std::vector<TreeItemInfo>& infos);
    // The ticked and partly ticked items of the walk.
    void CollectItems(QTreeWidgetItem* start, std::vector<TreeItemInfo>& infos);

    // Drop-down.
    void ShowDropDown(bool show);
    bool IsDropped() const { return m_dropped; }
    void OpenDropDown();
    void CommitDropDown();
    // Gives back the selection of the moment the drop-down opened. `lostFocus` first tells the
    // parent cbnKillFocus (the application or the parent window took the attention away).
    void CancelDropDown(bool lostFocus);
    // Where the drop-down opens: below the combo, or above it near the screen's bottom edge;
    // left-aligned, or right-aligned near the screen's right edge.
    static QRect DropDownRect(const QRect& comboOnScreen, const QSize& dropSize, const QRect& screen);

    // Used by the parts of the combo.
    bool HasFocusWithin() const;
    QSize sizeHint() const override;
    bool HandleDropDownKey(QKeyEvent* event);
    void OnClickOutsideDropDown(const QPoint& globalPos);

Q_SIGNALS:
    void cbnSelChange();
    void cbnDblClk();
    void cbnKillFocus();
    void cbnDropDown();
    void cbnSelEndOk();
    void cbnSelEndCancel();
    void dropTreeCheckChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CloseDropDown();
    void UpdateParts();

    std::unique_ptr<CDropTreeList> m_tree;
    CDropTreeEdit* m_display;
    QToolButton* m_button;
    QString m_textOnOpening;
    int m_dropWidth = 200;
    int m_dropHeight = 200;
    bool m_dropped = false;
    bool m_checkBoxes = false;
    bool m_doubleClickCommits = true;
    QWidget* m_hookedWindow = nullptr;
};
