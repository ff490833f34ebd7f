#pragma once

#include "common/PlacedForm.h"
#include "common/ProductTabPages.h"
#include "data/CustomerRows.h"
#include "data/ProductRows.h"
#include "data/PurchaseRows.h"
#include "data/Rows.h"
#include "lists/KeptFigure.h"

#include <QDialog>
#include <QMap>

#include <vector>

class CDropTreeCombo;
class CPageProductBaseInfo;
class CPageProductPic;
class CPageProductPurchase;
class CPageProductSupplyInfo;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "产品信息": adds or changes one product. The fields, their captions, which are required or
// unique and where each control stands come from the product column catalogue and the layout
// file of the form-layout designer (the user-placed form of common/PlacedForm.h). Below the fields four tabs
// show the product's stock, purchases, suppliers and pictures. OK validates and leaves the product for the
// caller, who writes it; the catalogue, unit, step-price and column dialogs it opens write their own tables.
class CDialogProduct final : public QDialog, public IProductEditorContext
{
    Q_OBJECT

public:
    // Control ids of the form (the layout file and the designer know the controls by them).
    enum ControlId
    {
        IdTab = 1611,
        IdOk = 1169,
        IdCancel = 1014,
        IdSetColumns = 1239,
        IdLayout = 1240,
        IdUseStorage = 1255,
        IdRemindMin = 1288,
        IdMinNum = 1389,
        IdMinRemindLabel = 1390,
        IdRemindMax = 1289,
        IdMaxNum = 1020,
        IdMaxRemindLabel = 1391,
        IdMultSpecs = 1290,
        IdContentLabel = 1249,
        IdContentCombo = 1597,
        IdContentButton = 1596,
        IdUnitButton = 1598,
        IdStepPriceButton = 1599,
        IdCostLabel = 1242,
        IdCostEdit = 1230,
        IdDeclarePriceEdit = 1057,
        IdUnitCombo = 1898,
        IdStatusCombo = 1267,
    };

    explicit CDialogProduct(QWidget* parent = nullptr);
    ~CDialogProduct() override;

    int m_editMode = 0;
    CPlacedForm m_form; // the fields: catalogue, controls and layout
    std::vector<ProductInfo> m_result;
    ProductInfo m_productInfo;
    int m_contentId = -1;
    std::vector<StepPriceInfo> m_stepPrices; // prices of a product not stored yet
    std::vector<ProductContentInfo> m_contents;
    // The list tabs, made through the product tab registry (placeholders while a module that
    // owns one is missing).
    QWidget* m_pageBaseInfo = nullptr;
    QWidget* m_pagePurchase = nullptr;
    QWidget* m_pageSupply = nullptr;
    CPageProductPic* m_pagePic = nullptr;
    int m_curTab = 0;
    QTabWidget* m_tab = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    CDropTreeCombo* m_contentCombo = nullptr;
    QString m_productPic;
    QString m_unit;
    int m_unitId = 0;
    int m_multUnit = 0;
    QComboBox* m_statusCombo = nullptr;
    QComboBox* m_unitCombo = nullptr;
    std::vector<ProductUnitInfo> m_units;
    int m_multPrice = 0;
    int m_layoutReady = 0;
    // The stored cost and declared price with the texts shown for them.
    KeptFigure m_shownCost;
    KeptFigure m_shownDeclarePrice;

    QCheckBox* m_useStorage = nullptr;
    QCheckBox* m_remindMin = nullptr;
    QCheckBox* m_remindMax = nullptr;
    QCheckBox* m_multSpecs = nullptr;
    QLineEdit* m_minNum = nullptr;
    QLineEdit* m_maxNum = nullptr;

    // The control of an id (null when the form has none).
    QWidget* Control(int id) const;
    // The value control of a product field ("productname", "selfdef6", ...), null when none.
    QWidget* ValueControl(const QString& dbname) const;

    void OnInitDialog();
    void ApplyColumnVisibility();
    void LoadContents();
    void LoadGroupUnits();
    void FillCombos();
    void FillFromProduct();
    void OnSize();
    void OnTabChange(int index);
    void OnUseStorage();
    void OnRemindMin();
    void OnRemindMax();
    void OnOK();
    void StoreResult();
    // The control values into m_productInfo, as saving does, without closing.
    void CollectProductInfo();
    // The product as the form shows it now (CollectProductInfo first): what the tabs list.
    ProductInfo CurrentProduct() final override;
    // The suppliers added on the supplier tab while the product was not stored yet.
    std::vector<SupplyProductInfo> PendingSupply() const;
    void OnChooseContent();
    void OnSetUnit();
    void OnStepPrices();
    void OnSetColumns();
    void OnLayout();
    // Takes the controls' current places as defaults, reads the layout file over them and moves
    // the window and controls.
    void ApplyLayoutFile();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void BuildTemplate();
    // The default places of the controls: shown fields first, in catalogue order.
    void PlaceTemplate();
    void FillUnitCombo();
    void SelectContent(int productcontentid);
    // The product built from m_productInfo and the controls.
    ProductInfo BuildProduct() const;
    // The typed prices and stock limits by the checked parser; false after the message.
    bool CheckTypedNumbers();

    bool m_initialised = false;
    int m_pendingResult = -1; // a close that waits for the pictures tab's workers
};

// The right of the product editor's OK and of its commands that write at once (units, step
// prices, pictures): without editProductsAndStorages it says "您没有权限修改产品" and is false.
bool CheckProductEditRight();
