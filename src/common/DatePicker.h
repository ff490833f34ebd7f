#pragma once

#include <QDate>

class QDateEdit;
class QWidget;

// A day picker as the lists' period fields show it: "yyyy-MM-dd" with a calendar drop-down.
QDateEdit* MakeDatePicker(QWidget* parent, const QDate& day = QDate());
