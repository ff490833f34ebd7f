/*
 * Holds the tables of the customer form's fields and extra controls, creates the widgets and
 * computes their default positions. Ids and column names tie these together:
 * CreateCustomerFormControls makes the widgets under their ids, and DefaultCustomerLayout writes
 * rectangles into catalogue entries that it matches to the tables by column name. Neither calls
 * the other, so a caller joins widgets and rectangles through the ids. CCustomerTabControl pairs a
 * tab bar with a painted frame and leaves the pages to its user.
 */
#include "customers/CustomerFormFields.h"

#include "common/LayoutRect.h"
#include "common/PlacedForm.h"
#include "lists/DropTreeCombo.h"
#include "platform/TextCodec.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace {

using I = FormInput;

// A row gives the column name, label id, input id, input kind, text limit, id of the "..." button
// (0 for none) and caption. A button id has to appear in kLayoutEntries too, as 1316 does for
// customertype. Ids must be unique across both tables, because the controls are kept in a map by
// id and a second insert would replace the first.
const FormFieldDef kFields[] = {
    {"contactor", 1071, IDC_CONTACTOR_NAME, I::Line, 0, 0, u"联系人姓名"},
    {"companyname", 1072, 1046, I::Line, 200, 0, u"单位名称"},
    {"protectkeywords", 1288, 1198, I::Line, 200, 0, u"防撞单关键字"},
    {"hotcustomer", 1290, 1289, I::Choice, 0, 1568, u"热点客户"},
    {"customertype", 1084, 1056, I::Choice, 0, 1316, u"客户类型"},
    {"customerstate", 1085, 1029, I::SortedChoice, 0, 1317, u"客户状态"},
    {"fromwhere", 1087, 1039, I::SortedChoice, 0, 1318, u"客户来源"},
    {"totalinteg", 1285, 1197, I::Line, 0, 0, u"总积分"},
    {"valueeval", 1286, 1287, I::Choice, 0, 1566, u"价值评估"},
    {"phone", 1076, 1032, I::Line, 0, 0, u"电话"},
    {"fax", 1086, 1128, I::Line, 0, 0, u"传真"},
    {"email", 1077, 1033, I::Line, 150, 0, u"电子邮件"},
    {"address", 1078, 1034, I::Line, 200, 0, u"地址"},
    {"zip", 1079, 1035, I::Line, 0, 0, u"邮编"},
    {"industry", 1159, 1160, I::Line, 200, 0, u"行业"},
    {"area", 1158, IDC_AREA, I::Region, 0, 1319, u"所在地区"},
    {"netaddr", 1080, 1040, I::Line, 200, 0, u"客户网站"},
    {"bank", 1081, 1070, I::Line, 200, 0, u"客户开户行"},
    {"bankaccount", 1082, 1020, I::Line, 200, 0, u"客户银行账号"},
    {"accbalance", 1088, IDC_ACCBALANCE, I::ReadOnlyLine, 0, 0, u"账户余额"},
    {"summary", 1083, 1041, I::MultiLine, 4000, 0, u"备注"},
    {"selfdef0", 1058, 1066, I::Line, 0, 0, u"编辑框1"},
    {"selfdef1", 1059, 1067, I::Line, 0, 0, u"编辑框2"},
    {"selfdef2", 1060, 1049, I::Line, 0, 0, u"编辑框3"},
    {"selfdef3", 1061, 1050, I::Line, 0, 0, u"编辑框4"},
    {"selfdef4", 1062, 1051, I::Line, 0, 0, u"编辑框5"},
    {"selfdef5", 1063, 1052, I::Line, 0, 0, u"编辑框6"},
    {"selfdef6", 1064, 1053, I::Line, 0, 0, u"编辑框7"},
    {"selfdef7", 1065, 1054, I::Line, 0, 0, u"编辑框8"},
    {"selfdefcombox0", 1759, 1761, I::Choice, 0, 0, u"选择框1"},
    {"selfdefcombox1", 1760, 1030, I::Choice, 0, 0, u"选择框2"},
    {"selfdefcombox2", 1762, 1031, I::Choice, 0, 0, u"选择框3"},
    {"selfdefcombox3", 1763, 1036, I::Choice, 0, 0, u"选择框4"},
    {"selfdefcombox4", 1764, 1037, I::Choice, 0, 0, u"选择框5"},
    {"selfdefcombox5", 1765, 1038, I::Choice, 0, 0, u"选择框6"},
    {"selfdeftime0", 1766, 1383, I::Date, 0, 0, u"时间1"},
    {"selfdeftime1", 1767, 1384, I::Date, 0, 0, u"时间2"},
    {"selfdeftime2", 1768, 1385, I::Date, 0, 0, u"时间3"},
    {"selfdeftime3", 1769, 1386, I::Date, 0, 0, u"时间4"},
};

