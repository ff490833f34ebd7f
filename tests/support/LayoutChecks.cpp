#include "support/LayoutChecks.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace {

QString Name(const QWidget* w)
{
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (const auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (const auto* c = qobject_cast<const QComboBox*>(w))
        text = c->currentText();
    return QStringLiteral("%1\"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text);
}

// A push button is cut when its text does not fit (the style's wide margins may go); any other
// control when it is narrower than its minimum size hint, unless its policy lets it be cut.
bool IsCut(const QWidget* w)
{
    if (w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
        return false;
    if (const auto* button = qobject_cast<const QPushButton*>(w))
        return button->fontMetrics().horizontalAdvance(button->text()) + 8 > button->width();
    return w->width() < w->minimumSizeHint().width();
}

} // namespace

QStringList LayoutFaults(const QList<QWidget*>& widgets, const QRect& bounds)
{
    QStringList faults;
    if (widgets.isEmpty())
        return faults;
    QWidget* frame = widgets.first()->parentWidget();
    QList<QPair<QWidget*, QRect>> placed;
    for (QWidget* w : widgets) {
        if (!w->isVisible())
            continue;
        const QRect r(w->mapTo(frame, QPoint(0, 0)), w->size());
        if (!bounds.contains(r))
            faults << Name(w) + QStringLiteral(" leaves the window");
        if (IsCut(w))
            faults << Name(w) + QStringLiteral(" is cut");
        for (const auto& [other, rect] : placed) {
            if (rect.intersects(r))
                faults << Name(other) + QStringLiteral(" / ") + Name(w) + QStringLiteral(" overlap");
        }
        placed.append({w, r});
    }
    return faults;
}

QList<QWidget*> VisibleChildren(QWidget* container)
{
    QList<QWidget*> out;
    for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible())
            out << w;
    }
    return out;
}
