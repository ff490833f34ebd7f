/*
 * Builds the product editor, arranges its controls and loads one product into them. The
 * constructor makes the controls and tab pages; the first show event then reads the column
 * catalogue, places the fields, fills the lists, loads the stored product when m_editMode is 1 and
 * applies the layout file. The caller therefore sets m_editMode and m_productInfo before showing.
 * The unit list follows m_units row by row, and m_form finds controls by number, so both must stay
 * in step with the widgets. Closing passes through done(), which waits for the picture page's
 * workers.
 */
#include "products/DialogProduct.h"

#include "common/DialogProductPosSet.h"
#include "common/LayoutRect.h"
#include "common/WindowPosInfo.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/ProductHelpers.h"
#include "data/SharedHelpers.h"
#include "lists/DropTreeCombo.h"
#include "lists/DropTreeList.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "products/PageProductBaseInfo.h"
#include "products/PageProductPic.h"
#include "products/PageProductPurchase.h"
#include "products/PageProductSupplyInfo.h"
#include "products/ProductCatalogueTree.h"
#include "products/ProductTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The product fields the form has controls for: caption control, value control and input.
const FormFieldDef kProductFields[] = {
    {"productname", 1241, 1160},
    {"productno", 1246, 1232},
    {"specs", 1247, 1233},
    {"producttype", 1248, 1234},
    {"unit", 1244, CDialogProduct::IdUnitCombo, FormInput::List},
    {"costprice", 1242, CDialogProduct::IdCostEdit},
    {"declareprice", 1243, CDialogProduct::IdDeclarePriceEdit},
    {"isused", 1902, CDialogProduct::IdStatusCombo, FormInput::List},
    {"selfdef0", 1225, 1031},
    {"selfdef1", 1058, 1066},
    {"selfdef2", 1059, 1067},
    {"selfdef3", 1060, 1049},
    {"selfdef4", 1061, 1050},
    {"selfdef5", 1062, 1051},
    {"selfdef6", 1063, 1495, FormInput::Choice},
    {"selfdef7", 1064, 1029, FormInput::Choice},
    {"selfdef8", 1065, 1030, FormInput::Choice},
    {"selfdef9", 1226, 1383, FormInput::Date},
    {"selfdef10", 1227, 1384, FormInput::Date},
    {"selfdef11", 1228, 1385, FormInput::Date},
};

// The layout-only entries: controls the designer places that have no catalogue row.
const FormPlacedControl kProductPlaced[] = {
    {"setunit", CDialogProduct::IdUnitButton, "unit"},
    {"setdeclareprice", CDialogProduct::IdStepPriceButton, "declareprice"},
    {"settabcontent", CDialogProduct::IdTab},
    {"btnsure", CDialogProduct::IdOk},
    {"btncancel", CDialogProduct::IdCancel},
};

// A "..." button follows the value control of these.
bool WithButton(const FormFieldDef& f)
{
    // PlaceTemplate has one branch for each of these two fields to put the button in the space
    // freed here; a field added to this test needs a branch there too, or it only gets a gap.
    return f.inputId == CDialogProduct::IdUnitCombo || f.inputId == CDialogProduct::IdDeclarePriceEdit;
}

// The default template's grid, in pixels.
constexpr int kLeft = 15;
constexpr int kTop = 15;
// One column holds label 82, gap 4 and value 180, together 266, which leaves 19 pixels before the
// next column.
constexpr int kColumnWidth = 285;
constexpr int kRowHeight = 34;
constexpr int kLabelWidth = 82;
constexpr int kValueWidth = 180;
constexpr int kButtonWidth = 26;
constexpr int kControlHeight = 24;

QRect LabelRect(int row, int column)
{
    // The label is 4 pixels lower in height than the input and starts 3 further down, which keeps
    // the two roughly level. Row 1, column 2 gives x = 15 + 2 * 285 = 585 and y = 15 + 34 + 3 =
    // 52.
    return QRect(kLeft + column * kColumnWidth, kTop + row * kRowHeight + 3, kLabelWidth, kControlHeight - 4);
}