// The third value names the field whose input the button stands beside; null means a fixed place,
// which DefaultCustomerLayout looks up by id.
const FormPlacedControl kLayoutEntries[] = {
    {"setvalueeval", 1566, "valueeval"},
    {"setcustomertype", 1316, "customertype"},
    {"setcustomerstate", 1317, "customerstate"},
    {"setfromwhere", 1318, "fromwhere"},
    {"sethotcustomer", 1568, "hotcustomer"},
    {"setarea", 1319, "area"},
    {"addselfcolumn", IDC_COLUMN_SETTINGS, nullptr},
    {"resetscreen", IDC_LAYOUT_DESIGN, nullptr},
    {"assinfoset", IDC_TAB_SETTINGS, nullptr},
    {"tabcontent", IDC_CUSTOMER_TABS, nullptr},
    {"btnok", IDC_CUSTOMER_OK, nullptr},
    {"btncancel", IDC_CUSTOMER_CANCEL, nullptr},
};

// The grid of the template, in pixels.
constexpr int kMargin = 12;
constexpr int kColumnPitch = 300;
constexpr int kLabelWidth = 100;
constexpr int kGap = 4;
constexpr int kContentWidth = 168;
constexpr int kValueButtonWidth = 26;
constexpr int kRowHeight = 24;
constexpr int kRowPitch = 32;
constexpr int kColumns = 3;
constexpr int kMultiLineHeight = 56;
constexpr int kButtonHeight = 28;
constexpr int kTabHeight = 260;
// Comes to 24 + 600 + 272 = 896: the last column adds its own width instead of a full pitch.
constexpr int kFormWidth = kMargin * 2 + (kColumns - 1) * kColumnPitch + kLabelWidth + kGap + kContentWidth;

QString ButtonCaption(int id)
{
    switch (id) {
    case IDC_COLUMN_SETTINGS:
        return QStringLiteral("列设置");
    case IDC_LAYOUT_DESIGN:
        return QStringLiteral("界面布局");
    case IDC_TAB_SETTINGS:
        return QStringLiteral("关联信息设置");
    case IDC_CUSTOMER_OK:
        return QStringLiteral("确定");
    case IDC_CUSTOMER_CANCEL:
        return QStringLiteral("取消");
    default:
        return QStringLiteral("...");
    }
}

const FormPlacedControl* FindLayoutEntry(const QString& name)
{
    for (const FormPlacedControl& e : kLayoutEntries)
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// An id of 0 means the entry has no such control, and the rectangle it came with is left as it
// was.
void SetRects(ColumnFieldInfo& f, const QRect& label, const QRect& content)
{
    if (f.labelId != 0)
        f.labelRect = ToLayoutRect(label);
    if (f.contentId != 0)
        f.contentRect = ToLayoutRect(content);
}

} // namespace

std::span<const FormFieldDef> CustomerFieldControls()
{
    return kFields;
}

