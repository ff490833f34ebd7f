/*
 * Lets the user order and tick the customer tabs and keeps the result in an ini section of
 * numbered keys. OnInitDialog merges the known tabs with the stored entries by name, Move reorders
 * the entries and OnOK reads the ticks and writes the section. List row i stands for entries[i]
 * throughout, so each change of the order is followed by FillList.
 */
#include "customers/DialogCustomerTabHide.h"
#include "lists/ListTexts.h"

#include "common/CustomerTabPages.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTabOrderSection = QStringLiteral("taborder");

} // namespace

// Reads as many entries as colnum states; a missing section gives 0 and an empty result.
std::vector<TabOrderEntry> ReadTabOrder(const QString& iniPath)
{
    std::vector<TabOrderEntry> entries;
    const int count = GetProfileInt(iniPath, kTabOrderSection, QStringLiteral("colnum"), 0);
    for (int i = 0; i < count; ++i) {
        TabOrderEntry e;
        e.name = GetProfileString(iniPath, kTabOrderSection, QStringLiteral("name%1").arg(i));
        // A tab without a stored flag counts as shown.
        e.isshow = GetProfileInt(iniPath, kTabOrderSection, QStringLiteral("isshow%1").arg(i), 1);
        e.index = GetProfileInt(iniPath, kTabOrderSection, QStringLiteral("index%1").arg(i), 0);
        entries.push_back(e);
    }
    return entries;
}

void WriteTabOrder(const QString& iniPath, const std::vector<TabOrderEntry>& entries)
{
    // Without this, a shorter list would leave the higher-numbered keys of a longer one in the
    // file.
    DeleteProfileSection(iniPath, kTabOrderSection);
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString n = QString::number(i);
        WriteProfileString(iniPath, kTabOrderSection, QStringLiteral("name") + n, entries[i].name);
        WriteProfileInt(iniPath, kTabOrderSection, QStringLiteral("isshow") + n, entries[i].isshow);
        WriteProfileInt(iniPath, kTabOrderSection, QStringLiteral("index") + n, entries[i].index);
    }
    WriteProfileInt(iniPath, kTabOrderSection, QStringLiteral("colnum"), static_cast<int>(entries.size()));
}

CDialogCustomerTabHide::CDialogCustomerTabHide(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("列设置"));
    iniPath = ConfigPath(QStringLiteral("customerTabHide.ini"));
    auto* layout = new QHBoxLayout(this);
    tabList = new QListWidget(this);
    tabList->setMinimumSize(200, 220);
    layout->addWidget(tabList);
    auto* buttons = new QVBoxLayout;
    // The slot type also accepts QDialog::reject, since a pointer to a base class member converts
    // to one of the derived class.
    auto addButton = [this, buttons](const QString& text, void (CDialogCustomerTabHide::*slot)()) {
        auto* b = new QPushButton(text, this);
        // Keeps a focused button from becoming the default, so Enter goes to 确定.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    addButton(QStringLiteral("上移"), &CDialogCustomerTabHide::OnMoveUp);
    addButton(QStringLiteral("下移"), &CDialogCustomerTabHide::OnMoveDown);
    buttons->addStretch();
    addButton(QStringLiteral("确定"), &CDialogCustomerTabHide::OnOK)->setDefault(true);
    addButton(QStringLiteral("取消"), &QDialog::reject);
    layout->addLayout(buttons);
}

void CDialogCustomerTabHide::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogCustomerTabHide::OnInitDialog()
{
    // Called at each show; the guard keeps a later show from discarding the order being edited.
    if (m_initialised)
        return;
    m_initialised = true;
    entries.clear();
    // Starting from the known tabs means a tab missing from the file still appears.
    for (const CustomerTabInfo& tab : CustomerTabPages()) {
        TabOrderEntry e;
        e.name = QString::fromUtf16(tab.caption);
        entries.push_back(e);
    }
    // A later entry of a name overwrites an earlier one; names of no tab are ignored.
    for (const TabOrderEntry& stored : ReadTabOrder(iniPath)) {
        for (TabOrderEntry& e : entries) {
            if (e.name == stored.name) {
                e.index = stored.index;
                e.isshow = stored.isshow;
                break;
            }
        }
    }
    // Stable, so tabs with equal indexes keep the order of CustomerTabPages.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TabOrderEntry& a, const TabOrderEntry& b) { return a.index < b.index; });
    FillList();
}

void CDialogCustomerTabHide::FillList()
{
    tabList->clear();
    for (const TabOrderEntry& e : entries) {
        auto* item = new QListWidgetItem(e.name, tabList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(e.isshow ? Qt::Checked : Qt::Unchecked);
    }
    // Nothing stays selected after a refill, so each further move needs a new selection.
    tabList->setCurrentRow(-1);
    tabList->clearSelection();
}

// delta is -1 for up and 1 for down. Without a selection a message is shown; at either end of the
// list nothing happens.
void CDialogCustomerTabHide::Move(int delta)
{
    const QList<QListWidgetItem*> selected = tabList->selectedItems();
    if (selected.isEmpty()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // The row serves directly as the index into entries.
    const int row = tabList->row(selected.front());
    const int other = row + delta;
    if (other < 0 || other >= static_cast<int>(entries.size()))
        return;
    // The refill shows the stored ticks again: ticks changed since opening are undone.
    std::swap(entries[static_cast<size_t>(row)], entries[static_cast<size_t>(other)]);
    FillList();
}

void CDialogCustomerTabHide::OnMoveUp()
{
    Move(-1);
}

void CDialogCustomerTabHide::OnMoveDown()
{
    Move(1);
}

void CDialogCustomerTabHide::OnOK()
{
    int shown = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const QListWidgetItem* item = tabList->item(static_cast<int>(i));
        entries[i].isshow = item && item->checkState() == Qt::Checked ? 1 : 0;
        // Only shown tabs are numbered, without gaps: with A and C ticked and B not, A gets 0, C
        // gets 1 and B keeps its earlier index.
        if (entries[i].isshow)
            entries[i].index = shown++;
    }
    WriteTabOrder(iniPath, entries);
    accept();
}