QRect ValueRect(int row, int column, bool withButton)
{
    // With a button the input shrinks to 180 - 26 - 4 = 150, so input, gap and button together end
    // where an input without a button ends.
    const int width = withButton ? kValueWidth - kButtonWidth - 4 : kValueWidth;
    return QRect(kLeft + column * kColumnWidth + kLabelWidth + 4, kTop + row * kRowHeight, width,
                 kControlHeight);
}

QRect ButtonRect(int row, int column)
{
    const QRect v = ValueRect(row, column, true);
    // QRect::right() is left + width - 1, so adding 5 leaves a gap of 4. In column 0 the input
    // starts at 101 and is 150 wide, right() is 250, and the button runs from 255 up to 281, which
    // equals 101 + 180.
    return QRect(v.right() + 5, v.top(), kButtonWidth, kControlHeight);
}

} // namespace

CDialogProduct::CDialogProduct(QWidget* parent)
    : QDialog(parent), m_form(this, CDialogProductPosSet::LayoutKind(), kProductFields, kProductPlaced)
{
    setWindowTitle(QStringLiteral("产品信息"));
    m_pageBaseInfo = CreateProductTabPage(QStringLiteral("CPageProductBaseInfo"), *this, nullptr);
    m_pagePurchase = CreateProductTabPage(QStringLiteral("CPageProductPurchase"), *this, nullptr);
    m_pageSupply = CreateProductTabPage(QStringLiteral("CPageProductSupplyInfo"), *this, nullptr);
    m_pagePic = new CPageProductPic;
    BuildTemplate();
    // Second half of done(): when the workers have stopped, the result held back there is passed
    // to QDialog::done directly. A value of -1 means that no close is waiting, so workers that
    // stop for another reason do not close the window; accepted and rejected are 1 and 0 and
    // cannot be mistaken for it.
    connect(m_pagePic, &CPageProductPic::workersStopped, this, [this] {
        if (m_pendingResult < 0)
            return;
        const int result = m_pendingResult;
        m_pendingResult = -1;
        QDialog::done(result);
    });
}

CDialogProduct::~CDialogProduct()
{
    // the pages belong to the tab control once it holds them; those it does not hold go here
    for (QWidget* page :
         std::initializer_list<QWidget*>{m_pageBaseInfo, m_pagePurchase, m_pageSupply, m_pagePic})
        if (page && !page->parent())
            delete page;
}

QWidget* CDialogProduct::Control(int id) const
{
    return m_form.Control(id);
}

QWidget* CDialogProduct::ValueControl(const QString& dbname) const
{
    return m_form.Input(dbname);
}

