/*
 * Offers the values of a category column as a checkable drop-down tree and returns the captions of
 * the ticked leaves. The owner sets filterCaption and filterValues before the first show, which
 * builds the tree and then opens the drop-down.
 */
#include "common/DialogFilterComb.h"

#include "common/FilterDialogFrame.h"
#include "lists/DropTreeCombo.h"
#include "lists/DropTreeList.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

CDialogFilterComb::CDialogFilterComb(QWidget* parent) : QDialog(parent)
{
    auto* layout = BeginFilterDialog(this, &captionLabel);
    auto* combo = new QComboBox(this);
    combo->setMinimumWidth(240);
    layout->addWidget(combo);
    layout->addStretch();
    EndFilterDialog(this, layout, [this] { OnOK(); });
    valueCombo = new CDropTreeCombo(this);
    valueCombo->SetCreateOption(true);
    valueCombo->ReplaceDlgCombo(combo);
    valueCombo->SetDropSize(260, 240);
}

void CDialogFilterComb::showEvent(QShowEvent* event)
{
    // Remembered here because OnInitDialog sets m_initialised, and the test after the base call
    // still needs the old state.
    const bool first = !m_initialised;
    if (first)
        OnInitDialog();
    QDialog::showEvent(event);
    // The values drop down at once, below the combo of the dialog now on screen.
    if (first)
        QTimer::singleShot(0, valueCombo, [combo = valueCombo] { combo->ShowDropDown(true); });
}

void CDialogFilterComb::OnInitDialog()
{
    m_initialised = true;
    captionLabel->setText(filterCaption);
    valueCombo->DeleteAllItems();
    // A parent is looked up among the items already added, so its row must precede those of its
    // children.
    for (const TreeParamInfo& row : filterValues) {
        const QString parentName = row.parentname.trimmed();
        QTreeWidgetItem* parent =
            parentName.isEmpty() ? nullptr : valueCombo->FindItemByText(parentName, true);
        valueCombo->AddItem(row.name, parent);
    }
    valueCombo->GetTree()->expandAll();
    if (!filterValues.empty())
        valueCombo->SelectPathShowItem(filterValues.front().name);
}

void CDialogFilterComb::OnOK()
{
    checkedValues.clear();
    // Items with children are skipped: if A is ticked with its leaves B and C, the result is B and
    // C. With nothing ticked the list is empty and the dialog still accepts.
    for (QTreeWidgetItem* item = valueCombo->GetFirstCheckedItem(); item;
         item = valueCombo->GetNextCheckedItem(item))
        if (item->childCount() == 0)
            checkedValues.append(item->text(0));
    accept();
}
