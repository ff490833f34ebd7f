/*
 * A right is edited as a set of checkboxes, one for each entry of RightFlagTable, plus the rows of
 * modules its members may see. The constructor groups the boxes, OnInitDialog ticks them from
 * `rights`, and OnOK writes them back. The table index ties it all together: box i belongs to
 * table[i], whose member pointer names the field in `rights`. OnModules edits moduleRows apart
 * from the flags, and modulesChanged records that it did. CDialogRightName only asks for a name
 * and checks it.
 */
#include "team/DialogRightContent.h"

#include "common/GbkLengthValidator.h"
#include "common/hooks/ShellDialogs.h"
#include "data/CurrentUser.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "team/DialogChoosers.h"
#include "team/Rights.h"
#include "team/TeamRecords.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <initializer_list>
#include <vector>

namespace {

// The groups of the editor and the flags (indexes into the flag table) whose boxes they frame.
struct FlagGroup
{
    // Points to a string literal, which lives as long as the program, so copies of a group can
    // share it.
    const char16_t* caption;
    std::vector<int> flags;
};

// Both ends are included: Span(59, 61) gives 59, 60, 61.
std::vector<int> Span(int first, int last)
{
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> out;
    for (const std::vector<int>& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// An index may appear only once and must lie inside the flag table. If one were listed twice, the
// later box would take its place in m_boxes and the earlier one would stay visible without being
// read. 0, 56, 57 and 92 are in no group, so they get hidden boxes.
std::vector<FlagGroup> FlagGroups()
{
    return {
        {u"客户管理", Join({Span(1, 8), {91, 97}})},
        {u"联系记录", Join({Span(9, 14), {98}})},
        {u"销售管理", Span(15, 26)},
        {u"发货管理", Span(27, 32)},
        {u"报价管理", Span(33, 38)},
        {u"退货管理", Span(39, 44)},
        {u"费用/应收款管理", Join({Span(45, 53), Span(68, 73)})},
        {u"产品管理", Join({Span(59, 61), {80, 81}})},
        {u"日程/工作报告/文档", {54, 55, 58, 90, 99, 100}},
        {u"团队管理", Join({Span(64, 67), Span(93, 96)})},
        {u"供应商管理", Span(74, 79)},
        {u"采购管理", Join({{62, 63}, Span(82, 89)})},
    };
}
constexpr int kGroupColumns = 3;

} // namespace

CDialogRightContent::CDialogRightContent(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("权限设置"));
    const auto table = RightFlagTable();
    m_boxes.resize(table.size(), nullptr);
    auto* groupsHost = new QWidget;
    auto* grid = new QGridLayout(groupsHost);
    int g = 0;
    for (const FlagGroup& group : FlagGroups()) {
        auto* box = new QGroupBox(QString::fromUtf16(group.caption), groupsHost);
        auto* column = new QVBoxLayout(box);
        for (int i : group.flags) {
            auto* check = new QCheckBox(QString::fromUtf16(table[static_cast<size_t>(i)].caption), box);
            column->addWidget(check);
            m_boxes[static_cast<size_t>(i)] = check;
        }
        column->addStretch();
        // Groups fill the grid row by row: the eighth, with g = 7, lands in row 2, column 1, both
        // counted from zero.
        grid->addWidget(box, g / kGroupColumns, g % kGroupColumns);
        ++g;
    }
    // The flags without a visible box keep a box of their own that is never shown.
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        if (!m_boxes[i]) {
            // With a box for every flag, OnInitDialog and OnOK can run over the whole table
            // without a null check, and a flag that is not shown keeps its on or off state. The
            // explicit hide() is needed because a child widget would otherwise appear together
            // with the dialog.
            m_boxes[i] = new QCheckBox(QString::fromUtf16(table[i].caption), this);
            m_boxes[i]->hide();
        }
    }
    auto* scroll = new QScrollArea(this);
    // The scroll area takes ownership of groupsHost, which was created without a parent.
    scroll->setWidget(groupsHost);
    scroll->setWidgetResizable(true);