void CDialogProduct::BuildTemplate()
{
    // Must come first: it creates the unit and status lists that are looked up by id just below.
    m_form.CreateFieldControls();
    // Makes a control known to m_form, which is where Control(id) looks. PlaceTemplate uses the
    // results of Control() without a null check, so each control it places has to be registered
    // before it runs.
    const auto Register = [this](int id, QWidget* control) {
        control->setObjectName(QString::number(id));
        m_form.Register(id, control);
    };
    m_unitCombo = qobject_cast<QComboBox*>(Control(IdUnitCombo));
    m_statusCombo = qobject_cast<QComboBox*>(Control(IdStatusCombo));
    auto* unitButton = new QPushButton(QStringLiteral("..."), this);
    Register(IdUnitButton, unitButton);
    auto* priceButton = new QPushButton(QStringLiteral("..."), this);
    Register(IdStepPriceButton, priceButton);
    Register(IdContentLabel, new QLabel(QStringLiteral("产品目录"), this));
    m_contentCombo = new CDropTreeCombo(this);
    Register(IdContentCombo, m_contentCombo);
    auto* contentButton = new QPushButton(QStringLiteral("..."), this);
    Register(IdContentButton, contentButton);
    m_useStorage = new QCheckBox(QStringLiteral("使用仓库"), this);
    Register(IdUseStorage, m_useStorage);
    m_remindMin = new QCheckBox(QStringLiteral("库存低于"), this);
    Register(IdRemindMin, m_remindMin);
    m_minNum = new QLineEdit(this);
    // Matches the unchecked box beside it; toggled fires only on a change, so it would not set
    // this starting state.
    m_minNum->setEnabled(false);
    Register(IdMinNum, m_minNum);
    Register(IdMinRemindLabel, new QLabel(QStringLiteral("提醒"), this));
    m_remindMax = new QCheckBox(QStringLiteral("库存高于"), this);
    Register(IdRemindMax, m_remindMax);
    m_maxNum = new QLineEdit(this);
    m_maxNum->setEnabled(false);
    Register(IdMaxNum, m_maxNum);
    Register(IdMaxRemindLabel, new QLabel(QStringLiteral("提醒"), this));
    m_multSpecs = new QCheckBox(QStringLiteral("启用序列号,多规格管理"), this);
    Register(IdMultSpecs, m_multSpecs);
    auto* setColumns = new QPushButton(QStringLiteral("设置产品列"), this);
    Register(IdSetColumns, setColumns);
    auto* layoutButton = new QPushButton(QStringLiteral("界面布局"), this);
    Register(IdLayout, layoutButton);
    m_tab = new QTabWidget(this);
    Register(IdTab, m_tab);
    m_btnOk = new QPushButton(ProductText::Ok(), this);
    m_btnOk->setDefault(true);
    Register(IdOk, m_btnOk);
    m_btnCancel = new QPushButton(ProductText::Cancel(), this);
    Register(IdCancel, m_btnCancel);
    PlaceTemplate();

    connect(m_btnOk, &QPushButton::clicked, this, &CDialogProduct::OnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(setColumns, &QPushButton::clicked, this, &CDialogProduct::OnSetColumns);
    connect(layoutButton, &QPushButton::clicked, this, &CDialogProduct::OnLayout);
    // The toggled signals also fire when FillFromProduct changes the boxes, not only on a click.
    connect(m_useStorage, &QCheckBox::toggled, this, &CDialogProduct::OnUseStorage);
    connect(m_remindMin, &QCheckBox::toggled, this, &CDialogProduct::OnRemindMin);
    connect(m_remindMax, &QCheckBox::toggled, this, &CDialogProduct::OnRemindMax);
    connect(contentButton, &QPushButton::clicked, this, &CDialogProduct::OnChooseContent);
    connect(unitButton, &QPushButton::clicked, this, &CDialogProduct::OnSetUnit);
    // A plain unit picked from the list is the product's unit; a unit group keeps its base unit.
    connect(m_unitCombo, &QComboBox::activated, this, [this](int index) {
        // The activated signal comes only from a choice by the user, so code that sets the index
        // while filling the form does not touch m_unit. The row number is used directly as an
        // index into m_units.
        if (m_multUnit == 1 || index < 0 || index >= static_cast<int>(m_units.size()))
            return;
        m_unit = m_units[static_cast<size_t>(index)].unit;
        // Cleared so that the id of an earlier unit does not stay beside the new name.
        m_unitId = 0;
    });
    connect(priceButton, &QPushButton::clicked, this, &CDialogProduct::OnStepPrices);
    connect(m_tab, &QTabWidget::currentChanged, this, &CDialogProduct::OnTabChange);
}

void CDialogProduct::PlaceTemplate()
{
    // The fields the catalogue shows fill the grid in catalogue order after the catalogue folder;
    // the hidden ones follow, so that the designer still has a place for them.
    std::vector<const FormFieldDef*> order;
    // A field keeps the first place it gets, so the passes below can offer the same field again
    // without doubling it.
    const auto add = [&order](const FormFieldDef* f) {
        if (f && std::find(order.begin(), order.end(), f) == order.end())
            order.push_back(f);
    };
    // The cost price needs the user's right to see it as well as the catalogue's consent.
    const auto shown = [this](const FormFieldDef* f) {
        return m_form.Shown(QLatin1String(f->dbname)) && (f->inputId != IdCostEdit || CanSeeCostPrice());
    };
    // The first pass sets the order: entries that match none of the form's fields are skipped. The
    // second adds shown fields this one did not reach, in table order.
    for (const ColumnFieldInfo& c : m_form.entries)
        if (const FormFieldDef* f = m_form.Field(c.dbname); f && shown(f))
            add(f);
    for (const FormFieldDef& f : kProductFields)
        if (shown(&f))
            add(&f);
    // Taken before the hidden fields are added, so that indexes below it are exactly the shown
    // ones.
    const size_t shownCount = order.size();
    for (const FormFieldDef& f : kProductFields)
        add(&f);

    Control(IdContentLabel)->setGeometry(LabelRect(0, 0));
    m_contentCombo->setGeometry(ValueRect(0, 0, true));
    Control(IdContentButton)->setGeometry(ButtonRect(0, 0));
    int lastRow = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const FormFieldDef& f = *order[i];
        // Slot 0 belongs to the catalogue folder, so the fields start at 1. Field 0 goes to row 0,
        // column 1, and field 2 has slot 3, which is row 1, column 0.
        const int slot = static_cast<int>(i) + 1;
        const int row = slot / 3;
        const int column = slot % 3;
        if (i < shownCount)
            lastRow = row;
        Control(f.labelId)->setGeometry(LabelRect(row, column));
        Control(f.inputId)->setGeometry(ValueRect(row, column, WithButton(f)));
        if (f.inputId == IdUnitCombo)
            Control(IdUnitButton)->setGeometry(ButtonRect(row, column));
        else if (f.inputId == IdDeclarePriceEdit)
            Control(IdStepPriceButton)->setGeometry(ButtonRect(row, column));
    }

    const int width = kLeft * 2 + 3 * kColumnWidth;
    // Only shown fields push this row down. With seven of them the last has slot 7, so lastRow is
    // 2 and stockTop is 15 + 3 * 34 + 6 = 123. With none, the folder's row 0 still counts.
    const int stockTop = kTop + (lastRow + 1) * kRowHeight + 6;
    m_useStorage->setGeometry(kLeft, stockTop, 90, kControlHeight);
    m_remindMin->setGeometry(kLeft + 100, stockTop, 86, kControlHeight);
    m_minNum->setGeometry(kLeft + 188, stockTop, 70, kControlHeight);
    Control(IdMinRemindLabel)->setGeometry(kLeft + 262, stockTop + 2, 34, kControlHeight - 4);
    m_remindMax->setGeometry(kLeft + 305, stockTop, 86, kControlHeight);
    m_maxNum->setGeometry(kLeft + 393, stockTop, 70, kControlHeight);
    Control(IdMaxRemindLabel)->setGeometry(kLeft + 467, stockTop + 2, 34, kControlHeight - 4);
    m_multSpecs->setGeometry(kLeft + 510, stockTop, 190, kControlHeight);
    Control(IdSetColumns)->setGeometry(width - kLeft - 185, stockTop - 2, 90, 28);
    Control(IdLayout)->setGeometry(width - kLeft - 90, stockTop - 2, 80, 28);
    const int tabTop = stockTop + kRowHeight + 4;
    // The 68 pixels below the tabs hold the buttons: 20 free, 28 for the button, 20 free. With
    // stockTop 123, tabTop is 161 and the height 559.
    const int height = tabTop + 330 + 68;
    m_tab->setGeometry(30, tabTop, width - 60, 330);
    m_btnOk->setGeometry(100, height - 48, 90, 28);
    m_btnCancel->setGeometry(380, height - 48, 90, 28);
    resize(width, height);
}

