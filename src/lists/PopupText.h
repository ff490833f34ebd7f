#pragma once

#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// A small bordered tip that shows one line of text over another window (for texts cut off where
// they stand). It never takes the focus, shows up after a delay, sizes itself to its text, and
// hides when clicked or when the cursor is over neither the tip nor its parent.
class CPopupText : public QWidget
{
    Q_OBJECT

public:
    // Option bit: keep the right edge when a new text resizes the tip.
    static constexpr unsigned kRightAligned = 0x1;

    CPopupText();
    ~CPopupText() override;

    // Makes the tip a hidden, empty window at `point` owned by `parent` (it goes with the parent).
    bool Create(const QPoint& point, QWidget* parent, unsigned options, int id = 0);

    // Starts the cursor check and shows the tip after `delayMs` (at once for 0).
    void ShowDelayed(int delayMs);
    // Stops both timers and hides the tip.
    void Cancel();
    // Resizes the tip to the text (plus the margins), then keeps it.
    void SetText(const QString& text);
    QString Text() const { return m_text; }

    // Set when the cursor check hid the tip; cleared by ShowDelayed. The owner then knows the
    // tip must be shown again for the same item.
    bool CancelledByCursor() const { return m_cancelledByCursor; }
    bool IsShowPending() const { return m_showTimer.isActive(); }
    bool IsCursorCheckRunning() const { return m_checkTimer.isActive(); }

    // How often the cursor is checked.
    static constexpr int kCursorCheckMs = 200;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnShowTimer();
    void OnCheckTimer();
    void ShowNow();

    QMargins m_margins{4, 4, 4, 4};
    unsigned m_options = 0;
    QString m_text;
    QTimer m_showTimer;
    QTimer m_checkTimer;
    bool m_cancelledByCursor = false;
};

// The program's one tip window. Qt cannot make a widget before the application object exists,
// so it is made on first use: the first drop-down tree creates it with itself as parent, it goes
// with that parent, and the next user creates it again.
extern QPointer<CPopupText> g_popupText;
CPopupText* EnsurePopupText(QWidget* parent);