    auto* modules = new QPushButton(QStringLiteral("可查看界面内容"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    ok->setDefault(true);
    connect(modules, &QPushButton::clicked, this, [this] { OnModules(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(modules);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* page = new QVBoxLayout(this);
    page->addWidget(scroll);
    page->addLayout(buttons);
    // The groups scroll, so the dialog with its buttons fits a 1280x800 screen.
    resize(1100, 700);
}

// `rights` must be filled before this runs. Any value other than 0 ticks the box, and OnOK writes
// back just 0 or 1.
void CDialogRightContent::OnInitDialog()
{
    const auto table = RightFlagTable();
    for (size_t i = 0; i < table.size(); ++i)
        m_boxes[i]->setChecked(rights.*(table[i].flag) != 0);
}

const QString& NoModulesQuestion()
{
    static const QString text =
        QStringLiteral("没有勾选任何可查看界面内容，保存后该权限的成员可以查看所有界面。确定要保存吗？");
    return text;
}

void CDialogRightContent::OnOK()
{
    // A right without module rows sees every module: the opposite of what unticking them all
    // looks like, so the administrator is told before it is stored.
    if (modulesChanged && moduleRows.empty() &&
        ShowMessage(NoModulesQuestion(), MB_YESNO | MB_ICONQUESTION, QStringLiteral("提示")) != IDYES)
        return;
    // Reached only when the question above was not needed or was answered with yes; otherwise
    // `rights` is untouched and the dialog stays open.
    const auto table = RightFlagTable();
    for (size_t i = 0; i < table.size(); ++i)
        rights.*(table[i].flag) = m_boxes[i]->isChecked() ? 1 : 0;
    accept();
}

void CDialogRightContent::OnModules()
{
    if (editedRightId > 0 && g_currentUser.loggedIn) {
        std::vector<ModuleShowInfo> stored;
        LoadModuleRows(editedRightId, stored);
        moduleRows = stored;
    }
    // The module dialog works on a copy, so cancelling it does not alter moduleRows.
    std::vector<ModuleShowInfo> rows = moduleRows;
    if (!ModuleDisplayDialog().Open(true, rows, {}))
        return;
    // Set on each accepted module dialog, even if the rows came back the same. OnOK asks about an
    // empty list only after this.
    modulesChanged = 1;
    moduleRows = rows;
}

CDialogRightName::CDialogRightName(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("权限名称"));
    nameEdit = new QLineEdit(this);
    // The validator is a child of nameEdit and is deleted with it.
    nameEdit->setValidator(new CGbkLengthValidator(20, nameEdit));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("权限名称："), this));
    row->addWidget(nameEdit);
    QHBoxLayout* buttons = OkCancelRow(this, QStringLiteral("确定"), [this] { OnOK(); });
    auto* page = new QVBoxLayout(this);
    page->addLayout(row);
    page->addWidget(new QLabel(QStringLiteral("（权限名称可以任意填写）"), this));
    page->addLayout(buttons);
    setMinimumWidth(340);
}

void CDialogRightName::OnOK()
{
    const QString name = nameEdit->text();
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("权限名字不能为空"));
        return;
    }
    // A validator does not hold back text put in by setText, so the limit is checked again here.
    // Ten Chinese characters take 20 GBK bytes and pass; eleven take 22 and are refused.
    if (GbkByteLength(name) > 20) {
        ShowMessage(TextTooLongText(20));
        return;
    }
    // Case is ignored, so "Sales" is refused when "sales" exists. The caller has to fill
    // existingNames beforehand; an empty list refuses nothing.
    for (const QString& existing : existingNames) {
        if (existing.compare(name, Qt::CaseInsensitive) == 0) {
            ShowMessage(QStringLiteral("列名字已经在列表中"));
            return;
        }
    }
    rightName = name;
    accept();
}