void CDialogProduct::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogProduct::OnInitDialog()
{
    // Guarded here as well as in showEvent because the method is public; a second run would refill
    // the lists over the user's choices.
    if (m_initialised)
        return;
    m_initialised = true;
    // The constructor placed the controls before the catalogue was loaded. PlaceTemplate reads
    // m_form.entries for the order, so it runs again once they are set.
    m_form.SetCatalogue(LoadProductColumns());
    PlaceTemplate();
    ApplyColumnVisibility();
    LoadContents();
    // Three sources for the unit list: the group stored under unitid, all plain units for a new
    // product without a unit, or otherwise just the product's own unit, which needs no query.
    if (m_productInfo.multunit == 1) {
        LoadGroupUnits();
    } else if (m_editMode != 1 && m_productInfo.unit.isEmpty()) {
        // A new product offers the plain units at once; none is its unit until one is picked.
        m_units.clear();
        // Without a login the list stays empty and no message appears.
        if (g_currentUser.loggedIn) {
            bool ok = false;
            m_units = LoadSingleUnits(&ok);
            if (!ok)
                ShowMessage(ProductText::UnitQueryFailed());
        }
    } else {
        ProductUnitInfo unit;
        unit.productunitid = m_productInfo.unitid;
        unit.unit = m_productInfo.unit;
        m_units = {unit};
    }
    // Comes after the folders and units are loaded, since it builds the lists from m_contents and
    // m_units.
    FillCombos();
    // a new product may come with the folder its caller had chosen
    if (m_editMode != 1 && m_productInfo.productcontent > 0 &&
        m_contentCombo->FindItemByData(m_productInfo.productcontent)) {
        // Replaces the first folder, which FillCombos has just chosen. An edited product gets its
        // folder in FillFromProduct instead.
        m_contentId = m_productInfo.productcontent;
        SelectContent(m_contentId);
    }

    // Adding a page gives it a parent, so from here on the tab control deletes it and the
    // destructor skips it.
    m_tab->addTab(m_pageBaseInfo, QStringLiteral("基本信息"));
    m_tab->addTab(m_pagePurchase, QStringLiteral("采购记录"));
    m_tab->addTab(m_pageSupply, QStringLiteral("供应商信息"));
    m_tab->addTab(m_pagePic, QStringLiteral("图片信息"));
    m_pagePic->m_productInfo = m_productInfo;
    m_pagePic->m_owner = this;
    // OnSize returns at once until this is set, so earlier resize events leave the template's
    // places alone.
    m_layoutReady = 1;
    OnSize();

    if (!CanSeeCostPrice()) {
        Control(IdCostLabel)->hide();
        Control(IdCostEdit)->hide();
    }
    // Needs the filled lists, because it picks the stored values from among their entries.
    if (m_editMode == 1)
        FillFromProduct();
    ApplyLayoutFile();
    // Called directly because toggled is not sent for a box that stays unchecked, and the stock
    // controls would then remain visible.
    OnUseStorage();
}

