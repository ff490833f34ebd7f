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

using K = CustomerFieldKind;

const CustomerFieldControl kFields[] = {
    {"contactor", 1071, u"联系人姓名", IDC_CONTACTOR_NAME, K::Text, 0, 0},
    {"companyname", 1072, u"单位名称", 1046, K::Text, 200, 0},
    {"protectkeywords", 1288, u"防撞单关键字", 1198, K::Text, 200, 0},
    {"hotcustomer", 1290, u"热点客户", 1289, K::Choice, 0, 1568},
    {"customertype", 1084, u"客户类型", 1056, K::Choice, 0, 1316},
    {"customerstate", 1085, u"客户状态", 1029, K::Sorted, 0, 1317},
    {"fromwhere", 1087, u"客户来源", 1039, K::Sorted, 0, 1318},
    {"totalinteg", 1285, u"总积分", 1197, K::Text, 0, 0},
    {"valueeval", 1286, u"价值评估", 1287, K::Choice, 0, 1566},
    {"phone", 1076, u"电话", 1032, K::Text, 0, 0},
    {"fax", 1086, u"传真", 1128, K::Text, 0, 0},
    {"email", 1077, u"电子邮件", 1033, K::Text, 150, 0},
    {"address", 1078, u"地址", 1034, K::Text, 200, 0},
    {"zip", 1079, u"邮编", 1035, K::Text, 0, 0},
    {"industry", 1159, u"行业", 1160, K::Text, 200, 0},
    {"area", 1158, u"所在地区", IDC_AREA, K::Region, 0, 1319},
    {"netaddr", 1080, u"客户网站", 1040, K::Text, 200, 0},
    {"bank", 1081, u"客户开户行", 1070, K::Text, 200, 0},
    {"bankaccount", 1082, u"客户银行账号", 1020, K::Text, 200, 0},
    {"accbalance", 1088, u"账户余额", IDC_ACCBALANCE, K::Number, 0, 0},
    {"summary", 1083, u"备注", 1041, K::MultiLine, 4000, 0},
    {"selfdef0", 1058, u"编辑框1", 1066, K::Text, 0, 0},
    {"selfdef1", 1059, u"编辑框2", 1067, K::Text, 0, 0},
    {"selfdef2", 1060, u"编辑框3", 1049, K::Text, 0, 0},
    {"selfdef3", 1061, u"编辑框4", 1050, K::Text, 0, 0},
    {"selfdef4", 1062, u"编辑框5", 1051, K::Text, 0, 0},
    {"selfdef5", 1063, u"编辑框6", 1052, K::Text, 0, 0},
    {"selfdef6", 1064, u"编辑框7", 1053, K::Text, 0, 0},
    {"selfdef7", 1065, u"编辑框8", 1054, K::Text, 0, 0},
    {"selfdefcombox0", 1759, u"选择框1", 1761, K::Choice, 0, 0},
    {"selfdefcombox1", 1760, u"选择框2", 1030, K::Choice, 0, 0},
    {"selfdefcombox2", 1762, u"选择框3", 1031, K::Choice, 0, 0},
    {"selfdefcombox3", 1763, u"选择框4", 1036, K::Choice, 0, 0},
    {"selfdefcombox4", 1764, u"选择框5", 1037, K::Choice, 0, 0},
    {"selfdefcombox5", 1765, u"选择框6", 1038, K::Choice, 0, 0},
    {"selfdeftime0", 1766, u"时间1", 1383, K::Date, 0, 0},
    {"selfdeftime1", 1767, u"时间2", 1384, K::Date, 0, 0},
    {"selfdeftime2", 1768, u"时间3", 1385, K::Date, 0, 0},
    {"selfdeftime3", 1769, u"时间4", 1386, K::Date, 0, 0},
};

