#pragma once

#include "data/ProductRows.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QTreeWidget;

// "阶梯价格": the named selling prices of one product. For a stored product every change is
// written at once; for one not stored yet (id 0) only the list is edited, and the product editor
// stores it with the product.
class CDialogProductPriceAss : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogProductPriceAss(QWidget* parent = nullptr);

    int m_productId = 0;
    std::vector<StepPriceInfo> m_prices; // in (a product not stored yet) and out
    QTreeWidget* m_listPrices = nullptr;
    QLineEdit* m_priceName = nullptr;
    QLineEdit* m_priceText = nullptr;

    void OnInitDialog();
    void FillPriceList();
    // The row of the list's selected price; -1 when none is selected.
    int SelectedPriceRow() const;
    void OnAddPrice();
    void OnModifyPrice();
    void OnDeletePrice();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
