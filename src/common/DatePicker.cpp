#include "common/DatePicker.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Watches the text of every date field for left-button clicks (see InstallDateFieldTyping).
class CDateFieldTyping final : public QObject
{
public:
    explicit CDateFieldTyping(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
            return false;
        auto* text = qobject_cast<QLineEdit*>(watched);
        auto* field = text ? qobject_cast<QDateTimeEdit*>(text->parent()) : nullptr;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!field || field->isReadOnly() || mouse->button() != Qt::LeftButton)
            return false;
        const QPoint at = mouse->position().toPoint();
        if (type == QEvent::MouseButtonPress) {
            m_pressed = text;
            m_pressedAt = at;
            return false;
        }
        if (m_pressed != text || (at - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
            return false; // a drag keeps the text it selected
        m_pressed = nullptr;
        // After the field has handled the click: the focus it may have taken with this click moves
        // its selection after the release.
        QTimer::singleShot(0, field, [field, text, at] {
            text->setCursorPosition(text->cursorPositionAt(at)); // the field's part follows the cursor
            field->setSelectedSection(field->currentSection());
        });
        return false;
    }

private:
    QPointer<QLineEdit> m_pressed;
    QPoint m_pressedAt;
};

} // namespace

QDateEdit* MakeDatePicker(QWidget* parent, const QDate& day)
{
    auto* picker = day.isValid() ? new QDateEdit(day, parent) : new QDateEdit(parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return picker;
}

QString PickerDayText(const QDateEdit* picker)
{
    return picker->date().toString(QStringLiteral("yyyy-MM-dd"));
}

void InstallDateFieldTyping()
{
    QCoreApplication* app = QCoreApplication::instance();
    const QString name = QStringLiteral("dateFieldTyping");
    if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* typing = new CDateFieldTyping(app);
    typing->setObjectName(name);
    app->installEventFilter(typing);
}