void CDialogProduct::ApplyColumnVisibility()
{
    m_form.ShowEntries(true);
    // Done after ShowEntries so that whatever that call shows cannot bring the cost price back for
    // a user without the right to see it.
    if (!CanSeeCostPrice() && Control(IdCostLabel)) {
        Control(IdCostLabel)->hide();
        Control(IdCostEdit)->hide();
    }
}

void CDialogProduct::LoadContents()
{
    // Without a login the folders stay as they are, and nothing is reported.
    if (!g_currentUser.loggedIn)
        return;
    bool ok = false;
    m_contents = LoadProductContents(&ok);
    if (!ok)
        ShowMessage(ProductText::ContentQueryFailed());
}

void CDialogProduct::LoadGroupUnits()
{
    if (!g_currentUser.loggedIn)
        return;
    bool ok = false;
    // The leading :: picks the free function; inside the class the plain name finds this method,
    // which takes no arguments.
    m_units = ::LoadGroupUnits(m_productInfo.unitid, &ok);
    if (!ok)
        ShowMessage(ProductText::UnitQueryFailed());
}

void CDialogProduct::FillUnitCombo()
{
    m_unitCombo->clear();
    int chosen = 0;
    for (size_t i = 0; i < m_units.size(); ++i) {
        m_unitCombo->addItem(m_units[i].unit);
        // Preselects the base unit. Without one the first row is chosen, and if several rows are
        // marked the last one wins.
        if (m_units[i].isbaseunit == 1)
            chosen = static_cast<int>(i);
    }
    // A product that has no plain unit yet shows none, so what shows is what is stored.
    if (m_multUnit != 1 && m_productInfo.multunit != 1 && m_unit.isEmpty())
        chosen = -1;
    // An index of -1 shows no unit. On the first filling FillFromProduct has not yet set m_unit,
    // so a stored plain unit may show as none until that method selects it by name. For a group
    // m_multUnit is not set yet either, which is why m_productInfo.multunit is tested as well.
    if (m_unitCombo->count() > 0)
        m_unitCombo->setCurrentIndex(chosen);
}

