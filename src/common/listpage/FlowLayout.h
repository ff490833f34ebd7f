#pragma once

#include <QLayout>
#include <QList>

// A layout that places its items left to right and starts a new line when the next item does
// not fit, so a strip of controls never runs under its neighbours when the pane is narrow.
// An item may ask for a line of its own start (BreakBefore) and may take what is left of its
// line (Stretch); such an item asks for the width of its text (within bounds) and wraps it by the
// height it asks for at the width it gets. Items of one line are centred vertically.
class CFlowLayout final : public QLayout
{
public:
    enum ItemFlag
    {
        Plain = 0,
        BreakBefore = 1,
        Stretch = 2,
    };

    explicit CFlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~CFlowLayout() override;

    void addItem(QLayoutItem* item) final override;
    // Adds a widget with its flags.
    void AddWidget(QWidget* widget, int flags = Plain);

    int count() const final override;
    QLayoutItem* itemAt(int index) const final override;
    QLayoutItem* takeAt(int index) final override;
    Qt::Orientations expandingDirections() const final override;
    bool hasHeightForWidth() const final override;
    int heightForWidth(int width) const final override;
    QSize minimumSize() const final override;
    QSize sizeHint() const final override;
    void setGeometry(const QRect& rect) final override;

private:
    struct Entry
    {
        QLayoutItem* item;
        int flags;
    };
    // Lays the items out in rect (when place) and returns the height used.
    int Arrange(const QRect& rect, bool place) const;

    QList<Entry> m_entries;
};
