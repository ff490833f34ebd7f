#pragma once

#include "common/DesignerItem.h"
#include "common/LayoutRect.h"
#include "common/MultiRectTracker.h"

#include <QDialog>
#include <QMap>
#include <QPointer>

#include <memory>
#include <vector>

class QMenu;

// Commands of the designer's context menu "位置设置".
enum DesignerCommand
{
    ID_ALIGN_LEFT = 32941,
    ID_ALIGN_RIGHT = 32942,
    ID_ALIGN_TOP = 32943,
    ID_ALIGN_BOTTOM = 32944,
    ID_SAME_SIZE = 32945,
    ID_SAME_WIDTH = 32946,
    ID_SAME_HEIGHT = 32947,
    ID_RESTORE_DEFAULT = 32952,
    ID_SAME_AS_ADMIN = 32953,
};

// Base of the form-layout designers: a dialog that carries the same field controls as its form
// (registered by control id) and lets the user select them with clicks and bands (Ctrl adds),
// drag them, resize one by its handles, nudge the selection by 5 pixels with the arrow keys and
// align it to the anchor through the context menu. Nothing snaps to the grid.
class CDialogMoveControl : public QDialog
{
    Q_OBJECT

public:
    CDialogMoveControl(std::vector<ColumnFieldInfo> fieldList, QWidget* parent = nullptr);
    ~CDialogMoveControl() override;

    std::vector<std::unique_ptr<CDesignerItem>> items;
    CMultiRectTracker tracker;
    bool designMode = false;
    int gridStepX = 5;
    int gridStepY = 5;
    bool showGrid = true;
    std::vector<ColumnFieldInfo> fields;

    // The controls of the designer's template, by id.
    void RegisterControl(int id, QWidget* control);
    QWidget* Control(int id) const;
    // Moves a control (missing ids are skipped).
    void MoveControl(int id, const QRect& rect);

    void BuildItems();
    virtual void OnInitDialog();
    void SetDesignMode(bool on);
    void ShowDesignItems(bool on);

    // Mouse work, in client coordinates; the widget's mouse events call these.
    void OnLButtonDown(const QPoint& point, bool ctrl);
    void OnMouseMove(const QPoint& point);
    void OnLButtonUp(const QPoint& point);
    // Esc or the right button while dragging: every control stays where it was.
    void CancelTracking();
    bool IsTracking() const { return m_mode != Idle; }
    // Arrow keys nudge the selection by 5 pixels; false for any other key.
    bool OnKeyDown(int key);
    void OnAlignCommand(int command);
    // Runs a command of the context menu (align commands and the two of the concrete designer).
    void RunCommand(int command);
    // The context menu "位置设置" (owned by the caller).
    QMenu* BuildContextMenu(QWidget* parent);

    virtual void OnRestoreDefault() {}
    virtual void OnSameAsAdministrator() {}

    // Pixel spacing of the grid dots (the grid steps are in dialog units).
    QSize GridSpacing() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    bool m_initialised = false;

private:
    enum Mode
    {
        Idle,
        Band,
        Moving,
        Resizing
    };
    void ApplyTrackedRects();
    void Repaint();

    class Overlay;
    QMap<int, QPointer<QWidget>> m_controls;
    Overlay* m_overlay = nullptr;
    Mode m_mode = Idle;
    QPoint m_start;
    QPoint m_last;
    bool m_moved = false;
    int m_hit = -1;
    std::vector<QRect> m_working; // copies of the selected rectangles while dragging
    QRect m_band;
};
