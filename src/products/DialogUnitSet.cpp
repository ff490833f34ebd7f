/*
 * Lets the user choose either one plain unit from a list or a whole group of units with ratios,
 * with m_multUnit deciding which of the two lists is shown and which branch each button takes.
 * Each list mirrors a vector row for row, so a row number doubles as the vector index and the list
 * is refilled after each change to the vector. Base-unit ticks are made in the report itself, so
 * the group branches call ReadTicks before they use or redraw m_groupUnits. Changes to stored
 * units go to the database at once, while new group units wait for OK, which checks the group and
 * saves it. The outcome is left in m_result, plus m_unitId for a group.
 */
#include "products/DialogUnitSet.h"
#include "lists/ListTexts.h"

#include "data/CurrentUser.h"
#include "data/ProductHelpers.h"
#include "data/RowTables.h"
#include "lists/MessageRecordProduct.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogGroupProductUnit.h"
#include "products/DialogProductUnitName.h"
#include "products/ProductTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <set>

namespace {

QString UnitModifyFailedText()
{
    return QStringLiteral("修改产品单位失败");
}

QString UnitDeleteFailedText()
{
    return QStringLiteral("删除产品单位失败");
}

} // namespace

CDialogUnitSet::CDialogUnitSet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("产品度量单位"));
    resize(420, 380);
    m_multUnitCheck = new QCheckBox(QStringLiteral("启用多单位"), this);
    m_listSingle = new QListWidget(this);
    m_reportUnits = new CMyReport(this);
    // the check box above, the units (one list or the other is shown) and the buttons below
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 15, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(m_multUnitCheck);
    layout->addWidget(m_listSingle, 1);
    layout->addWidget(m_reportUnits, 1);
    auto* buttonRow = new QHBoxLayout;
    // The order here fixes the indexes used by the connects below: m_buttons[0] adds, [1] changes,
    // [2] deletes, [3] is OK and [4] cancels.
    const char16_t* captions[] = {u"添加", u"修改", u"删除", u"确定", u"取消"};
    for (const char16_t* c : captions) {
        auto* button = new QPushButton(QString::fromUtf16(c), this);
        button->setMinimumWidth(70);
        buttonRow->addWidget(button);
        m_buttons.push_back(button);
    }
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    connect(m_multUnitCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_multUnit = on ? 1 : 0;
        OnMultUnit();
    });
    connect(m_buttons[0], &QPushButton::clicked, this, &CDialogUnitSet::OnAddUnit);
    connect(m_buttons[1], &QPushButton::clicked, this, &CDialogUnitSet::OnModifyUnit);
    connect(m_buttons[2], &QPushButton::clicked, this, &CDialogUnitSet::OnDeleteUnit);
    connect(m_buttons[3], &QPushButton::clicked, this, &CDialogUnitSet::OnOK);
    connect(m_buttons[4], &QPushButton::clicked, this, &QDialog::reject);
    // a double click picks a plain unit like OK does
    connect(m_listSingle, &QListWidget::itemDoubleClicked, this, &CDialogUnitSet::OnOK);
    // Each tick is copied into m_groupUnits as soon as it changes, which keeps the vector current
    // between button clicks.
    connect(m_reportUnits, &ReportControl::valueChanged, this, [this] { ReadTicks(); });
}

// Loading waits for the first show, so m_multUnit and m_unitId have to be set between construction
// and showing. A later show of the same dialog keeps its content.
void CDialogUnitSet::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogUnitSet::OnInitDialog()
{
    m_initialised = true;
    m_reportColumns.clear();
    const char* fields[] = {"unitname", "isbase", "percent"};
    const char16_t* captions[] = {u"单位名称", u"基本单位", u"换算比率"};
    for (int i = 0; i < 3; ++i) {
        ReportColumnInfo c;
        c.fieldName = QLatin1String(fields[i]);
        c.caption = QString::fromUtf16(captions[i]);
        // The item index is also the cell number in a row: 0 the name, 1 the base-unit tick, 2 the
        // ratio. ReadTicks relies on the tick being cell 1.
        c.itemIndex = i;
        m_reportColumns.push_back(c);
    }
    m_reportUnits->RebuildColumns(m_reportColumns);
    m_reportColumns = m_reportUnits->ApplyColumnLayout(m_reportColumns);
    // only the base-unit tick is changed in the list itself
    for (const ReportColumnInfo& c : m_reportColumns)
        if (c.column)
            c.column->SetEditable(c.itemIndex == 1);
    {
        // Checking the box would otherwise emit toggled and run OnMultUnit before the group is
        // loaded; the call at the end of this method sets the visibility once.
        QSignalBlocker block(m_multUnitCheck);
        m_multUnitCheck->setChecked(m_multUnit == 1);
    }
    if (g_currentUser.loggedIn) {
        if (m_multUnit == 1) {
            bool ok = false;
            m_groupUnits = LoadGroupUnits(m_unitId, &ok);
            if (!ok)
                ShowMessage(ProductText::UnitQueryFailed());
            FillGroupReport();
        } else {
            LoadSingleUnitList();
        }
    }
    OnMultUnit();
}

