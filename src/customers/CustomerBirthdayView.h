#pragma once

#include "data/CustomerRows.h"

#include <QDate>
#include <QWidget>

#include <vector>

class CStripeListCtrl;
class QPushButton;
class QSpinBox;

// A contact person with a birthday and the company of his customer.
struct ContactorCompanyInfo
{
    QString companyname;
    ContactorInfo contactor;
};

// One shown row of the birthday list.
struct BirthdayRowInfo
{
    int contactorid = 0;
    QString contactorname;
    QString companyname;
    QString birthday; // the birthday in the window, "%Y-%m-%d %H:%M:%S"
    QString mobilephone;
};

// "客户生日提醒": the contact persons of the customers the user may see whose birthday falls
// within the next N days, today included ("提前" N "天提醒", kept in config/birthday.ini).
class CCustomerBirthdayView : public QWidget
{
    Q_OBJECT

public:
    explicit CCustomerBirthdayView(QWidget* parent = nullptr);

    QSpinBox* daysEdit = nullptr;
    QPushButton* confirmButton = nullptr;
    CStripeListCtrl* list = nullptr;

    std::vector<ContactorCompanyInfo> candidates;
    std::vector<BirthdayRowInfo> shownRows;
    int remindDays = 3;

    void OnInitialUpdate();
    bool LoadBirthdayContactors();
    void FilterBirthdays();
    void FillBirthdayList();
    void OnConfirm();
    void SaveRemindDays();

    // Whether a stored birthday falls in the days from today to today + days (both included):
    // its month and day in the window's years; 29 February counts as 28 February in other
    // years. *shown gets the day it falls on.
    static bool BirthdayInWindow(const QString& birthday, const QDate& today, int days, QDate* shown);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
