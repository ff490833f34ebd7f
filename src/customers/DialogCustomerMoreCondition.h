#pragma once

#include "data/CustomerRows.h"
#include "data/LocalDatabase.h"

#include <QDialog>
#include <QMap>
#include <QRect>

#include <vector>

class CDropTreeCombo;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

// "更多条件查询客户": narrows a customer query by category values, dates of the spare time
// columns, one free-text column and an area with everything under it. On 确定 it hands back the
// condition (columns qualified with "customers.") and a readable summary; the positions of its
// controls come from config/customermorequery.ini, which its "界面布局" designer writes.
class CDialogCustomerMoreCondition : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogCustomerMoreCondition(QWidget* parent = nullptr);

    // One control pair that the layout file places.
    struct LayoutItem
    {
        QString name;
        QString caption;
        int shown = 0;
        int labelId = 0; // 0: none
        int valueId = 0;
        QRect labelRect;
        QRect valueRect;
    };

    // The results of 确定.
    SqlCondition conditionSql;
    QString conditionSummary;

    std::vector<CustomerColumnInfo> catalogue;
    // The entries the free-text row offers, in catalogue order.
    std::vector<CustomerColumnInfo> otherColumns;
    std::vector<LayoutItem> layoutItems;
    QRect windowRect;
    QString iniPath;

    void OnInitDialog();
    void OnConfirm();
    void OnTimeRowTicked(int labelId);
    void OnLayoutDesigner();

    // The controls by id: the ticks of the rows, their value controls, the buttons.
    QWidget* Control(int id) const { return m_controls.value(id); }
    QCheckBox* Tick(int labelId) const;
    QComboBox* Combo(int id) const;
    QDateEdit* DateEdit(int id) const;
    QLineEdit* otherEdit = nullptr;
    CDropTreeCombo* areaCombo = nullptr;

private:
    void BuildTemplate();
    void ReadLayout();
    void ApplyLayout();
    void CaptureLayout();

    QMap<int, QWidget*> m_controls;
    bool m_windowStored = false;
};