void CDialogUnitSet::LoadSingleUnitList()
{
    // Set before the query, so a failed load shows its message once and isn't repeated each time
    // the check box is turned off.
    m_singleLoaded = true;
    bool ok = false;
    m_singleUnits = LoadSingleUnits(&ok);
    if (!ok)
        ShowMessage(ProductText::UnitQueryFailed());
    FillSingleList();
}

// Switching only changes which list is visible. Both vectors are kept, so group units not yet
// stored survive turning the box off and on again.
void CDialogUnitSet::OnMultUnit()
{
    const bool multi = m_multUnit == 1;
    // a dialog opened on a unit group offers the plain units too once the user turns it off
    if (!multi && !m_singleLoaded && m_initialised && g_currentUser.loggedIn)
        LoadSingleUnitList();
    m_reportUnits->setVisible(multi);
    m_listSingle->setVisible(!multi);
}

void CDialogUnitSet::FillSingleList()
{
    // Clearing also drops the current row, so a caller that wants to keep the selection has to set
    // it again afterwards.
    m_listSingle->clear();
    for (const ProductUnitInfo& u : m_singleUnits)
        m_listSingle->addItem(u.unit);
}

// Rebuilds every row from m_groupUnits, ticks included. A tick that ReadTicks has not yet copied
// would be lost here.
void CDialogUnitSet::FillGroupReport()
{
    m_reportUnits->ResetContent();
    for (const ProductUnitInfo& u : m_groupUnits)
        m_reportUnits->AddRecord(new CMessageRecordMultUnitProduct(u));
    m_reportUnits->Populate();
}

// Matches records to units by position and stops at the shorter of the two, so the report must
// still be in the order FillGroupReport gave it.
void CDialogUnitSet::ReadTicks()
{
    ReportRecords* records = m_reportUnits->GetRecords();
    for (int i = 0; i < records->GetCount() && i < static_cast<int>(m_groupUnits.size()); ++i)
        if (auto* r = dynamic_cast<CMessageRecord*>(records->GetAt(i)))
            m_groupUnits[static_cast<size_t>(i)].isbaseunit = r->CellCheck(1);
}

void CDialogUnitSet::OnAddUnit()
{
    if (m_multUnit == 1) {
        ReadTicks();
        CDialogGroupProductUnit dlg(this);
        if (ExecModal(&dlg) != IDOK)
            return;
        ProductUnitInfo unit = dlg.m_unitInfo;
        // Id 0 marks the unit as not stored, which the change and delete branches test before
        // touching the database. It starts unticked, so adding a unit can't create a second base
        // unit.
        unit.productunitid = 0;
        unit.groupnameid = 0;
        unit.isbaseunit = 0;
        m_groupUnits.push_back(unit); // stored by OK
        FillGroupReport();
        return;
    }
    CDialogProductUnitName dlg(this);
    dlg.m_ownerList = m_listSingle;
    if (ExecModal(&dlg) != IDOK)
        return;
    ProductUnitInfo unit;
    unit.unit = dlg.m_unitName;
    // A plain unit is inserted right away and stays in the database even if the dialog is then
    // cancelled. An id of 0 means the insert failed, and the list is left as it was.
    unit.productunitid = static_cast<int>(InsertProductUnit(unit));
    if (unit.productunitid == 0) {
        ShowMessage(QStringLiteral("添加产品单位失败"));
        return;
    }
    m_singleUnits.push_back(unit);
    FillSingleList();
}

