#pragma once

#include "data/ProductRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDialog>

#include <vector>

class CMyReport;
class QCheckBox;
class QListWidget;
class QPushButton;

// "产品度量单位": the plain units shared by all products, or the unit group of one product with
// its base unit and ratios. Plain units and stored group units are written at once; new group
// units and the group itself only by OK. While the dialog is open the group's units live in
// m_groupUnits, which the report shows row for row (a row is its unit's position).
class CDialogUnitSet : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogUnitSet(QWidget* parent = nullptr);

    int m_multUnit = 0; // in and out
    QCheckBox* m_multUnitCheck = nullptr;
    QListWidget* m_listSingle = nullptr;
    std::vector<ProductUnitInfo> m_singleUnits;
    std::vector<ProductUnitInfo> m_groupUnits;
    std::vector<ProductUnitInfo> m_result; // out
    int m_unitId = 0;                      // in: the product's unit group (0 none)
    std::vector<ReportColumnInfo> m_reportColumns;
    CMyReport* m_reportUnits = nullptr;

    void OnInitDialog();
    void OnMultUnit();
    void OnAddUnit();
    void OnModifyUnit();
    void OnDeleteUnit();
    void OnOK();

    void FillSingleList();
    void FillGroupReport();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadSingleUnitList();
    // The base-unit ticks of the report into m_groupUnits.
    void ReadTicks();
    bool m_initialised = false;
    bool m_singleLoaded = false;
    std::vector<QPushButton*> m_buttons;
};
