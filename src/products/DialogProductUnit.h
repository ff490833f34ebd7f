#pragma once

#include "data/LineUnits.h"
#include "data/ProductRows.h"
#include "lists/BillLineUnit.h"
#include "platform/Dialogs.h"

#include <QDialog>

#include <vector>

class QTreeWidget;

// "产品单位": the unit of one bill line, with its ratio to the base unit (1 for a product with one
// unit). The bill editors value the line as ratio x quantity x price x discount x 0.01.
class CDialogProductUnit : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogProductUnit(QWidget* parent = nullptr);

    QTreeWidget* m_listUnits = nullptr;
    std::vector<ProductUnitInfo> m_units;
    int m_unitId = 0;   // in: the line's unit group (or plain unit) id; out: the chosen unit's group id
    QString m_unitName; // in: the line's unit; out: the chosen unit
    int m_multUnit = 0; // in: 1 lists the group's units
    double m_ratio = 1.0;

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};

// Lets the user pick another unit for a bill line ("产品单位", the member `unitName`): on OK the
// line takes the unit, its group and its ratio to the base unit (TakeLineUnit; only another ratio
// moves its money). A line whose product's units cannot be known (a product since removed) is
// refused with its message, as a typed unit is, and nothing is offered; Unchanged when cancelled.
template <class Line> UnitEdit ChooseLineUnit(QWidget* parent, Line& line, QString Line::*unitName)
{
    const QString refusal = LineUnitsRefusal(line.productid, line.productname);
    if (!refusal.isEmpty()) {
        ShowMessage(refusal);
        return UnitEdit::Refused;
    }
    CDialogProductUnit units(parent);
    units.m_unitId = line.unitid;
    units.m_unitName = line.*unitName;
    units.m_multUnit = 1;
    if (ExecModal(&units) != IDOK)
        return UnitEdit::Unchanged;
    return TakeLineUnit(line, unitName, LineUnit{units.m_unitName, units.m_ratio, units.m_unitId});
}

// ChooseLineUnit for a line without money (a stock bill's): true when the line took another unit.
template <class Line> bool PickLineUnit(QWidget* parent, Line& line, QString Line::*unitName)
{
    const UnitEdit edit = ChooseLineUnit(parent, line, unitName);
    return edit == UnitEdit::Renamed || edit == UnitEdit::Repriced;
}