const FormFieldDef* FindCustomerFieldControl(const QString& dbname)
{
    for (const FormFieldDef& f : kFields)
        if (dbname.compare(QLatin1String(f.dbname), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

std::span<const FormPlacedControl> CustomerLayoutEntries()
{
    return kLayoutEntries;
}

CCustomerTabControl::CCustomerTabControl(QWidget* parent) : QWidget(parent), m_bar(new QTabBar(this))
{
    // Tabs keep their natural width, and the bar's own base line is off because paintEvent draws
    // the frame below it.
    m_bar->setExpanding(false);
    m_bar->setDrawBase(false);
    connect(m_bar, &QTabBar::currentChanged, this, &CCustomerTabControl::selectionChanged);
}

// One pixel is left free around the pages for the frame. With a bar 25 high, a control of 836 by
// 260 gives (1, 26, 834, 233). qMax keeps the size from going negative in a very small control.
QRect CCustomerTabControl::PageRect() const
{
    const int top = m_bar->sizeHint().height();
    return QRect(1, top + 1, qMax(0, width() - 2), qMax(0, height() - top - 2));
}

void CCustomerTabControl::resizeEvent(QResizeEvent* event)
{
    m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
    QWidget::resizeEvent(event);
}

void CCustomerTabControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // initFrom sets rect to the whole widget, so the frame's rectangle has to be assigned after
    // it.
    frame.rect = PageRect().adjusted(-1, -1, 1, 1);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

QMap<int, QPointer<QWidget>> CreateCustomerFormControls(QWidget* parent)
{
    QMap<int, QPointer<QWidget>> controls;
    auto add = [&controls](int id, QWidget* w) {
        // Children not hidden explicitly would appear together with the parent; this way the
        // caller decides which ones to show.
        w->hide();
        controls.insert(id, w);
    };
    for (const FormFieldDef& f : kFields) {
        add(f.labelId, new QLabel(QString::fromUtf16(f.labelText), parent));
        QWidget* content = MakeFormInput(f, parent);
        content->setObjectName(QLatin1String(f.dbname));
        add(f.inputId, content);
    }
    for (const FormPlacedControl& e : kLayoutEntries) {
        if (e.id == IDC_CUSTOMER_TABS) {
            add(e.id, new CCustomerTabControl(parent));
            continue;
        }
        auto* button = new QPushButton(ButtonCaption(e.id), parent);
        // Keeps a dialog from picking one of these as the button that Enter presses.
        button->setAutoDefault(false);
        button->setObjectName(QLatin1String(e.name));
        add(e.id, button);
    }
    return controls;
}

int CustomerFormButtonHeight()
{
    return kButtonHeight;
}

QSize DefaultCustomerLayout(std::vector<ColumnFieldInfo>& fields)
{
    // Grid slots: shown one-line fields first, then the hidden ones; several-line fields below.
    std::vector<size_t> order;
    // The first pass takes the shown fields, the second the hidden ones, both in list order.
    // Entries unknown to kFields drop out here, which is why the grid loop can use def unchecked.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < fields.size(); ++i) {
            const FormFieldDef* def = FindCustomerFieldControl(fields[i].dbname);
            if (def && def->input != I::MultiLine && (fields[i].isshow != 0) == (pass == 0))
                order.push_back(i);
        }
    int shownSlots = 0;
    for (size_t i : order)
        shownSlots += fields[i].isshow != 0 ? 1 : 0;
    // Rounds up: 7 shown fields take (7 + 2) / 3 = 3 rows, so y starts at 12 + 3 * 32 = 108.
    // Hidden fields get slots but do not push the rest down.
    const int shownRows = (shownSlots + kColumns - 1) / kColumns;
    int y = kMargin + shownRows * kRowPitch;

    QMap<QString, QRect> contentOf; // the field's content rectangle, for its "..." button
    for (size_t slot = 0; slot < order.size(); ++slot) {
        ColumnFieldInfo& f = fields[order[slot]];
        // Slot 4 is column 1, row 1: x = 12 + 300 = 312, top = 12 + 32 = 44, and the content
        // starts at 312 + 104 = 416.
        const int col = static_cast<int>(slot) % kColumns;
        const int row = static_cast<int>(slot) / kColumns;
        const int x = kMargin + col * kColumnPitch;
        const int top = kMargin + row * kRowPitch;
        const FormFieldDef* def = FindCustomerFieldControl(f.dbname);
        const int width = def->valueButtonId ? kContentWidth - kValueButtonWidth - 2 : kContentWidth;
        const QRect content(x + kLabelWidth + kGap, top, width, kRowHeight);
        SetRects(f, QRect(x, top, kLabelWidth, kRowHeight), content);
        // Keyed by the table's spelling, since follows is looked up with it and the map, unlike
        // FindCustomerFieldControl, minds case.
        contentOf.insert(QString::fromLatin1(def->dbname), content);
    }
    const int wide = kFormWidth - 2 * kMargin - kLabelWidth - kGap;
    for (ColumnFieldInfo& f : fields) {
        const FormFieldDef* def = FindCustomerFieldControl(f.dbname);
        if (!def || def->input != I::MultiLine)
            continue;
        SetRects(f, QRect(kMargin, y, kLabelWidth, kRowHeight),
                 QRect(kMargin + kLabelWidth + kGap, y, wide, kMultiLineHeight));
        // A hidden field gets a position but takes up no height.
        if (f.isshow != 0)
            y += kMultiLineHeight + 8;
    }

    // The settings buttons at the right, the tab control below them, OK and cancel at the foot.
    const int buttonsTop = y + 4;
    const int tabTop = buttonsTop + kButtonHeight + 10;
    const int okTop = tabTop + kTabHeight + 20;
    // Rectangles of the controls without a field, by id. The settings buttons run leftwards from
    // the right margin with 8 pixels between them: x = 774, 676 and 578 at widths of 110, 90 and
    // 90.
    QMap<int, QRect> fixed;
    fixed.insert(IDC_TAB_SETTINGS, QRect(kFormWidth - kMargin - 110, buttonsTop, 110, kButtonHeight));
    fixed.insert(IDC_LAYOUT_DESIGN,
                 QRect(kFormWidth - kMargin - 110 - 8 - 90, buttonsTop, 90, kButtonHeight));
    fixed.insert(IDC_COLUMN_SETTINGS,
                 QRect(kFormWidth - kMargin - 110 - 16 - 180, buttonsTop, 90, kButtonHeight));
    fixed.insert(IDC_CUSTOMER_TABS, QRect(30, tabTop, kFormWidth - 60, kTabHeight));
    fixed.insert(IDC_CUSTOMER_OK, QRect(100, okTop, 80, kButtonHeight));
    fixed.insert(IDC_CUSTOMER_CANCEL, QRect(360, okTop, 80, kButtonHeight));
    // Runs after the fields are placed, because a button may stand in the list before the field it
    // follows.
    for (ColumnFieldInfo& f : fields) {
        const FormPlacedControl* e = FindLayoutEntry(f.dbname);
        if (!e || f.contentId == 0)
            continue;
        if (e->follows) {
            const QRect content = contentOf.value(QLatin1String(e->follows));
            // right() is the last pixel inside, so + 3 leaves a gap of 2. In column 1 the content
            // spans 416 to 555 and the button 558 to 583, ending where an input without a button
            // ends.
            f.contentRect =
                ToLayoutRect(QRect(content.right() + 3, content.top(), kValueButtonWidth, kRowHeight));
        } else if (fixed.contains(e->id)) {
            f.contentRect = ToLayoutRect(fixed.value(e->id));
        }
    }
    // With 7 shown fields and the remark shown, the settings buttons stand at 176, the tabs at 214
    // and OK at 494, which makes the height 542.
    return QSize(kFormWidth, okTop + kButtonHeight + 20);
}
