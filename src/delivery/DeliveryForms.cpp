#include "delivery/DeliveryForms.h"

#include "platform/Clock.h"

#include <QDateEdit>
#include <QPlainTextEdit>

QDateEdit* DayPicker(QWidget* parent)
{
    auto* picker = new QDateEdit(Today(), parent);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

QPlainTextEdit* ShortTextBox(QWidget* parent, int maxHeight)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setMaximumHeight(maxHeight);
    return edit;
}
