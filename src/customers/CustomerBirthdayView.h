#pragma once

#include "common/listpage/ListPage.h"
#include "data/CustomerRows.h"

#include <QDate>

#include <vector>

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

// "客户生日提醒": the contact persons of the customers the user may see (his own, his department's
// or all by his rights, and those shared with him) whose birthday falls within the next N days,
// today included ("提前" N "天提醒", kept in config/birthday.ini).
class CCustomerBirthdayView final : public CListPage
{
    Q_OBJECT

public:
    explicit CCustomerBirthdayView(QWidget* parent = nullptr);

    QSpinBox* DaysEdit() const { return m_daysEdit; }
    const std::vector<BirthdayRowInfo>& ShownRows() const { return m_shownRows; }

    // "确定": the window again over the contacts as loaded.
    void OnConfirm();
    void SaveRemindDays();

    // Whether a stored birthday falls in the days from today to today + days (both included):
    // its month and day in the window's years; 29 February counts as 28 February in other
    // years. *shown gets the day it falls on.
    static bool BirthdayInWindow(const QString& birthday, const QDate& today, int days, QDate* shown);

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void closeEvent(QCloseEvent* event) final override;

private:
    void FilterBirthdays();

    QSpinBox* m_daysEdit = nullptr;
    std::vector<ContactorCompanyInfo> m_candidates;
    std::vector<BirthdayRowInfo> m_shownRows;
};