void CDialogProduct::FillCombos()
{
    m_statusCombo->clear();
    // The order matters: row 0 stands for isused 0 and row 1 for any other value, as
    // FillFromProduct maps them. A new product starts at row 1.
    m_statusCombo->addItems({QStringLiteral("停售"), QStringLiteral("在售")});
    m_statusCombo->setCurrentIndex(1);
    FillUnitCombo();
    m_form.FillChoices(LoadTreeParametersByType(9), false);
    FillCatalogueCombo(m_contentCombo, m_contents);
    // Gives a new product a folder from the start, with m_contentId and the shown folder in
    // agreement. With no folders m_contentId keeps its value, -1 by default.
    if (!m_contents.empty()) {
        m_contentId = m_contents.front().productcontentid;
        SelectContent(m_contentId);
    }
}

void CDialogProduct::SelectContent(int productcontentid)
{
    // The tree list is selected by path, so the id is first turned into its item. An id that is
    // not in the tree leaves the selection unchanged.
    if (QTreeWidgetItem* item = m_contentCombo->FindItemByData(productcontentid))
        m_contentCombo->SelectPath(m_contentCombo->GetItemPath(item));
}

void CDialogProduct::FillFromProduct()
{
    const ProductInfo& p = m_productInfo;
    SelectContent(p.productcontent);
    // Set even when SelectContent does not find the folder, so the stored id is not replaced by
    // that of the folder shown.
    m_contentId = p.productcontent;
    m_unit = p.unit;
    m_unitCombo->setCurrentText(p.unit);
    const int unitIndex = m_unitCombo->findText(p.unit);
    // A unit missing from the list gives -1, which would clear the selection if it were passed on.
    if (unitIndex >= 0)
        m_unitCombo->setCurrentIndex(unitIndex);
    // Each stored amount is kept with its text, and the box is given that same text, so an
    // untouched amount can be told from a typed one.
    m_shownCost = KeptFigure(p.costprice, AmountText(p.costprice));
    m_shownDeclarePrice = KeptFigure(p.declareprice, AmountText(p.declareprice));
    qobject_cast<QLineEdit*>(ValueControl(QStringLiteral("costprice")))->setText(m_shownCost.Text());
    qobject_cast<QLineEdit*>(ValueControl(QStringLiteral("declareprice")))
        ->setText(m_shownDeclarePrice.Text());
    m_minNum->setText(QuantityText(p.minnum));
    m_maxNum->setText(QuantityText(p.maxnum));
    // The casts in these loops are used without a null check and rely on the input kinds in
    // kProductFields: text fields here, Choice fields in the second list, Date fields in the
    // third. Changing a field's kind there means moving it here.
    const std::pair<const char*, const QString*> texts[] = {
        {"productname", &p.productname}, {"productno", &p.productno}, {"specs", &p.specs},
        {"producttype", &p.producttype}, {"selfdef0", &p.selfdef0},   {"selfdef1", &p.selfdef1},
        {"selfdef2", &p.selfdef2},       {"selfdef3", &p.selfdef3},   {"selfdef4", &p.selfdef4},
        {"selfdef5", &p.selfdef5},
    };
    for (const auto& [dbname, value] : texts)
        qobject_cast<QLineEdit*>(ValueControl(QLatin1String(dbname)))->setText(*value);
    const std::pair<const char*, const QString*> choices[] = {
        {"selfdef6", &p.selfdef6}, {"selfdef7", &p.selfdef7}, {"selfdef8", &p.selfdef8}};
    for (const auto& [dbname, value] : choices) {
        auto* combo = qobject_cast<QComboBox*>(ValueControl(QLatin1String(dbname)));
        // a stored value that is no longer a choice keeps the first choice shown
        const int index = combo->findText(*value);
        if (index >= 0)
            combo->setCurrentIndex(index);
    }
    const std::pair<const char*, const QString*> dates[] = {
        {"selfdef9", &p.selfdef9}, {"selfdef10", &p.selfdef10}, {"selfdef11", &p.selfdef11}};
    for (const auto& [dbname, value] : dates) {
        // A date edit always holds a date, so an empty or unreadable stored value shows as today.
        const QDate date = ParseStoredDate(*value);
        qobject_cast<QDateEdit*>(ValueControl(QLatin1String(dbname)))
            ->setDate(date.isValid() ? date : Today());
    }
    m_unitId = p.unitid;
    m_multUnit = p.multunit;
    m_productPic = p.productpic;
    m_multPrice = p.multprice;
    m_useStorage->setChecked(p.usedstorage != 0);
    m_multSpecs->setChecked(p.multspecs != 0);
    m_statusCombo->setCurrentIndex(p.isused == 0 ? 0 : 1);
    m_remindMin->setChecked(p.remindmin != 0);
    m_remindMax->setChecked(p.remindmax != 0);
    // Called directly because setChecked sends no signal when the box already had that state; the
    // limit boxes then match in either case.
    OnRemindMin();
    OnRemindMax();
}

