#include "common/DialogFilterNumber.h"

#include "common/FilterDialogFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdlib>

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
    // the leading number of the text, as the C library reads it; 0 when there is none
    const auto readNumber = [](const QString& text) {
        return std::atof(text.trimmed().toLatin1().constData());
    };
    if (useGreater)
        greaterValue = readNumber(greaterText);
    if (useLess)
        lessValue = readNumber(lessText);
    accept();
}
