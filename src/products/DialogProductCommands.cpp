/*
 * Passes the editor's state to modal dialogs and takes their results back into its members and
 * controls. The unit and step price commands change nothing in the editor unless ExecModal returns
 * IDOK. The folder and column commands also refresh the form after a cancel, so there what the
 * user had chosen is saved before the refill and put back after it. Commands that need an edit
 * right test it before their dialog is built.
 */
#include "products/DialogProduct.h"

#include "common/DialogColumn.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "lists/DropTreeCombo.h"
#include "platform/Dialogs.h"
#include "products/DialogProductPriceAss.h"
#include "products/DialogUnitSet.h"
#include "products/ProductCatalogueTree.h"
#include "products/ProductContentView.h"

#include <QComboBox>

// The product editor's commands that open a dialog of their own: the catalogue folders, the
// units, the step prices, the product columns and the form layout.

void CDialogProduct::OnChooseContent()
{
    CProductContentView manager(this);
    const int result = ExecModal(&manager);
    // The folders are read again and the combo refilled whatever the result, so the combo shows
    // the catalogue as it is after the folder window.
    LoadContents();
    // The id is held in a local and put back, so that refilling the combo cannot change the
    // product's folder. After a cancel, SelectContent then shows this same folder again.
    const int keep = m_contentId;
    FillCatalogueCombo(m_contentCombo, m_contents);
    m_contentId = keep;
    if (result == IDOK) {
        m_contentCombo->SelectPath(manager.m_chosenName);
        m_contentId = manager.m_chosenId;
    } else {
        SelectContent(m_contentId);
    }
}

void CDialogProduct::OnSetUnit()
{
    // the unit dialog writes the plain units at once
    if (!CheckProductEditRight())
        return;
    CDialogUnitSet dlg(this);
    dlg.m_multUnit = m_multUnit;
    dlg.m_unitId = m_unitId;
    if (ExecModal(&dlg) != IDOK)
        return;
    m_units = dlg.m_result;
    m_unitCombo->clear();
    for (const ProductUnitInfo& u : m_units)
        m_unitCombo->addItem(u.unit);
    // With several units the base unit stands for the product. If row 1 of 3 has isbaseunit 1, its
    // name goes to m_unit, its group's id (not its own id) goes to m_unitId, and the combo moves
    // to index 1.
    if (dlg.m_multUnit == 1) {
        for (size_t i = 0; i < m_units.size(); ++i) {
            if (m_units[i].isbaseunit == 1) {
                m_unit = m_units[i].unit;
                m_unitId = m_units[i].groupnameid;
                m_unitCombo->setCurrentIndex(static_cast<int>(i));
            }
        }
    } else {
        for (const ProductUnitInfo& u : m_units) {
            m_unit = u.unit;
            m_unitId = 0;
        }
        if (m_unitCombo->count() > 0)
            m_unitCombo->setCurrentIndex(0);
    }
    m_multUnit = dlg.m_multUnit;
}

void CDialogProduct::OnStepPrices()
{
    // a stored product's prices are written at once
    if (!CheckProductEditRight())
        return;
    CDialogProductPriceAss dlg(this);
    dlg.m_productId = m_productInfo.productid;
    // Only a product not stored yet hands its prices in; for a stored one the dialog loads them
    // itself by m_productId.
    if (m_productInfo.productid == 0)
        dlg.m_prices = m_stepPrices;
    if (ExecModal(&dlg) != IDOK)
        return;
    m_stepPrices = dlg.m_prices;
    // The flag is derived from the list: two prices give 1, none gives 0.
    m_multPrice = m_stepPrices.empty() ? 0 : 1;
}

void CDialogProduct::OnSetColumns()
{
    if (!HasRight(&RightsInfo::editProductsAndStorages)) {
        ShowMessage(QStringLiteral("您没有权限修改产品列"));
        return;
    }
    CDialogColumn dlg(this);
    dlg.treetype = 9;
    dlg.hintText = CDialogColumn::HintFor(9);
    dlg.columnInfos = CDialogColumn::BuildColumnInfos(9);
    for (const ColumnFieldInfo& c : m_form.entries) {
        // Entries with id 0 are not offered for editing, so they add no row to the copying back
        // below.
        if (c.id == 0)
            continue;
        ColumnFieldInfo row = c;
        // The row is a copy that also remembers the caption from before the edit; m_form.entries
        // stays untouched while the dialog is open.
        row.origcolumnname = c.caption;
        dlg.fieldRecords.push_back(row);
    }
    ExecModal(&dlg);
    // a cancelled dialog hands its rows back unchanged
    for (const ColumnFieldInfo& row : dlg.fieldRecords) {
        // Rows are matched by dbname, not by position, and a row without a matching entry is
        // ignored.
        if (ColumnFieldInfo* c = m_form.Entry(row.dbname)) {
            c->isshow = row.isshow;
            c->instoragefill = row.instoragefill;
            c->isforce = row.isforce;
            c->isuniq = row.isuniq;
            c->caption = row.caption;
        }
    }
    m_form.FollowShownFlags();
    ApplyColumnVisibility();
    // newly shown fields get a free place; places the layout file holds stay
    PlaceTemplate();
    ApplyLayoutFile();
    // the lists are refilled (new choice values); what the user chose so far stays chosen
    const ProductInfo current = BuildProduct();
    const int status = m_statusCombo->currentIndex();
    const int content = m_contentId;
    FillCombos();
    m_statusCombo->setCurrentIndex(status);
    m_contentId = content;
    SelectContent(content);
    // findText gives -1 for a unit that is not listed, and then the combo stays as FillCombos left
    // it.
    const int unitIndex = m_unitCombo->findText(current.unit);
    if (unitIndex >= 0)
        m_unitCombo->setCurrentIndex(unitIndex);
    const std::pair<const char*, QString> choices[] = {
        {"selfdef6", current.selfdef6}, {"selfdef7", current.selfdef7}, {"selfdef8", current.selfdef8}};
    for (const auto& [dbname, value] : choices) {
        // The controls of these three fields must be combo boxes, as the result of the cast is
        // used directly.
        auto* combo = qobject_cast<QComboBox*>(ValueControl(QLatin1String(dbname)));
        const int index = combo->findText(value);
        if (index >= 0)
            combo->setCurrentIndex(index);
    }
    // Saving comes last, when the form already shows the new columns. A failure is only reported:
    // the open editor keeps the changes.
    if (!SaveFieldCatalogue(ProductCatalogueTable(), m_form.entries))
        ShowMessage(QStringLiteral("保存产品列设置失败"));
}

void CDialogProduct::OnLayout()
{
    m_form.RunDesigner<CDialogProductPosSet>();
    // Runs however the designer ended, so the form follows the layout file again.
    ApplyLayoutFile();
}
