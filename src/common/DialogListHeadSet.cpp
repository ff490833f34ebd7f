/*
 * Shows a list's columns as tick boxes and turns the ticks into shown flags. The caller fills
 * columns before the first show, when OnInitDialog builds the rows from it. OnOK copies the ticks
 * back and closes, while cancelling leaves columns as it was.
 */
#include "common/DialogListHeadSet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDialogListHeadSet::CDialogListHeadSet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("列设置"));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(
        QStringLiteral("以下列勾选为显示，不勾选则不显示，位置与宽度若需调整，在列表中拖动即可"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    checkList = new QListWidget(this);
    layout->addWidget(checkList);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // Connected to the button itself, and OnOK calls accept after copying the ticks. Cancel goes
    // straight to reject and so skips the copying.
    connect(ok, &QPushButton::clicked, this, &CDialogListHeadSet::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDialogListHeadSet::showEvent(QShowEvent* event)
{
    // Only the first show builds the rows; showing the dialog again keeps the ticks.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogListHeadSet::OnInitDialog()
{
    m_initialised = true;
    checkList->clear();
    for (size_t i = 0; i < columns.size(); ++i) {
        // Trimming serves only the blank test; the row shows the caption as it is.
        const QString caption = columns[i].caption.trimmed();
        if (caption.isEmpty())
            continue;
        // Giving the list as parent appends the item and hands its ownership to the list.
        auto* item = new QListWidgetItem(columns[i].caption, checkList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(columns[i].shown ? Qt::Checked : Qt::Unchecked);
        // Skipped captions make row and position differ. With three columns of which the second is
        // blank, the third becomes row 1 but holds position 2, which OnOK needs to find it again.
        item->setData(Qt::UserRole, static_cast<int>(i)); // the definition's position
    }
}

void CDialogListHeadSet::OnOK()
{
    for (int i = 0; i < checkList->count(); ++i) {
        const QListWidgetItem* item = checkList->item(i);
        const int at = item->data(Qt::UserRole).toInt();
        // Guards against columns having become shorter since the rows were built.
        if (at >= 0 && at < static_cast<int>(columns.size()))
            columns[static_cast<size_t>(at)].shown = item->checkState() == Qt::Checked ? 1 : 0;
    }
    accept();
}
