/*
 * Lists the permission sets by name and lets the administrator add, change and delete them.
 * m_rights holds the loaded records and rightListBox only their names, so a command takes the
 * selected name and looks up its record. Each command checks the user first, then opens its
 * dialogs or looks up the selection, then writes to the database. The view's own copies follow
 * only after a successful write, which keeps them in step with the store.
 */
#include "team/MemberRightView.h"

#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "platform/Dialogs.h"
#include "team/DialogRightContent.h"
#include "team/Rights.h"
#include "team/TeamRecords.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CMemberRightView::CMemberRightView(QWidget* parent) : QWidget(parent)
{
    rightListBox = new QListWidget(this);
    // Sorting makes the row numbers differ from the positions in m_rights, so a row must never be
    // used as an index there.
    rightListBox->setSortingEnabled(true);
    rightListBox->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 50px; }"));
    auto* buttons = new QVBoxLayout;
    const std::pair<const char16_t*, void (CMemberRightView::*)()> commands[] = {
        {u"新建权限", &CMemberRightView::OnNewRight},
        {u"修改权限", &CMemberRightView::OnModifyRight},
        {u"删除权限", &CMemberRightView::OnDeleteRight}};
    for (const auto& [caption, handler] : commands) {
        auto* button = new QPushButton(QString::fromUtf16(caption), this);
        button->setMinimumWidth(120);
        // The handler is copied into the lambda under its own name, because it is a structured
        // binding and the loop variable is gone when the click comes.
        connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    connect(rightListBox, &QListWidget::itemDoubleClicked, this, [this] { OnModifyRight(); });
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(10, 10, 5, 10);
    page->addLayout(buttons);
    page->addSpacing(10);
    page->addWidget(rightListBox, 1);
    // Must follow the creation of rightListBox, which it fills.
    OnInitialUpdate();
}

void CMemberRightView::OnInitialUpdate()
{
    m_rights.clear();
    LoadRightsWithSets(m_rights);
    rightListBox->clear();
    for (const MemberRightWithSetInfo& r : m_rights)
        rightListBox->addItem(r.rightname);
}

// The current item can be unselected, so both are checked. An empty string tells the callers that
// nothing is chosen.
QString CMemberRightView::SelectedName() const
{
    const QListWidgetItem* item = rightListBox->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void CMemberRightView::OnNewRight()
{
    // The right id -1 marks the administrator here; any other user is turned away before a dialog
    // opens.
    if (g_currentUser.rightId != -1) {
        ShowMessage(QStringLiteral("只有管理员admin才能添加权限"));
        return;
    }
    // The name dialog needs the present names to refuse a duplicate.
    CDialogRightName name(this);
    for (int i = 0; i < rightListBox->count(); ++i)
        name.existingNames << rightListBox->item(i)->text();
    if (ExecModal(&name) != IDOK)
        return;
    CDialogRightContent content(this);
    content.rights = RightsInfo{};
    content.editedRightId = 0;
    content.OnInitDialog();
    if (ExecModal(&content) != IDOK)
        return;
    // Built only after both dialogs were confirmed, so cancelling either one leaves nothing
    // behind.
    MemberRightWithSetInfo right;
    right.rightname = name.rightName;
    right.rightSets = BuildRightSetRows(content.rights);
    if (!CreateRight(right, content.moduleRows)) {
        ShowMessage(QStringLiteral("添加失败"));
        return;
    }
    m_rights.push_back(right);
    rightListBox->addItem(right.rightname);
}

void CMemberRightView::OnModifyRight()
{
    if (g_currentUser.rightId != -1) {
        ShowMessage(QStringLiteral("只有管理员admin才能修改权限"));
        return;
    }
    const QString selected = SelectedName();
    if (selected.isEmpty()) {
        ShowMessage(QStringLiteral("请选择要修改的列"));
        return;
    }
    // The iterator is used again after the modal dialog, so m_rights must not be changed while
    // that dialog is open.
    auto it = std::find_if(m_rights.begin(), m_rights.end(),
                           [&](const MemberRightWithSetInfo& r) { return r.rightname == selected; });
    if (it == m_rights.end())
        return;
    // The flags as stored now, not as the view read them when it opened: the editor shows and
    // writes every flag. The view's copy when none can be read (the right is gone: its store
    // then fails).
    if (std::vector<RightSetInfo> stored = LoadRightSet(it->rightid); !stored.empty())
        it->rightSets = std::move(stored);
    CDialogRightContent content(this);
    content.rights = DecodeRightSet(it->rightSets);
    content.editedRightId = it->rightid;
    content.OnInitDialog();
    if (ExecModal(&content) != IDOK)
        return;
    // The store works on a copy, and the view's record is replaced only when it succeeded.
    MemberRightWithSetInfo changed = *it;
    if (!ModifyRight(changed, content.rights, content.modulesChanged != 0, content.moduleRows)) {
        ShowMessage(QStringLiteral("修改失败"));
        return;
    }
    *it = changed;
}

void CMemberRightView::OnDeleteRight()
{
    if (g_currentUser.rightId != -1) {
        ShowMessage(QStringLiteral("只有管理员admin才能删除权限"));
        return;
    }
    const QString selected = SelectedName();
    if (selected.isEmpty()) {
        ShowMessage(QStringLiteral("请选择要删除的列"));
        return;
    }
    auto it = std::find_if(m_rights.begin(), m_rights.end(), [&](const MemberRightWithSetInfo& r) {
        return r.rightname.compare(selected, Qt::CaseInsensitive) == 0;
    });
    if (it == m_rights.end())
        return;
    // The database comes first: after a failure the name stays listed and can be tried again.
    if (!DeleteRight(it->rightid)) {
        ShowMessage(QStringLiteral("删除失败"));
        return;
    }
    m_rights.erase(it);
    // takeItem hands the item over to the caller, so it has to be deleted here. The current row is
    // still the selected one, since SelectedName read the current item.
    delete rightListBox->takeItem(rightListBox->currentRow());
}