void CDialogUnitSet::OnModifyUnit()
{
    if (m_multUnit == 1) {
        ReadTicks();
        const std::vector<ReportRecord*> selected = m_reportUnits->GetSelectedRecords();
        if (selected.empty()) {
            ShowMessage(PleaseSelectText());
            return;
        }
        const int row = selected.front()->GetIndex();
        if (row < 0 || row >= static_cast<int>(m_groupUnits.size()))
            return;
        // The reference stays valid while the editor is open because nothing resizes m_groupUnits
        // before the assignment below.
        ProductUnitInfo& unit = m_groupUnits[static_cast<size_t>(row)];
        CDialogGroupProductUnit dlg(this);
        dlg.m_modifyMode = 1;
        // A stored unit as stored now (the units were read when the dialog opened); the dialog
        // changes its name and ratio only
        dlg.m_unitInfo = StoredRowOf(unit);
        if (ExecModal(&dlg) != IDOK)
            return;
        // a unit not stored yet (id 0) is stored by OK
        if (dlg.m_unitInfo.productunitid != 0 && UpdateProductUnit(dlg.m_unitInfo) != 1) {
            ShowMessage(UnitModifyFailedText());
            return;
        }
        // the base-unit tick stays as the user set it here, until OK stores it
        const int ticked = unit.isbaseunit;
        unit = dlg.m_unitInfo;
        // If the user ticked this unit (1) but the stored row still has 0, the copy above alone
        // would bring back 0 and the refill would show it unticked.
        unit.isbaseunit = ticked;
        FillGroupReport();
        return;
    }
    const int row = m_listSingle->currentRow();
    if (row < 0 || row >= static_cast<int>(m_singleUnits.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    ProductUnitInfo& unit = m_singleUnits[static_cast<size_t>(row)];
    CDialogProductUnitName dlg(this);
    dlg.m_unitName = unit.unit;
    dlg.m_modifyMode = 1;
    dlg.m_ownerList = m_listSingle;
    if (ExecModal(&dlg) != IDOK)
        return;
    // the unit as stored now, with its new name
    ProductUnitInfo renamed = StoredRowOf(unit);
    renamed.unit = dlg.m_unitName;
    if (UpdateProductUnit(renamed) != 1) {
        ShowMessage(UnitModifyFailedText());
        return;
    }
    // Assigned only after the update succeeded, so on failure the list keeps the old name.
    unit = renamed;
    FillSingleList();
    m_listSingle->setCurrentRow(row);
}

void CDialogUnitSet::OnDeleteUnit()
{
    if (m_multUnit == 1) {
        ReadTicks();
        // Descending order keeps the remaining positions right: with rows 1 and 3 selected,
        // erasing 3 first leaves row 1 where it was, whereas erasing 1 first would move the other
        // unit to 2.
        std::set<int, std::greater<int>> rows;
        for (ReportRecord* r : m_reportUnits->GetSelectedRecords())
            rows.insert(r->GetIndex());
        if (rows.empty())
            return;
        // by position, last first: units not stored yet all have id 0
        for (int row : rows) {
            if (row < 0 || row >= static_cast<int>(m_groupUnits.size()))
                continue;
            const auto at = m_groupUnits.begin() + row;
            // A unit with id 0 skips the database call and just leaves the vector. When a delete
            // fails, the loop stops, but units already erased stay gone and the refill below shows
            // that.
            if (at->productunitid != 0 && !DeleteProductUnit(at->productunitid)) {
                ShowMessage(UnitDeleteFailedText());
                break;
            }
            m_groupUnits.erase(at);
        }
        FillGroupReport();
        return;
    }
    const int row = m_listSingle->currentRow();
    if (row < 0 || row >= static_cast<int>(m_singleUnits.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    if (!DeleteProductUnit(m_singleUnits[static_cast<size_t>(row)].productunitid)) {
        ShowMessage(UnitDeleteFailedText());
        return;
    }
    m_singleUnits.erase(m_singleUnits.begin() + row);
    FillSingleList();
}

// In group mode OK demands at least one unit, exactly one base unit and a ratio of 1 for it; a
// failed check leaves the dialog open for correction.
void CDialogUnitSet::OnOK()
{
    if (m_multUnit == 1) {
        ReadTicks();
        m_result = m_groupUnits;
        if (m_result.empty()) {
            ShowMessage(QStringLiteral("单位不能为空"));
            return;
        }
        const auto bases = std::count_if(m_result.begin(), m_result.end(),
                                         [](const ProductUnitInfo& u) { return u.isbaseunit != 0; });
        if (bases == 0) {
            ShowMessage(QStringLiteral("需要一个基本单位"));
            return;
        }
        if (bases > 1) {
            ShowMessage(QStringLiteral("基本单位只能有一个"));
            return;
        }
        // Exactly one unit is ticked at this point, so the search can't reach the end and base can
        // be dereferenced.
        const auto base = std::find_if(m_result.begin(), m_result.end(),
                                       [](const ProductUnitInfo& u) { return u.isbaseunit != 0; });
        // With units at ratios 1 and 12, the tick must be on the first; ticking the one at 12 is
        // refused.
        if (base->unitpercent != 1.0) {
            ShowMessage(QStringLiteral("基本单位的比例应该为1"));
            return;
        }
        int groupId = 0;
        // The units go in by pointer, and m_groupUnits is copied back from them after success. On
        // failure m_unitId and m_groupUnits keep their values and the dialog stays open.
        if (!SaveUnitGroup(m_unitId, &m_result, &groupId)) {
            ShowMessage(QStringLiteral("保存产品单位组失败"));
            return;
        }
        m_unitId = groupId;
        m_groupUnits = m_result;
        accept();
        return;
    }
    const int row = m_listSingle->currentRow();
    if (row < 0 || row >= static_cast<int>(m_singleUnits.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // A plain choice returns a single unit and leaves m_unitId untouched.
    m_result = {m_singleUnits[static_cast<size_t>(row)]};
    accept();
}
