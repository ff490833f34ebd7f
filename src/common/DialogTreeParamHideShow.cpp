/*
 * Edits the order and visibility of hideShowRows through a checkable list in which item i stands
 * for row i. Ticks live in the list until a move or OK copies them into showFlag. Moves reorder
 * hideShowRows at once, before OK, so the rows count as a result only when the dialog was
 * accepted.
 */
#include "common/DialogTreeParamHideShow.h"
#include "lists/ListTexts.h"

#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDialogTreeParamHideShow::CDialogTreeParamHideShow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("显示/隐藏列"));
    auto* layout = new QHBoxLayout(this);
    checkList = new QListWidget(this);
    layout->addWidget(checkList);
    auto* buttons = new QVBoxLayout;
    auto* up = new QPushButton(QStringLiteral("上移"), this);
    auto* down = new QPushButton(QStringLiteral("下移"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    // Without this, the button with the focus would take over as default and Enter would press it
    // instead of OK.
    up->setAutoDefault(false);
    down->setAutoDefault(false);
    cancel->setAutoDefault(false);
    ok->setDefault(true);
    for (QPushButton* b : {up, down, ok, cancel})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(up, &QPushButton::clicked, this, &CDialogTreeParamHideShow::OnMoveUp);
    connect(down, &QPushButton::clicked, this, &CDialogTreeParamHideShow::OnMoveDown);
    connect(ok, &QPushButton::clicked, this, &CDialogTreeParamHideShow::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDialogTreeParamHideShow::OnInitDialog()
{
    FillList();
}

void CDialogTreeParamHideShow::showEvent(QShowEvent* event)
{
    // Showing the dialog again keeps a filled list, and with it the ticks not yet copied to the
    // rows.
    if (checkList->count() == 0)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogTreeParamHideShow::FillList()
{
    checkList->clear();
    for (const TreeParamInfo& row : hideShowRows) {
        auto* item = new QListWidgetItem(row.name, checkList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(row.showFlag ? Qt::Checked : Qt::Unchecked);
    }
    // No row is current after a refill, so moving the same row again needs a new pick.
    checkList->setCurrentRow(-1);
}

void CDialogTreeParamHideShow::Move(int delta)
{
    const int row = checkList->currentRow();
    if (row < 0) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // With three rows, row 0 moved up gives -1 and row 2 moved down gives 3; both leave the list
    // alone.
    const int other = row + delta;
    if (other < 0 || other >= static_cast<int>(hideShowRows.size()))
        return;
    // keep the ticks made since opening: the refilled list shows the rows' flags
    for (int i = 0; i < checkList->count() && i < static_cast<int>(hideShowRows.size()); ++i)
        hideShowRows[static_cast<size_t>(i)].showFlag =
            checkList->item(i)->checkState() == Qt::Checked ? 1 : 0;
    // The ticks must be read before this swap, which ends the match between item i and row i.
    std::swap(hideShowRows[static_cast<size_t>(row)], hideShowRows[static_cast<size_t>(other)]);
    FillList();
}

void CDialogTreeParamHideShow::OnMoveUp()
{
    Move(-1);
}

void CDialogTreeParamHideShow::OnMoveDown()
{
    Move(1);
}

void CDialogTreeParamHideShow::OnOK()
{
    for (int i = 0; i < checkList->count() && i < static_cast<int>(hideShowRows.size()); ++i) {
        TreeParamInfo& row = hideShowRows[static_cast<size_t>(i)];
        row.showFlag = checkList->item(i)->checkState() == Qt::Checked ? 1 : 0;
        // Numbered from 1 in list order, replacing whatever showOrder the row came with.
        row.showOrder = i + 1;
    }
    accept();
}
