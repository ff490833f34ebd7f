#pragma once

#include "lists/KeptFigure.h"

#include <QDialog>

class QLineEdit;

// "修改价格": one new price, above 0, shown and read as money (to the cent). The box is a number
// field: its whole text is one number ("1e5" is 100000.00); anything else is refused.
class CDialogModifyPrice : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogModifyPrice(QWidget* parent = nullptr);

    double m_price = 0.0; // in and out
    QLineEdit* m_priceEdit = nullptr;

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    KeptFigure m_shownPrice; // the price given and its text
};
