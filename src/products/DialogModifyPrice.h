#pragma once

#include <QDialog>

class QLineEdit;

// "修改价格": one new price, above 0.
class CDialogModifyPrice : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogModifyPrice(QWidget* parent = nullptr);

    float m_price = 0.0f; // in and out
    QLineEdit* m_priceEdit = nullptr;

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;
};
