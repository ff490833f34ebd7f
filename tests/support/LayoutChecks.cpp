#include "support/LayoutChecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFocusFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRubberBand>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSplitterHandle>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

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
    else if (const auto* e = qobject_cast<const QLineEdit*>(w))
        text = e->text();
    QString name =
        QStringLiteral("%1\"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text.left(40));
    // a control without a text is known by where it is
    if (text.isEmpty() && w->parentWidget())
        name += QStringLiteral(" in ") + QString::fromLatin1(w->parentWidget()->metaObject()->className());
    return name;
}

// Where a control is, as the fault texts say it.
QString Where(const QRect& r)
{
    return QStringLiteral(" (%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The controls a window is made of: what the walk compares and does not enter. Everything else
// is a container whose children are walked.
bool IsControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QProgressBar*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QMenuBar*>(w) ||
           qobject_cast<const QCalendarWidget*>(w);
}

// Parts of Qt's own widgets that are no control of the window.
bool IsFurniture(const QWidget* w)
{
    return qobject_cast<const QSplitterHandle*>(w) || qobject_cast<const QSizeGrip*>(w) ||
           qobject_cast<const QRubberBand*>(w) || qobject_cast<const QFocusFrame*>(w) ||
           w->inherits("QDockWidgetTitleButton");
}

// A plain widget or frame with nothing in it is a spacer, a line or a background: it covers no
// control a user reads or uses.
bool IsEmptyBox(const QWidget* w)
{
    const QMetaObject* meta = w->metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject;
}

// What is cut of the text a control shows where it is drawn ("" when nothing): its width or its
// height, with the size it has and the size it needs.
QString CutWhat(const QWidget* w)
{
    const QSizePolicy policy = w->sizePolicy();
    QSize need(0, 0);
    if (const auto* button = qobject_cast<const QPushButton*>(w)) {
        // the style's wide margins may go; the text and the icon may not
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        need = QSize(button->fontMetrics().horizontalAdvance(text) + 8, button->fontMetrics().height() + 4);
        if (!button->icon().isNull())
            need.rwidth() += button->iconSize().width() + 4;
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        // the entry shown must fit the field the style leaves beside the arrow
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        need = QSize(combo->width() - field.width() +
                         combo->fontMetrics().horizontalAdvance(combo->currentText()),
                     combo->minimumSizeHint().height());
    } else if (const auto* tool = qobject_cast<const QToolButton*>(w)) {
        // a tool button shows its text, its icon or its arrow; the style's frame may go
        const bool iconShown = !tool->icon().isNull() && tool->toolButtonStyle() != Qt::ToolButtonTextOnly;
        const bool textShown =
            !tool->text().isEmpty() && (tool->toolButtonStyle() != Qt::ToolButtonIconOnly &&
                                        (tool->toolButtonStyle() != Qt::ToolButtonFollowStyle || !iconShown));
        if (textShown)
            need = QSize(tool->fontMetrics().horizontalAdvance(tool->text()), tool->fontMetrics().height());
        if (iconShown) {
            const QSize icon = tool->icon().actualSize(tool->iconSize());
            need = tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon
                       ? QSize(std::max(need.width(), icon.width()), need.height() + icon.height())
                       : QSize(need.width() + icon.width(), std::max(need.height(), icon.height()));
        }
        if (tool->arrowType() != Qt::NoArrow)
            need = need.expandedTo(QSize(8, 8));
    } else if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w)) {
        // a list or a text box may be small as long as it shows a line of what it holds
        const int frame = 2 * area->frameWidth();
        const int lines = qobject_cast<const QAbstractItemView*>(w) ? 2 : 1; // a list has its header
        need = QSize(3 * area->fontMetrics().averageCharWidth() + frame,
                     lines * area->fontMetrics().lineSpacing() + frame + 4);
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        // a line scrolls its text sideways: only its height may cut it
        need = QSize(0, edit->minimumSizeHint().height());
    } else if (const auto* label = qobject_cast<const QLabel*>(w); label && label->wordWrap()) {
        need = QSize(0, label->heightForWidth(label->width()));
    } else {
        need = w->minimumSizeHint();
    }
    QStringList cut;
    if (policy.horizontalPolicy() != QSizePolicy::Ignored && w->width() < need.width())
        cut << QStringLiteral("width");
    if (policy.verticalPolicy() != QSizePolicy::Ignored && w->height() < need.height())
        cut << QStringLiteral("height");
    if (cut.isEmpty())
        return {};
    return QStringLiteral("is cut (%1: %2x%3, needs %4x%5)")
        .arg(cut.join(QLatin1Char('/')))
        .arg(w->width())
        .arg(w->height())
        .arg(need.width())
        .arg(need.height());
}

