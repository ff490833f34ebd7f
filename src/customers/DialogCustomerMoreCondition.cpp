/*
 * Builds a fixed set of controls in code and turns the ticked rows into one SQL condition and a
 * readable summary. A static row table drives it: BuildTemplate creates the widgets from it and
 * registers them by number, OnInitDialog fills them and lists them in layoutItems, and OnConfirm
 * walks the table again to read them. The constructor only builds the controls, so OnInitDialog
 * has to run before the dialog is used. Positions pass through CaptureLayout, ReadLayout and
 * ApplyLayout in that order, so the current geometry is the default that stored rectangles
 * replace.
 */
#include "customers/DialogCustomerMoreCondition.h"

#include "common/DialogCustomerMoreQueryPosSet.h"
#include "common/LayoutRect.h"
#include "common/WindowPosInfo.h"
#include "customers/CustomerSearchConditions.h"
#include "data/Catalogues.h"
#include "lists/DropTreeCombo.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>

namespace {

// The kind decides the side of the window a row is placed on, the controls it gets and the way
// OnConfirm turns it into a condition.
enum MoreConditionKind
{
    kMoreValueRow,
    kMoreTimeRow,
    kMoreAreaRow,
};

// The condition rows in the order the condition is built (the free-text row comes between the
// time rows and the area): tick id and template caption, value id, column, and for time rows
// the "to" picker and its "到" label.
struct MoreConditionRow
{
    int labelId;
    // Only the starting text: OnInitDialog replaces it with the caption from the column catalogue.
    const char16_t* caption;
    int valueId;
    const char* column;
    MoreConditionKind kind;
    // Both stay 0 except in time rows, and BuildTemplate reads them only there.
    int toId = 0;
    int daoId = 0;
};

// Positions count here. OnInitDialog addresses the time rows as entries 11 to 14, and
// BuildTemplate sizes the window for eleven value rows and puts the free-text row below four time
// rows. A row that is added, removed or moved needs those numbers adjusted too.
const MoreConditionRow kMoreConditionRows[] = {
    {1288, u"价值评估", 1758, "valueeval", kMoreValueRow},
    {1289, u"客户类型", 1046, "customertype", kMoreValueRow},
    {1290, u"客户状态", 1267, "customerstate", kMoreValueRow},
    {1291, u"客户来源", 1035, "fromwhere", kMoreValueRow},
    {1293, u"热点客户", 1759, "hotcustomer", kMoreValueRow},
    {1299, u"自定义1", 1761, "selfdefcombox0", kMoreValueRow},
    {1294, u"自定义2", 1760, "selfdefcombox1", kMoreValueRow},
    {1823, u"自定义3", 1047, "selfdefcombox2", kMoreValueRow},
    {1296, u"自定义4", 1268, "selfdefcombox3", kMoreValueRow},
    {1297, u"自定义5", 1036, "selfdefcombox4", kMoreValueRow},
    {1298, u"自定义6", 1045, "selfdefcombox5", kMoreValueRow},
    {1300, u"自定义时间1", 1383, "selfdeftime0", kMoreTimeRow, 1384, 1824},
    {1301, u"自定义时间1", 1385, "selfdeftime1", kMoreTimeRow, 1386, 1484},
    {1302, u"自定义时间1", 1387, "selfdeftime2", kMoreTimeRow, 1388, 1825},
    {1303, u"自定义时间1", 1389, "selfdeftime3", kMoreTimeRow, 1390, 1826},
    {1292, u"所在地区", 1044, "area", kMoreAreaRow},
};

constexpr int kMoreOtherTick = 1255;
constexpr int kMoreOtherColumn = 1705;
constexpr int kMoreOtherEdit = 1747;
constexpr int kMoreOtherLabel = 1867;
constexpr int kMoreOk = 1169;
constexpr int kMoreCancel = 1014;
constexpr int kMoreLayoutButton = 1315;

// Columns the free-text row never offers: they have rows of their own or are no text.
const char* const kMoreOtherExcluded[] = {"addtime",    "seller",        "customertype", "customerstate",
                                          "valueeval",  "area",          "fromwhere",    "totalinteg",
                                          "accbalance", "recentcontent", "recentresult", "begowntime"};

// Returns a pointer into the static table, or null when the column has no row of its own. Case is
// ignored, so the catalogue may spell column names differently from the table.
const MoreConditionRow* MoreRowOfColumn(const QString& column)
{
    for (const MoreConditionRow& row : kMoreConditionRows)
        if (column.compare(QLatin1String(row.column), Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

// Used for the summary only; the date condition receives the QDate values themselves.
QString MoreDateText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

CDialogCustomerMoreCondition::CDialogCustomerMoreCondition(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("更多条件查询客户"));
    iniPath = ConfigPath(QStringLiteral("customermorequery.ini"));
    BuildTemplate();
}

// Null when the id is not registered or belongs to another kind of widget. OnConfirm checks for
// this before it reads a tick.
QCheckBox* CDialogCustomerMoreCondition::Tick(int labelId) const
{
    return qobject_cast<QCheckBox*>(Control(labelId));
}

QComboBox* CDialogCustomerMoreCondition::Combo(int id) const
{
    return qobject_cast<QComboBox*>(Control(id));
}

QDateEdit* CDialogCustomerMoreCondition::DateEdit(int id) const
{
    return qobject_cast<QDateEdit*>(Control(id));
}

// Most row widgets start hidden, and OnInitDialog shows those whose column the catalogue marks as
// shown. A row whose column is absent from the catalogue gets no layout item and therefore stays
// hidden.
void CDialogCustomerMoreCondition::BuildTemplate()
{
    // The template: value rows in the left column, time rows, the free-text row and the area on
    // the right, the buttons below.
    constexpr int rowHeight = 30;
    constexpr int h = 24;
    const QDateTime now = Now();
    int valueRow = 0;
    int rightRow = 0;
    // Registers a widget under its id as well as placing it. Inserting an id again replaces the
    // earlier widget, which the area row below relies on.
    auto place = [this](int id, QWidget* w, const QRect& r) {
        w->setGeometry(r);
        m_controls.insert(id, w);
    };
    for (const MoreConditionRow& row : kMoreConditionRows) {
        auto* tick = new QCheckBox(QString::fromUtf16(row.caption), this);
        tick->hide();
        if (row.kind == kMoreValueRow) {
            // The counter advances for value rows only, so they stack without gaps: the first is
            // at y 12, the second at 42, the eleventh at 312.
            const int y = 12 + rowHeight * valueRow++;
            place(row.labelId, tick, QRect(12, y, 110, h));
            auto* combo = new QComboBox(this);
            combo->hide();
            place(row.valueId, combo, QRect(124, y, 150, h));
            continue;
        }
        // The right column has its own counter: the time rows land at y 12, 42, 72 and 102, and
        // the area row at 132 until it is moved down below.
        const int y = 12 + rowHeight * rightRow++;
        place(row.labelId, tick, QRect(296, y, 110, h));
        if (row.kind == kMoreAreaRow) {
            auto* combo = new QComboBox(this);
            place(row.valueId, combo, QRect(408, y, 290, h));
            areaCombo = new CDropTreeCombo(this);
            areaCombo->ReplaceDlgCombo(combo);
            areaCombo->hide();
            // From here the area's id leads to the tree combo and no longer to the plain combo
            // placed a few lines above, so the layout code moves and shows the right widget.
            m_controls.insert(row.valueId, areaCombo);
            continue;
        }
        // The two pickers and the label between them fill one line: 408 to 538, the label to 568,
        // then the second picker to 698.
        for (int id : {row.valueId, row.toId}) {
            auto* edit = new QDateEdit(now.date(), this);
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            edit->hide();
            place(id, edit, QRect(id == row.valueId ? 408 : 568, y, 130, h));
        }
        auto* dao = new QLabel(QStringLiteral("到"), this);
        dao->setAlignment(Qt::AlignCenter);
        dao->hide();
        place(row.daoId, dao, QRect(538, y, 30, h));
        // The clicked signal comes from the user only, so a tick set by setChecked does not show
        // or hide the pickers. The id is captured by value because the lambda outlives the loop.
        connect(tick, &QCheckBox::clicked, this, [this, id = row.labelId] { OnTimeRowTicked(id); });
    }
    // The free-text row sits between the time rows and the area.
    const int otherY = 12 + rowHeight * 4;
    QWidget* areaTick = Control(1292);
    areaTick->move(areaTick->x(), otherY + rowHeight);
    areaCombo->move(areaCombo->x(), otherY + rowHeight);
    place(kMoreOtherTick, new QCheckBox(QStringLiteral("其他条件"), this), QRect(296, otherY, 110, h));
    place(kMoreOtherColumn, new QComboBox(this), QRect(408, otherY, 130, h));
    auto* label = new QLabel(QStringLiteral("条件："), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(kMoreOtherLabel, label, QRect(538, otherY, 50, h));
    otherEdit = new QLineEdit(this);
    place(kMoreOtherEdit, otherEdit, QRect(588, otherY, 110, h));

    // Eleven value rows end the left column, so the buttons sit at 12 + 330 + 10 = 352 and the
    // window becomes 392 high.
    const int buttonY = 12 + rowHeight * 11 + 10;
    auto* designer = new QPushButton(QStringLiteral("界面布局"), this);
    place(kMoreLayoutButton, designer, QRect(12, buttonY, 90, 28));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    place(kMoreOk, ok, QRect(516, buttonY, 86, 28));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    place(kMoreCancel, cancel, QRect(612, buttonY, 86, 28));
    resize(712, buttonY + 40);
    connect(ok, &QPushButton::clicked, this, &CDialogCustomerMoreCondition::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(designer, &QPushButton::clicked, this, &CDialogCustomerMoreCondition::OnLayoutDesigner);
}

// Loads the catalogue first, because the layout items, the captions and the free-text columns are
// all derived from it. The layout steps come after every item is listed, and visibility is set
// last.
void CDialogCustomerMoreCondition::OnInitDialog()
{
    catalogue = LoadListCtrlColumns();
    layoutItems.clear();
    std::map<QString, int> timeShown; // time column -> shown
    for (CustomerColumnInfo& entry : catalogue) {
        const MoreConditionRow* row = MoreRowOfColumn(entry.databasecolumnname);
        if (!row)
            continue;
        // The ids stored here also mark the entry as having its own row: the free-text list
        // further down takes only entries whose contentId is still 0.
        entry.labelId = row->labelId;
        entry.contentId = row->valueId;
        // The name comes from the table, not from the catalogue, so the sections of the layout
        // file keep one spelling. Changing a column name in the table would detach the positions
        // stored for it.
        layoutItems.push_back({QLatin1String(row->column),
                               entry.listctrlcolumnname,
                               entry.isshow,
                               row->labelId,
                               row->valueId,
                               {},
                               {}});
        if (row->kind == kMoreTimeRow)
            timeShown[QLatin1String(row->column)] = entry.isshow;
    }
    // The label and second picker of each time row form a separate layout item, so they can be
    // positioned apart from the tick and the first picker. For i = 0 this is table entry 11,
    // selfdeftime0, stored as dao1.
    for (int i = 0; i < 4; ++i) {
        const MoreConditionRow& row = kMoreConditionRows[11 + i];
        const auto it = timeShown.find(QLatin1String(row.column));
        // Follows the visibility of its time column; a column missing from the catalogue counts as
        // hidden.
        layoutItems.push_back({QStringLiteral("dao%1").arg(i + 1),
                               QStringLiteral("到"),
                               it == timeShown.end() ? 0 : it->second,
                               row.daoId,
                               row.toId,
                               {},
                               {}});
    }
    // A label id of 0 keeps the buttons out of the visibility loop at the end, so they are placed
    // but never hidden by it.
    layoutItems.push_back({QStringLiteral("screenset"), {}, 1, 0, kMoreLayoutButton, {}, {}});
    layoutItems.push_back({QStringLiteral("btnok"), {}, 1, 0, kMoreOk, {}, {}});
    layoutItems.push_back({QStringLiteral("btncancel"), {}, 1, 0, kMoreCancel, {}, {}});
    layoutItems.push_back(
        {QStringLiteral("editother"), QStringLiteral("条件"), 1, kMoreOtherLabel, kMoreOtherEdit, {}, {}});
    layoutItems.push_back({QStringLiteral("combother"),
                           QStringLiteral("其他条件"),
                           1,
                           kMoreOtherTick,
                           kMoreOtherColumn,
                           {},
                           {}});

    // Loaded once and used for both the value combos and the area tree.
    const std::vector<TreeParamInfo> values = LoadAllTreeParameters();
    for (const MoreConditionRow& row : kMoreConditionRows) {
        if (row.kind != kMoreValueRow)
            continue;
        QComboBox* combo = Combo(row.valueId);
        combo->clear();
        // A value belongs to the row whose column equals its dbname; entries with a blank
        // parentname are not offered as choices.
        for (const TreeParamInfo& v : values)
            if (v.dbname.compare(QLatin1String(row.column), Qt::CaseInsensitive) == 0 &&
                !v.parentname.trimmed().isEmpty())
                combo->addItem(v.name);
        // An empty combo gets no current entry, and its currentText is then an empty string.
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
    areaCombo->DeleteAllItems();
    QString firstArea;
    for (const TreeParamInfo& v : values) {
        if (v.dbname.compare(QStringLiteral("area"), Qt::CaseInsensitive) != 0 ||
            v.parentname.trimmed().isEmpty())
            continue;
        // A parent is found only if it was added earlier, so the order of the loaded values
        // matters. With 华东 in the tree, a value 上海 under 华东 is added as 华东/上海; without it, 上海
        // becomes a top-level entry.
        QTreeWidgetItem* parent = areaCombo->FindItemByText(v.parentname, false);
        areaCombo->AddPath(parent ? areaCombo->GetItemPath(parent) + QLatin1Char('/') + v.name : v.name);
        if (firstArea.isEmpty())
            firstArea = v.name;
    }
    if (!firstArea.isEmpty())
        areaCombo->SelectPathShowItem(firstArea);

    otherColumns.clear();
    QComboBox* otherBox = Combo(kMoreOtherColumn);
    otherBox->clear();
    for (const CustomerColumnInfo& entry : catalogue) {
        // Leaves out columns with a row of their own and columns that the catalogue hides.
        if (entry.contentId != 0 || !entry.isshow)
            continue;
        bool excluded = false;
        for (const char* name : kMoreOtherExcluded)
            excluded =
                excluded || entry.databasecolumnname.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        if (excluded)
            continue;
        // Kept beside the combo because the combo holds captions only; OnConfirm uses this list to
        // get from the chosen caption back to the database column.
        otherColumns.push_back(entry);
        otherBox->addItem(entry.listctrlcolumnname);
    }
    otherBox->setCurrentIndex(otherBox->count() > 0 ? 0 : -1);

    // Capturing has to come first: it fills the rectangles that ReadLayout then overwrites in
    // place where the file holds a value.
    CaptureLayout();
    ReadLayout();
    ApplyLayout();
    // Only pairs with both a label and a value control are handled. The label may be a tick or a
    // plain text label, hence the two casts; a hidden one loses its text as well.
    for (const LayoutItem& item : layoutItems) {
        if (item.labelId == 0 || item.valueId == 0)
            continue;
        QWidget* label = Control(item.labelId);
        QWidget* value = Control(item.valueId);
        label->setVisible(item.shown != 0);
        value->setVisible(item.shown != 0);
        if (auto* tick = qobject_cast<QCheckBox*>(label))
            tick->setText(item.shown ? item.caption : QString());
        else if (auto* text = qobject_cast<QLabel*>(label))
            text->setText(item.shown ? item.caption : QString());
    }
    // The free-text row keeps its own captions.
    Tick(kMoreOtherTick)->setText(QStringLiteral("其他条件"));
    // The loop above has just set this label to its item caption 条件, which lacks the colon.
    qobject_cast<QLabel*>(Control(kMoreOtherLabel))->setText(QStringLiteral("条件："));
}

// Takes the rectangles from the live controls. Each item's value id, and its label id unless that
// is 0, must be registered, since the lookup result is used without a null check.
void CDialogCustomerMoreCondition::CaptureLayout()
{
    for (LayoutItem& item : layoutItems) {
        if (item.labelId)
            item.labelRect = Control(item.labelId)->geometry();
        item.valueRect = Control(item.valueId)->geometry();
    }
    windowRect = geometry();
}

void CDialogCustomerMoreCondition::ReadLayout()
{
    for (LayoutItem& item : layoutItems) {
        // Control and label rectangles live in separate sections, both derived from the item name.
        ReadLayoutRect(iniPath, ContentSection(item.name), &item.valueRect);
        if (item.labelId)
            ReadLayoutRect(iniPath, StaticSection(item.name), &item.labelRect);
    }
    // Without a stored window rectangle the window opens where dialogs open.
    QRect stored(-1, -1, 0, 0);
    // The corner (-1, -1) serves as the mark for no stored window, so the probe starts with it and
    // the real rectangle is read only when the mark has gone.
    ReadLayoutRect(iniPath, WindowSection(), &stored);
    m_windowStored = !(stored.x() == -1 && stored.y() == -1);
    if (m_windowStored)
        ReadLayoutRect(iniPath, WindowSection(), &windowRect);
}

void CDialogCustomerMoreCondition::ApplyLayout()
{
    // With a stored rectangle both position and size are set; otherwise only the size, which
    // leaves the position to the window system.
    if (m_windowStored)
        setGeometry(windowRect);
    else
        resize(windowRect.size());
    for (const LayoutItem& item : layoutItems) {
        if (item.labelId)
            Control(item.labelId)->setGeometry(item.labelRect);
        Control(item.valueId)->setGeometry(item.valueRect);
    }
}

// Shows or hides both pickers and the label between them to match the tick. An id that is no time
// row changes nothing.
void CDialogCustomerMoreCondition::OnTimeRowTicked(int labelId)
{
    for (const MoreConditionRow& row : kMoreConditionRows) {
        if (row.labelId != labelId || row.kind != kMoreTimeRow)
            continue;
        // isHidden reports only whether the tick itself was hidden. isVisible would also be false
        // while the dialog is not yet on screen, and the pickers would then be hidden wrongly.
        const bool on = Tick(labelId)->isChecked() && !Tick(labelId)->isHidden();
        for (int id : {row.valueId, row.daoId, row.toId})
            Control(id)->setVisible(on);
    }
}

// Starts from empty results, so nothing of an earlier confirmation remains, and joins each ticked
// row with AND. With no tick set the dialog still closes as accepted and both results stay empty.
// Each part of the summary ends with a comma and a space, the last one included.
void CDialogCustomerMoreCondition::OnConfirm()
{
    conditionSql = {};
    conditionSummary.clear();
    // Gives the caption the user sees, from the layout items; an id without an item yields an
    // empty string.
    auto caption = [this](int labelId) {
        for (const LayoutItem& item : layoutItems)
            if (item.labelId == labelId)
                return item.caption;
        return QString();
    };
    auto ticked = [this](int labelId) {
        QCheckBox* tick = Tick(labelId);
        return tick && tick->isChecked();
    };
    // The area is passed over here because it is added last, after the free-text row.
    for (const MoreConditionRow& row : kMoreConditionRows) {
        if (row.kind == kMoreAreaRow || !ticked(row.labelId))
            continue;
        if (row.kind == kMoreValueRow) {
            const QString value = Combo(row.valueId)->currentText();
            // This helper takes the bare column name, while the date and free-text conditions get
            // the customers. prefix here.
            conditionSql = conditionSql && MoreConditionValue(QLatin1String(row.column), value);
            conditionSummary += caption(row.labelId) + QStringLiteral(": ") + value + QStringLiteral(", ");
        } else {
            const QDate from = DateEdit(row.valueId)->date();
            const QDate to = DateEdit(row.toId)->date();
            conditionSql =
                conditionSql && MoreConditionDateRange(QStringLiteral("customers.") + row.column, from, to);
            conditionSummary += caption(row.labelId) + QStringLiteral(": ") + MoreDateText(from) +
                                QStringLiteral("~") + MoreDateText(to) + QStringLiteral(", ");
        }
    }
    if (ticked(kMoreOtherTick)) {
        const QString text = otherEdit->text().trimmed();
        const QString chosen = Combo(kMoreOtherColumn)->currentText();
        for (const CustomerColumnInfo& entry : otherColumns) {
            // The column is found again by its caption. An empty text matches no entry, so a
            // ticked row without text adds no condition.
            if (text.isEmpty() || entry.listctrlcolumnname.compare(chosen, Qt::CaseInsensitive) != 0)
                continue;
            if (IsMoreConditionTextColumn(entry.databasecolumnname))
                conditionSql = conditionSql &&
                               LikeContainsCondition(
                                   QStringLiteral("customers.") + entry.databasecolumnname.toLower(), text);
            // The first entry with the caption decides, even when it is no text column and so adds
            // nothing.
            break;
        }
    }
    if (ticked(1292)) {
        const QString text = areaCombo->GetText();
        // Keeps the last part of the path: 华东/上海 gives 上海, and a text without a slash is taken
        // whole.
        const QString name = text.section(QLatin1Char('/'), -1);
        QStringList names;
        // The name itself goes in before the tree is searched, so a text that matches no tree item
        // is still queried by its own name.
        if (!name.isEmpty())
            names << name;
        if (QTreeWidgetItem* item = areaCombo->SetPathText(text)) {
            std::vector<TreeItemInfo> infos;
            areaCombo->CollectSubtree(item, names, infos);
        }
        const SqlCondition areas = MoreConditionAreas(names);
        // An empty area condition also leaves the area out of the summary, so the two results
        // agree.
        if (!areas.isEmpty()) {
            conditionSql = conditionSql && areas;
            conditionSummary += caption(1292) + QStringLiteral(": ") + name + QStringLiteral(", ");
        }
    }
    accept();
}

// Hands the present state of the controls to the designer and rereads the layout when it closes,
// whatever its result was.
void CDialogCustomerMoreCondition::OnLayoutDesigner()
{
    std::vector<ColumnFieldInfo> fields;
    for (const LayoutItem& item : layoutItems) {
        ColumnFieldInfo f;
        f.caption = item.caption;
        f.dbname = item.name;
        f.isshow = item.shown;
        f.labelId = item.labelId;
        f.contentId = item.valueId;
        // Buttons have label id 0, under which no control is registered, so they pass an empty
        // label rectangle.
        f.labelRect = ToLayoutRect(Control(item.labelId) ? Control(item.labelId)->geometry() : QRect());
        f.contentRect = ToLayoutRect(Control(item.valueId)->geometry());
        fields.push_back(f);
    }
    // The designer opens on this window until a layout is stored.
    QRect stored(-1, -1, 0, 0);
    ReadLayoutRect(iniPath, WindowSection(), &stored);
    if (stored.x() == -1 && stored.y() == -1)
        WriteLayoutRect(iniPath, WindowSection(), geometry());
    CDialogCustomerMoreQueryPosSet designer(fields, this);
    ExecModal(&designer);
    // Capturing again makes the present positions the fallback for items that have no stored
    // rectangle.
    CaptureLayout();
    ReadLayout();
    ApplyLayout();
}
