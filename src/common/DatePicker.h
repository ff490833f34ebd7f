#pragma once

#include <QDate>
#include <QString>

class QDateEdit;
class QWidget;

// A day picker as the lists' period fields show it: "yyyy-MM-dd" with a calendar drop-down.
QDateEdit* MakeDatePicker(QWidget* parent, const QDate& day = QDate());

// The picker's day as stored ("yyyy-MM-dd").
QString PickerDayText(const QDateEdit* picker);
