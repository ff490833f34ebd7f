#pragma once

#include <QRect>
#include <QTreeWidget>

class CDropTreeCombo;

// The tree a combo tree drops down. It keeps optional tri-state check boxes consistent between
// parents and children, turns items into path texts ("parent/child") and back, and shows the
// whole text of an item the drop-down cuts off in the program's tip window.
class CDropTreeList : public QTreeWidget
{
    Q_OBJECT

public:
    // Check images of an item: no box, not ticked, ticked, partly ticked.
    enum CheckImage
    {
        NoCheck = 0,
        Unticked = 1,
        Ticked = 2,
        PartlyTicked = 3
    };
    // Modes of SetCheckState.
    enum CheckMode
    {
        CheckTick = 0,
        CheckUntick = 1,
        CheckToggle = 2,
        CheckReapply = 3
    };

    explicit CDropTreeList(CDropTreeCombo* owner);
    ~CDropTreeList() override;

    QChar Separator() const { return m_separator; }
    bool DoubleClickCommits() const { return m_doubleClickCommits; }
    void SetDoubleClickCommits(bool commits) { m_doubleClickCommits = commits; }

    // Tri-state check boxes (all do nothing and answer false while check boxes are off).
    bool HasCheckBoxes() const;
    static int GetCheckImage(const QTreeWidgetItem* item);
    void SetCheckImage(QTreeWidgetItem* item, int image);
    bool IsItemChecked(const QTreeWidgetItem* item) const;
    bool SetCheckState(QTreeWidgetItem* item, int mode);
    void SetSubtreeState(QTreeWidgetItem* item, int image);
    void UpdateAncestorsState(QTreeWidgetItem* item);
    // Ticked items in tree order: partly ticked items are entered, others skipped with their
    // children; the next one is searched from the depth-first successor of `item`.
    QTreeWidgetItem* GetFirstCheckedItem() const;
    QTreeWidgetItem* GetNextCheckedItem(const QTreeWidgetItem* item) const;

    // Paths.
    QString GetItemPath(const QTreeWidgetItem* item) const;
    QString GetSelectedPath() const;
    // First component and the rest after the first separator.
    void SplitPath(const QString& path, QString& first, QString& rest) const;
    QTreeWidgetItem* FindSiblingByText(QTreeWidgetItem* first, const QString& text) const;
    QTreeWidgetItem* FindPath(QTreeWidgetItem* start, const QString& path,
                              QTreeWidgetItem** deepest = nullptr, QString* unmatched = nullptr,
                              QString* rest = nullptr) const;
    QTreeWidgetItem* LookupPath(const QString& path, QTreeWidgetItem* start) const;
    QTreeWidgetItem* SelectItemByPath(const QString& path, QTreeWidgetItem* start);
    QTreeWidgetItem* InsertPath(const QString& path);
    QTreeWidgetItem* InsertItem(const QString& text, QTreeWidgetItem* parent);
    void DeleteAllItems();

    // Item tips.
    void OnTipMouseMove(const QPoint& point);
    QTreeWidgetItem* GetItemTextAt(const QPoint& point, QRect& textRect, QString& text) const;
    bool IsTextFitting(const QRect& textRect) const;
    // The check box of an item in viewport coordinates (empty without one).
    QRect CheckIndicatorRect(const QTreeWidgetItem* item) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTreeWidgetItem* FirstCheckedFrom(QTreeWidgetItem* item) const;

    CDropTreeCombo* m_owner;
    const QChar m_separator{u'/'};
    bool m_doubleClickCommits = true;
    QTreeWidgetItem* m_lastHovered = nullptr;
};
