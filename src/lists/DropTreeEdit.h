#pragma once

#include <QWidget>

class CDropTreeCombo;

// The text part of a combo tree: shows the chosen path, highlighted while the combo has the
// focus. A click on it commits the drop-down.
class CDropTreeEdit : public QWidget
{
    Q_OBJECT

public:
    explicit CDropTreeEdit(CDropTreeCombo* combo);

    QString Text() const { return m_text; }
    void SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CDropTreeCombo* m_combo;
    QString m_text;
};
