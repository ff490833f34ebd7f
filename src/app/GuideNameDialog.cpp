/*
 * Builds two small dialogs that hand their result back through public fields when they are
 * accepted. The name dialog trims its text and stays open while nothing is left. The other dialog
 * copies its rows into a list, lets the user tick and reorder them there, and writes them back on
 * OK, so a cancel leaves hideShowRows as it was. Its constructor leaves the list empty: set
 * hideShowRows first, then call OnInitDialog.
 */
#include "app/GuideNameDialog.h"

#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CGuideNameDialog::CGuideNameDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("名称"));
    nameEdit = new QLineEdit(this);
    // The limit counts the text as typed, before OnOK trims it.
    nameEdit->setMaxLength(30);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(ok, &QPushButton::clicked, this, &CGuideNameDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("名称："), this), 0, 0);
    layout->addWidget(nameEdit, 0, 1, 1, 2);
    layout->addWidget(ok, 1, 1);
    layout->addWidget(cancel, 1, 2);
}

void CGuideNameDialog::OnOK()
{
    const QString name = nameEdit->text().trimmed();
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("名称不能为空"));
        return;
    }
    entryName = name;
    accept();
}

CGuideHideShowDialog::CGuideHideShowDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("显示/隐藏"));
    rootList = new QListWidget(this);
    auto* up = new QPushButton(QStringLiteral("上移"), this);
    auto* down = new QPushButton(QStringLiteral("下移"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(up, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveCurrent(1); });
    connect(ok, &QPushButton::clicked, this, &CGuideHideShowDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(rootList);
    layout->addLayout(buttons);
}

void CGuideHideShowDialog::OnInitDialog()
{
    rootList->clear();
    for (size_t i = 0; i < hideShowRows.size(); ++i) {
        auto* item = new QListWidgetItem(hideShowRows[i].name, rootList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(hideShowRows[i].showFlag ? Qt::Checked : Qt::Unchecked);
        // The index into hideShowRows travels with the item, so OnOK finds the full row again
        // after moves and even when two rows share a name.
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
}

void CGuideHideShowDialog::MoveCurrent(int step)
{
    const int row = rootList->currentRow();
    const int target = row + step;
    // Both tests are needed: with no current item row is -1, and a step of 1 would give target 0,
    // which looks valid.
    if (row < 0 || target < 0 || target >= rootList->count())
        return;
    QListWidgetItem* item = rootList->takeItem(row);
    rootList->insertItem(target, item);
    // The moved item stays current, so repeated clicks carry the same item further.
    rootList->setCurrentRow(target);
}

void CGuideHideShowDialog::OnOK()
{
    // Collected apart because the stored indexes refer to the old order. With rows A, B, C and C
    // moved to the top, the items hold 2, 0, 1 and give C, A, B with showOrder 0, 1, 2. After the
    // swap the indexes are stale, so OnInitDialog must run before the list is used again.
    std::vector<TreeParamInfo> rows;
    for (int i = 0; i < rootList->count(); ++i) {
        const QListWidgetItem* item = rootList->item(i);
        TreeParamInfo row = hideShowRows.at(static_cast<size_t>(item->data(Qt::UserRole).toInt()));
        row.showFlag = item->checkState() == Qt::Checked ? 1 : 0;
        row.showOrder = i;
        rows.push_back(row);
    }
    hideShowRows = rows;
    accept();
}