const CustomerLayoutEntry kLayoutEntries[] = {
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
constexpr int kFormWidth = kMargin * 2 + (kColumns - 1) * kColumnPitch + kLabelWidth + kGap + kContentWidth;

// The input of a field, made as every placed form makes it.
QWidget* CreateContent(const CustomerFieldControl& f, QWidget* parent)
{
    FormInput input = FormInput::Line;
    switch (f.kind) {
    case K::Text:
        break;
    case K::MultiLine:
        input = FormInput::MultiLine;
        break;
    case K::Number:
        input = FormInput::ReadOnlyLine;
        break;
    case K::Choice:
        input = FormInput::Choice;
        break;
    case K::Sorted:
        input = FormInput::SortedChoice;
        break;
    case K::Region:
        input = FormInput::Region;
        break;
    case K::Date:
        input = FormInput::Date;
        break;
    }
    return MakeFormInput({f.dbname, f.labelId, f.contentId, input, f.maxBytes, f.valueButtonId, f.labelText},
                         parent);
}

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

const CustomerLayoutEntry* FindLayoutEntry(const QString& name)
{
    for (const CustomerLayoutEntry& e : kLayoutEntries)
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

void SetRects(ColumnFieldInfo& f, const QRect& label, const QRect& content)
{
    if (f.labelId != 0)
        f.labelRect = ToLayoutRect(label);
    if (f.contentId != 0)
        f.contentRect = ToLayoutRect(content);
}

} // namespace

std::span<const CustomerFieldControl> CustomerFieldControls()
{
    return kFields;
}

const CustomerFieldControl* FindCustomerFieldControl(const QString& dbname)
{
    for (const CustomerFieldControl& f : kFields)
        if (dbname.compare(QLatin1String(f.dbname), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const CustomerFieldControl* FindCustomerFieldByContent(int contentId)
{
    for (const CustomerFieldControl& f : kFields)
        if (f.contentId == contentId)
            return &f;
    return nullptr;
}

QStringList CustomerChoiceValues(const std::vector<TreeParamInfo>& rows, const QString& dbname)
{
    QStringList values;
    for (const TreeParamInfo& row : rows)
        if (row.dbname.compare(dbname, Qt::CaseInsensitive) == 0 && !row.parentname.trimmed().isEmpty())
            values << row.name;
    return values;
}

std::span<const CustomerLayoutEntry> CustomerLayoutEntries()
{
    return kLayoutEntries;
}

CCustomerTabControl::CCustomerTabControl(QWidget* parent) : QWidget(parent), m_bar(new QTabBar(this))
{
    m_bar->setExpanding(false);
    m_bar->setDrawBase(false);
    connect(m_bar, &QTabBar::currentChanged, this, &CCustomerTabControl::selectionChanged);
}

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
    frame.rect = PageRect().adjusted(-1, -1, 1, 1);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

QMap<int, QPointer<QWidget>> CreateCustomerFormControls(QWidget* parent)
{
    QMap<int, QPointer<QWidget>> controls;
    auto add = [&controls](int id, QWidget* w) {
        w->hide();
        controls.insert(id, w);
    };
    for (const CustomerFieldControl& f : kFields) {
        add(f.labelId, new QLabel(QString::fromUtf16(f.labelText), parent));
        QWidget* content = CreateContent(f, parent);
        content->setObjectName(QLatin1String(f.dbname));
        add(f.contentId, content);
    }
    for (const CustomerLayoutEntry& e : kLayoutEntries) {
        if (e.contentId == IDC_CUSTOMER_TABS) {
            add(e.contentId, new CCustomerTabControl(parent));
            continue;
        }
        auto* button = new QPushButton(ButtonCaption(e.contentId), parent);
        button->setAutoDefault(false);
        button->setObjectName(QLatin1String(e.name));
        add(e.contentId, button);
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
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < fields.size(); ++i) {
            const CustomerFieldControl* def = FindCustomerFieldControl(fields[i].dbname);
            if (def && def->kind != K::MultiLine && (fields[i].isshow != 0) == (pass == 0))
                order.push_back(i);
        }
    int shownSlots = 0;
    for (size_t i : order)
        shownSlots += fields[i].isshow != 0 ? 1 : 0;
    const int shownRows = (shownSlots + kColumns - 1) / kColumns;
    int y = kMargin + shownRows * kRowPitch;

    QMap<QString, QRect> contentOf; // the field's content rectangle, for its "..." button
    for (size_t slot = 0; slot < order.size(); ++slot) {
        ColumnFieldInfo& f = fields[order[slot]];
        const int col = static_cast<int>(slot) % kColumns;
        const int row = static_cast<int>(slot) / kColumns;
        const int x = kMargin + col * kColumnPitch;
        const int top = kMargin + row * kRowPitch;
        const CustomerFieldControl* def = FindCustomerFieldControl(f.dbname);
        const int width = def->valueButtonId ? kContentWidth - kValueButtonWidth - 2 : kContentWidth;
        const QRect content(x + kLabelWidth + kGap, top, width, kRowHeight);
        SetRects(f, QRect(x, top, kLabelWidth, kRowHeight), content);
        contentOf.insert(QString::fromLatin1(def->dbname), content);
    }
    const int wide = kFormWidth - 2 * kMargin - kLabelWidth - kGap;
    for (ColumnFieldInfo& f : fields) {
        const CustomerFieldControl* def = FindCustomerFieldControl(f.dbname);
        if (!def || def->kind != K::MultiLine)
            continue;
        SetRects(f, QRect(kMargin, y, kLabelWidth, kRowHeight),
                 QRect(kMargin + kLabelWidth + kGap, y, wide, kMultiLineHeight));
        if (f.isshow != 0)
            y += kMultiLineHeight + 8;
    }

    // The settings buttons at the right, the tab control below them, OK and cancel at the foot.
    const int buttonsTop = y + 4;
    const int tabTop = buttonsTop + kButtonHeight + 10;
    const int okTop = tabTop + kTabHeight + 20;
    QMap<int, QRect> fixed;
    fixed.insert(IDC_TAB_SETTINGS, QRect(kFormWidth - kMargin - 110, buttonsTop, 110, kButtonHeight));
    fixed.insert(IDC_LAYOUT_DESIGN,
                 QRect(kFormWidth - kMargin - 110 - 8 - 90, buttonsTop, 90, kButtonHeight));
    fixed.insert(IDC_COLUMN_SETTINGS,
                 QRect(kFormWidth - kMargin - 110 - 16 - 180, buttonsTop, 90, kButtonHeight));
    fixed.insert(IDC_CUSTOMER_TABS, QRect(30, tabTop, kFormWidth - 60, kTabHeight));
    fixed.insert(IDC_CUSTOMER_OK, QRect(100, okTop, 80, kButtonHeight));
    fixed.insert(IDC_CUSTOMER_CANCEL, QRect(360, okTop, 80, kButtonHeight));
    for (ColumnFieldInfo& f : fields) {
        const CustomerLayoutEntry* e = FindLayoutEntry(f.dbname);
        if (!e || f.contentId == 0)
            continue;
        if (e->field) {
            const QRect content = contentOf.value(QLatin1String(e->field));
            f.contentRect =
                ToLayoutRect(QRect(content.right() + 3, content.top(), kValueButtonWidth, kRowHeight));
        } else if (fixed.contains(e->contentId)) {
            f.contentRect = ToLayoutRect(fixed.value(e->contentId));
        }
    }
    return QSize(kFormWidth, okTop + kButtonHeight + 20);
}
