/*
 * Asks for one piece of text to filter a column by, and accepts only when something remains after
 * trimming.
 */
#include "common/DialogFilterText.h"

#include "common/FilterDialogFrame.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CDialogFilterText::CDialogFilterText(QWidget* parent) : QDialog(parent)
{
    auto* layout = BeginFilterDialog(this, &captionLabel);
    textEdit = new QLineEdit(this);
    layout->addWidget(textEdit);
    EndFilterDialog(this, layout, [this] { OnOK(); });
}

void CDialogFilterText::OnInitDialog()
{
    captionLabel->setText(filterCaption);
    textEdit->setText(filterText);
}

void CDialogFilterText::showEvent(QShowEvent* event)
{
    // Runs on every show, so an owner can change filterCaption or filterText and show the same
    // dialog again.
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogFilterText::OnOK()
{
    filterText = textEdit->text().trimmed();
    if (filterText.isEmpty()) {
        ShowMessage(QStringLiteral("请输入过滤条件"));
        return;
    }
    accept();
}
