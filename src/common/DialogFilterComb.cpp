#include "common/DialogFilterComb.h"

#include "common/FilterDialogFrame.h"

#include <QLabel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

CDialogFilterComb::CDialogFilterComb(QWidget* parent) : QDialog(parent)
{
    auto* layout = BeginFilterDialog(this, &captionLabel);
    valueTree = new QTreeWidget(this);
    valueTree->setHeaderHidden(true);
    layout->addWidget(valueTree);
    EndFilterDialog(this, layout, [this] { OnOK(); });
}

void CDialogFilterComb::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

QTreeWidgetItem* CDialogFilterComb::FindItemByText(const QString& text) const
{
    for (QTreeWidgetItemIterator it(valueTree); *it; ++it)
        if ((*it)->text(0).compare(text, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

void CDialogFilterComb::OnInitDialog()
{
    m_initialised = true;
    captionLabel->setText(filterCaption);
    valueTree->clear();
    for (const TreeParamInfo& row : filterValues) {
        const QString parentName = row.parentname.trimmed();
        QTreeWidgetItem* parent = parentName.isEmpty() ? nullptr : FindItemByText(parentName);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(valueTree);
        item->setText(0, row.name);
        // parents show the partly ticked state of their children and tick them all
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        item->setCheckState(0, Qt::Unchecked);
    }
    valueTree->expandAll();
    if (!filterValues.empty())
        if (QTreeWidgetItem* first = FindItemByText(filterValues.front().name))
            valueTree->setCurrentItem(first);
}

void CDialogFilterComb::OnOK()
{
    checkedValues.clear();
    for (QTreeWidgetItemIterator it(valueTree); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked && (*it)->childCount() == 0)
            checkedValues.append((*it)->text(0));
    accept();
}
