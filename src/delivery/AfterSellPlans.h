#pragma once

#include "common/listpage/StoredRowsPage.h"
#include "data/DeliveryRows.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// Stores a plan: a new one (id 0) is inserted and gets its id, a stored one is updated. False
// when nothing was written.
bool StoreAfterSellPlan(AfterSellPlanInfo& plan);
bool DeleteAfterSellPlan(int aftersellreturnplanid);

// The nine columns of the plan lists.
std::vector<PlainColumn<AfterSellPlanInfo>> AfterSellPlanColumns();

// "售后回访计划": one return-visit plan of an order. It edits only its record; the caller
// stores it.
class CDialogAfterSellPlan : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogAfterSellPlan(QWidget* parent = nullptr);

    AfterSellPlanInfo plan; // in when modifying; out on OK (the id unchanged)
    int isModify = 0;
    int customerId = 0;
    int tradeId = 0;
    QString creatorName; // the current user's name, or the stored plan's creator
    QString createTime;  // now, or the stored plan's

    QLineEdit* contactEdit = nullptr;
    QPushButton* queryButton = nullptr;
    QLineEdit* companyEdit = nullptr;
    QLineEdit* phoneEdit = nullptr;
    QDateEdit* planDatePicker = nullptr;
    QComboBox* statusCombo = nullptr;
    QComboBox* appointCombo = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;
    QPushButton* orderButton = nullptr;

    void OnInitDialog();
    void OnQueryTransaction();
    void OnViewTransaction();
    void OnConfirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};

// "设置售后回访": the plans the user may see; add, modify and delete them.
class CAfterSellReturnSet final : public CStoredRowsPage<AfterSellPlanInfo>
{
    Q_OBJECT

public:
    explicit CAfterSellReturnSet(QWidget* parent = nullptr);
    ~CAfterSellReturnSet() override;

    void OnAddPlan();
    void OnModifyPlan();

protected:
    bool LoadRows() final override;
};

// "售后回访提醒": the plans appointed to the current user that fall due from today to N days
// ahead; "添加联系记录" records the visit of one and marks it finished.
class CAfterSellPlanRemindView final : public CStoredRowsPage<AfterSellPlanInfo>
{
    Q_OBJECT

public:
    explicit CAfterSellPlanRemindView(QWidget* parent = nullptr);
    ~CAfterSellPlanRemindView() override;

    QSpinBox* DaysBox() const { return m_days; }
    QCheckBox* FinishedBox() const { return m_finished; }
    // All plans appointed to the user, as last loaded.
    const std::vector<AfterSellPlanInfo>& MyPlans() const { return m_myPlans; }

    void OnRecordVisit();
    // Picks the due plans of MyPlans() into the rows.
    void FilterDuePlans();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void closeEvent(QCloseEvent* event) final override;

private:
    void SaveDays() const;

    std::vector<AfterSellPlanInfo> m_myPlans;
    QSpinBox* m_days = nullptr;
    QCheckBox* m_finished = nullptr;
};
