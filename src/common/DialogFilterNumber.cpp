/*
 * Asks for a lower and an upper bound on a number column, each switched by its own check box. The
 * first show copies the owner's captions, flags and texts into the controls; OK copies flags and
 * texts back, and parses the bounds in use.
 */
#include "common/DialogFilterNumber.h"

#include "common/FilterDialogFrame.h"
#include "data/Money.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CDialogFilterNumber::CDialogFilterNumber(QWidget* parent) : QDialog(parent)
{
    auto* layout = BeginFilterDialog(this, &captionLabel);
    auto* grid = new QGridLayout;
    greaterCheck = new QCheckBox(QStringLiteral("大于"), this);
    lessCheck = new QCheckBox(QStringLiteral("小于"), this);
    greaterEdit = new QLineEdit(this);
    lessEdit = new QLineEdit(this);
    grid->addWidget(greaterCheck, 0, 0);
    grid->addWidget(greaterEdit, 0, 1);
    grid->addWidget(lessCheck, 1, 0);
    grid->addWidget(lessEdit, 1, 1);
    layout->addLayout(grid);
    EndFilterDialog(this, layout, [this] { OnOK(); });
}

void CDialogFilterNumber::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogFilterNumber::OnInitDialog()
{
    m_initialised = true;
    captionLabel->setText(filterCaption);
    // An empty label keeps the general caption given in the constructor.
    if (!greaterLabel.isEmpty())
        greaterCheck->setText(greaterLabel);
    if (!lessLabel.isEmpty())
        lessCheck->setText(lessLabel);
    greaterCheck->setChecked(useGreater != 0);
    lessCheck->setChecked(useLess != 0);
    greaterEdit->setText(greaterText);
    lessEdit->setText(lessText);
}

void CDialogFilterNumber::OnOK()
{
    useGreater = greaterCheck->isChecked() ? 1 : 0;
    useLess = lessCheck->isChecked() ? 1 : 0;
    greaterText = greaterEdit->text();
    lessText = lessEdit->text();
    // A ticked bound takes a number; anything else is refused, the dialog stays open.
    std::optional<double> greater, less;
    // An unticked bound is not parsed, so its text may be anything. The test is on the optional
    // and not on the number, so a typed 0 counts as valid.
    if (useGreater && !(greater = ParseTypedNumber(greaterText))) {
        ShowMessage(TypedNumberRefusedText(greaterCheck->text(), greaterText));
        return;
    }
    if (useLess && !(less = ParseTypedNumber(lessText))) {
        ShowMessage(TypedNumberRefusedText(lessCheck->text(), lessText));
        return;
    }
    // Values are stored only once both checks have passed. An unticked bound keeps its earlier
    // value, so the owner has to look at useGreater and useLess first.
    if (greater)
        greaterValue = *greater;
    if (less)
        lessValue = *less;
    accept();
}
