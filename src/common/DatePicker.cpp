#include "common/DatePicker.h"

#include <QDateEdit>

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
