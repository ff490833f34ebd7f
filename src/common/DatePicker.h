#pragma once

#include <QDate>
#include <QString>

class QDateEdit;
class QWidget;

// A day picker as the lists' period fields show it: "yyyy-MM-dd" with a calendar drop-down.
QDateEdit* MakeDatePicker(QWidget* parent, const QDate& day = QDate());

// The picker's day as stored ("yyyy-MM-dd").
QString PickerDayText(const QDateEdit* picker);

// Every date and time field of the program takes typed digits as a Windows date picker does: a
// click on a part of the date (year, month, day, hour ...) selects that part, so the digits typed
// next replace it. Qt's own field only puts the text cursor there, where a digit typed into a part
// already full is refused. Installed once on the application (a second call does nothing); a
// drag still selects what it covers.
void InstallDateFieldTyping();