struct Drawn
{
    QWidget* control;
    QRect rect; // in the window, clipped by every parent
};

class Walk
{
public:
    explicit Walk(QWidget* window) : m_window(window) {}

    void Enter(QWidget* parent, const QRect& clip)
    {
        // the page of a scroll area may be larger than the viewport it is seen through
        const auto* area =
            parent->parentWidget() ? qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
        const bool scrolled = area && area->viewport() == parent;
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible() || child->isWindow() || IsFurniture(child))
                continue;
            // a widget of no size draws nothing (a control is cut, below)
            if (!scrolled && !child->geometry().isEmpty() && !parent->rect().contains(child->geometry()))
                faults << Name(child) + Where(child->geometry()) + QStringLiteral(" leaves ") + Name(parent) +
                              Where(parent->rect());
            const QRect drawn = QRect(child->mapTo(m_window, QPoint(0, 0)), child->size()) & clip;
            if (auto* scroll = qobject_cast<QScrollArea*>(child)) {
                if (scroll->verticalScrollBar()->value() != scroll->verticalScrollBar()->minimum() ||
                    scroll->horizontalScrollBar()->value() != scroll->horizontalScrollBar()->minimum())
                    faults << Name(child) + QStringLiteral(" does not start at its top");
            }
            if (IsControl(child)) {
                const QString cut = CutWhat(child);
                if (!cut.isEmpty())
                    faults << Name(child) + QLatin1Char(' ') + cut;
                if (!drawn.isEmpty())
                    controls.append({child, drawn});
                continue;
            }
            if (child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) {
                if (!IsEmptyBox(child) && !drawn.isEmpty())
                    controls.append({child, drawn});
                continue;
            }
            // the frame of a tab control or a group box is drawn too: what is not in it stays off it
            if ((qobject_cast<QTabWidget*>(child) || qobject_cast<QGroupBox*>(child)) && !drawn.isEmpty())
                controls.append({child, drawn});
            Enter(child, drawn);
        }
    }

    void Compare()
    {
        for (qsizetype i = 0; i < controls.size(); ++i) {
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                QWidget* a = controls[i].control;
                QWidget* b = controls[j].control;
                if (controls[i].rect.intersects(controls[j].rect) && !a->isAncestorOf(b) &&
                    !b->isAncestorOf(a))
                    faults << Name(controls[i].control) + Where(controls[i].rect) + QStringLiteral(" / ") +
                                  Name(controls[j].control) + Where(controls[j].rect) +
                                  QStringLiteral(" overlap");
            }
        }
    }

    QStringList faults;
    QList<Drawn> controls;

private:
    QWidget* m_window;
};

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
        if (const QString cut = CutWhat(w); !cut.isEmpty())
            faults << Name(w) + QLatin1Char(' ') + cut;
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

QStringList DrawnFaults(QWidget* window, const QSize& screen)
{
    // what a window manager takes for the title bar and what a task bar keeps
    constexpr int kTitleBar = 40;
    Walk walk(window);
    // a maximised window is the screen's whatever its frame
    if (!window->isMaximized() &&
        (window->width() > screen.width() || window->height() + kTitleBar > screen.height()))
        walk.faults << QStringLiteral("the window (%1x%2) is larger than the screen less a title bar")
                           .arg(window->width())
                           .arg(window->height());
    walk.Enter(window, window->rect());
    walk.Compare();
    walk.faults.removeDuplicates();
    return walk.faults;
}

QStringList ButtonsOutOfView(QWidget* window)
{
    QStringList faults;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->window() != window)
            continue;
        QRect shown(button->mapTo(window, QPoint(0, 0)), button->size());
        for (QWidget* w = button->parentWidget(); w && !shown.isEmpty(); w = w->parentWidget()) {
            shown &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
            if (w == window)
                break;
        }
        if (shown.size() != button->size())
            faults << Name(button) + QStringLiteral(" is out of view") + Where(shown);
    }
    return faults;
}
