#pragma once

#include "data/CustomerRows.h"

#include <QWidget>

#include <vector>

class CStripeListCtrl;
class QPushButton;

// "客户报备保护设置": the administrator's protection rules: how long a customer of a type stays
// with its owner and where it goes then (protectcustomerday), and how many customers of a type a
// member of a right may hold (protectcustomernum).
class CCustomerSetView : public QWidget
{
    Q_OBJECT

public:
    explicit CCustomerSetView(QWidget* parent = nullptr);

    CStripeListCtrl* dayList = nullptr;
    CStripeListCtrl* numList = nullptr;
    QPushButton* addDayButton = nullptr;
    QPushButton* modifyDayButton = nullptr;
    QPushButton* deleteDayButton = nullptr;
    QPushButton* addNumButton = nullptr;
    QPushButton* modifyNumButton = nullptr;
    QPushButton* deleteNumButton = nullptr;

    std::vector<ProtectDayInfo> dayRules; // list row i shows element i
    std::vector<ProtectNumInfo> numRules;

    // The rule of the list's selected row; -1 when none is selected.
    int SelectedDay() const;
    int SelectedNum() const;

    void OnInitialUpdate();
    bool LoadProtectDays();
    bool LoadProtectNums();
    void FillProtectDayList();
    void FillProtectNumList();
    void OnAddProtectDay();
    void OnModifyProtectDay();
    void OnDeleteProtectDay();
    void OnAddProtectNum();
    void OnModifyProtectNum();
    void OnDeleteProtectNum();
    // A double-click on a row (-1: below the rows) of either list.
    void OnDayDblClick(int row);
    void OnNumDblClick(int row);

    // The cells of a day rule's row, as the list shows them.
    static QStringList ProtectDayCells(const ProtectDayInfo& rule);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