void CDialogProduct::ApplyLayoutFile()
{
    // The order counts. The current places are captured as defaults before the file is read over
    // them, and controls are placed only afterwards. OnSize comes last because it starts from the
    // top of the tab control, which the layout may have moved.
    m_form.CaptureRects();
    m_form.ReadLayoutFile();
    m_form.MoveWindow();
    m_form.PlaceControls();
    ApplyColumnVisibility();
    OnSize();
}

void CDialogProduct::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    OnSize();
}

void CDialogProduct::OnSize()
{
    if (!m_layoutReady)
        return;
    const QRect c = rect();
    const QSize button = m_btnOk->size();
    const int tabTop = m_tab->geometry().top();
    // The tabs take the height left above the buttons, with 20 pixels free on both sides of them,
    // but at least 60. At the default height of 559 with tabTop 161 this is 559 - 28 - 161 - 40 =
    // 330, the template's own height.
    m_tab->setGeometry(c.left() + 30, tabTop, c.width() - 60,
                       std::max(60, c.height() - button.height() - tabTop - 40));
    const int buttonTop = c.height() - button.height() - 20;
    m_btnOk->move(c.left() + 100, buttonTop);
    // With 90 pixel buttons this gives 2 * 90 + 200 = 380, the place PlaceTemplate uses; wider
    // buttons move it further right.
    m_btnCancel->move(c.left() + 2 * button.width() + 200, buttonTop);
}

void CDialogProduct::OnTabChange(int index)
{
    m_curTab = index;
}

void CDialogProduct::OnUseStorage()
{
    // Only visibility changes: hidden boxes keep their checks and figures, which reappear when
    // storage is ticked again.
    const bool on = m_useStorage->isChecked();
    for (int id :
         {IdRemindMin, IdMinNum, IdMinRemindLabel, IdRemindMax, IdMaxNum, IdMaxRemindLabel, IdMultSpecs})
        Control(id)->setVisible(on);
}

void CDialogProduct::OnRemindMin()
{
    m_minNum->setEnabled(m_remindMin->isChecked());
}

void CDialogProduct::OnRemindMax()
{
    m_maxNum->setEnabled(m_remindMax->isChecked());
}

// Accepting, rejecting and closing the window all end here, so no way out skips the wait for the
// workers. A second attempt while they are still stopping replaces the waiting result.
void CDialogProduct::done(int result)
{
    if (m_pagePic->IsBusy()) {
        // the window goes once the pictures tab's workers have stopped; the event loop runs on
        m_pendingResult = result;
        // The result is stored before this call, so it is already in place if workersStopped
        // arrives while the call is running.
        m_pagePic->StopWorkers();
        return;
    }
    QDialog::done(result);
}
