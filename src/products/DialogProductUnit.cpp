/*
 * Lists the units a product can be counted in and hands the chosen one back in m_unitId,
 * m_unitName and m_ratio. The caller sets m_multUnit, m_unitId and m_unitName before the first
 * show, when OnInitDialog builds m_units and the rows from them. OnOK, which a double click also
 * reaches, finds the unit by its row. It alone writes the three results, so a cancel leaves them
 * as the caller set them.
 */
#include "products/DialogProductUnit.h"
#include "lists/ListTexts.h"

#include "data/CurrentUser.h"
#include "data/ProductHelpers.h"
#include "platform/Dialogs.h"
#include "products/ProductTexts.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CDialogProductUnit::CDialogProductUnit(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("产品单位"));
    resize(360, 280);
    auto* layout = new QVBoxLayout(this);
    m_listUnits = new QTreeWidget(this);
    m_listUnits->setRootIsDecorated(false);
    m_listUnits->setAllColumnsShowFocus(true);
    m_listUnits->setHeaderLabels(
        {QStringLiteral("单位名称"), QStringLiteral("基本单位"), QStringLiteral("换算比例")});
    for (int i = 0; i < 3; ++i)
        m_listUnits->setColumnWidth(i, 100);
    layout->addWidget(m_listUnits);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(ProductText::Ok(), QDialogButtonBox::AcceptRole);
    buttons->addButton(ProductText::Cancel(), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogProductUnit::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // A double click has selected its unit before it arrives.
    connect(m_listUnits, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*) { OnOK(); });
}

void CDialogProductUnit::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogProductUnit::OnInitDialog()
{
    m_initialised = true;
    m_units.clear();
    // Here m_unitId is read as the id of a unit group. Without m_multUnit 1, or with nobody logged
    // in, no query is made and the caller's own unit becomes the only row.
    if (m_multUnit == 1 && g_currentUser.loggedIn) {
        bool ok = false;
        m_units = LoadGroupUnits(m_unitId, &ok);
        if (!ok)
            ShowMessage(ProductText::UnitQueryFailed());
    } else {
        // a product with one unit: that unit, which is its own base
        ProductUnitInfo unit;
        unit.productunitid = m_unitId;
        unit.unit = m_unitName;
        unit.unitpercent = 1.0;
        unit.isbaseunit = 1;
        m_units.push_back(unit);
    }
    m_listUnits->clear();
    // Two decimals are for display only: a ratio of 0.3333 is listed as 0.33, while OnOK hands on
    // the full value.
    for (const ProductUnitInfo& u : m_units)
        new QTreeWidgetItem(m_listUnits, {u.unit, u.isbaseunit ? QStringLiteral("是") : QString(),
                                          QString::asprintf("%.2f", u.unitpercent)});
}

void CDialogProductUnit::OnOK()
{
    // Row i of the list is unit i: the list is filled from the units.
    const QList<QTreeWidgetItem*> selected = m_listUnits->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_listUnits->indexOfTopLevelItem(selected.front());
    // Also reached when the list is empty, for instance when no units were loaded; the dialog then
    // stays open.
    if (row < 0 || row >= static_cast<int>(m_units.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    const ProductUnitInfo& unit = m_units[static_cast<size_t>(row)];
    // The id handed back is that of the unit's group, not of the unit itself; ChooseLineUnit
    // passes it on to the bill line.
    m_unitId = unit.groupnameid;
    m_unitName = unit.unit;
    m_ratio = unit.unitpercent;
    accept();
}
