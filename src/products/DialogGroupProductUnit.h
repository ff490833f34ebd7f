#pragma once

#include "data/ProductRows.h"
#include "lists/KeptFigure.h"

#include <QDialog>

class QLineEdit;

// "产品单位组": the name of one unit of a unit group and how many base units it holds.
class CDialogGroupProductUnit : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogGroupProductUnit(QWidget* parent = nullptr);

    QLineEdit* m_unitName = nullptr;
    QLineEdit* m_ratioText = nullptr;
    ProductUnitInfo m_unitInfo; // in (modify) and out: unit and unitpercent
    int m_modifyMode = 0;

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
    KeptFigure m_shownRatio; // the stored ratio and its text (modify)
};
