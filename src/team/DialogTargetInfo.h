#pragma once

#include "lists/KeptFigure.h"
#include "team/TargetRecords.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

// "目标信息": enters or changes one target (member, period kind and dates, the four values, a
// remark). It only edits `target`; the caller writes it. On "确定" the period dates are computed
// from the kind's controls; a modification needs modifySalesTarget and keeps the stored adder.
class CDialogTargetInfo : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogTargetInfo(QWidget* parent = nullptr);

    TargetInfo target;
    bool modifyMode = false;

    // Fills the lists, selects the current period and member, then the stored target's values
    // when modifyMode is set. Called once, after target and modifyMode are set.
    void OnInitDialog();
    // A click on the kind's radio button: shows that kind's period controls.
    void SetKind(int kind);
    int Kind() const { return m_kind; }
    // "确定": checks, fills target and closes with OK; a refusal keeps the dialog open.
    void OnOK();

    std::array<QRadioButton*, kTargetKindCount> kindButtons{};
    QComboBox* monthYear = nullptr;
    QComboBox* monthMonth = nullptr;
    QDateEdit* weekDate = nullptr;
    QLabel* weekLabel = nullptr;
    QComboBox* yearYear = nullptr;
    QDateEdit* dayDate = nullptr;
    QComboBox* otherBeginYear = nullptr;
    QComboBox* otherBeginMonth = nullptr;
    QComboBox* otherEndYear = nullptr;
    QComboBox* otherEndMonth = nullptr;
    QComboBox* memberCombo = nullptr;
    QLineEdit* sellEdit = nullptr;
    QLineEdit* returnEdit = nullptr;
    QLineEdit* newCustomerEdit = nullptr;
    QLineEdit* doneCustomerEdit = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;

private:
    void UpdateWeekText();
    // Selects the list's item of the year or month; nothing changes when there is none.
    static void SelectYear(QComboBox* list, int year);
    static void SelectMonth(QComboBox* list, int month);

    QButtonGroup* m_kindGroup = nullptr;
    std::array<QWidget*, kTargetKindCount> m_kindControls{};
    int m_kind = MonthTarget;
    QString m_adder;
    // The stored 销售额, 回款额, 发展新客户 and 成交客户 with their texts (modify).
    KeptFigure m_shownValues[4];
};
